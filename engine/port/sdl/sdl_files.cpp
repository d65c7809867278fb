// Resource reads and lookups through SDL_RWops.
#include "port/sdl/sdl_files.h"

#include <SDL.h>

#ifndef __ANDROID__
#include <unistd.h>

#include <cstdio>
#endif

namespace engine {

SDL_RWops* SdlFileSource::open(const std::string& path, FileFound& found, std::string* error) {
#ifndef __ANDROID__
    const int fd = openRegularFile(path, found, error);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "rb");
    SDL_RWops* rw = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
    if (!rw) {
        found = FileFound::Unreadable;
        if (error) *error = std::string("cannot open the file: ") + (file ? SDL_GetError() : "out of memory");
        if (file) std::fclose(file);
        else ::close(fd);
    }
    return rw;
#else
    // A phone's packaged assets can only be opened, by name.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    found = rw ? FileFound::Yes : FileFound::Missing;
    if (!rw && error) *error = std::string("file not found: ") + SDL_GetError();
    return rw;
#endif
}

FileFound SdlFileSource::find(const std::string& path, std::string* error) {
    FileFound found;
    if (SDL_RWops* rw = open(path, found, error)) SDL_RWclose(rw);
    return found;
}

FileFound SdlFileSource::read(const std::string& path, std::vector<unsigned char>& out, std::string* error) {
    out.clear();
    FileFound found;
    SDL_RWops* rw = open(path, found, error);
    if (!rw) return found;
    // SDL_RWread says 0 both at the end and on an error, so a stream of known size is read to
    // that size, and stopping before it is the error. A stream of unknown size is read to its end.
    const Sint64 size = SDL_RWsize(rw);
    bool ok = true;
    if (size >= 0) {
        out.resize(size_t(size));
        size_t got = 0;
        while (got < out.size()) {
            const size_t n = SDL_RWread(rw, out.data() + got, 1, out.size() - got);
            if (n == 0) break;
            got += n;
        }
        if (got < out.size()) {
            if (error)
                *error = "the read stopped after " + std::to_string(got) + " of " + std::to_string(out.size()) +
                         " bytes: " + SDL_GetError();
            ok = false;
        }
    } else {
        // Here only SDL's error can tell an error from the end.
        SDL_ClearError();
        unsigned char chunk[64 * 1024];
        size_t n = 0;
        while ((n = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + n);
        if (*SDL_GetError()) {
            if (error) *error = "the read stopped after " + std::to_string(out.size()) + " bytes: " + SDL_GetError();
            ok = false;
        }
    }
    SDL_RWclose(rw);
    if (!ok) out.clear();
    return ok ? FileFound::Yes : FileFound::Unreadable;
}

void SdlFileSource::install(Files& files) { files.setSource(this); }

void SdlFileSource::uninstall(Files& files) {
    if (&files.source() == this) files.setSource(nullptr);
}

}  // namespace engine
