// Resource files through SDL's file layer. SDL_RWFromFile reads the assets packed into a phone's
// app as well as plain files, so installing this source makes every resource read and every
// search-path lookup work the same on a phone and on the desktop; the engine core keeps its own
// plain source and never includes SDL. The audio backend opens its sounds here too.
// It does not cache, log or resolve names: Files hands it full paths and says what failed.
// On the desktop only regular files count: a path is opened without blocking and judged by what
// was opened (SDL would open a folder, and block on a FIFO), then read through that same stream.
// The caller owns the source and keeps it alive while installed.
#pragma once

#include <string>
#include <vector>

#include "engine/files.h"

struct SDL_RWops;

namespace engine {

class SdlFileSource : public FileSource {
public:
    FileFound find(const std::string& path, std::string* error) override;
    FileFound read(const std::string& path, std::vector<unsigned char>& out, std::string* error) override;
    // Opens `path` for reading; null, with `found` and `error` saying why, when it cannot. The
    // caller closes the stream. Tests put streams of their own here (one that fails half way, say).
    virtual SDL_RWops* open(const std::string& path, FileFound& found, std::string* error);
    // Makes this the engine's file source. The writable directory is the entry's to choose (a
    // phone's internal storage, the desktop's data folder).
    void install(Files& files);
    // Puts the plain source back if this one is installed.
    void uninstall(Files& files);
};

}  // namespace engine
