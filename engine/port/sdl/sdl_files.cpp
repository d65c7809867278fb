// Resource reads and lookups through SDL_RWops.
#include "port/sdl/sdl_files.h"

#include <SDL.h>

#ifndef __ANDROID__
#include <sys/stat.h>
#endif

namespace engine {

SDL_RWops* SdlFileSource::open(const std::string& path) {
#ifndef __ANDROID__
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SDL_SetError("%s is not a regular file", path.c_str());
        return nullptr;
    }
#endif
    return SDL_RWFromFile(path.c_str(), "rb");
}

bool SdlFileSource::exists(const std::string& path) {
    // An asset can only be asked for by opening it.
    SDL_RWops* rw = open(path);
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

bool SdlFileSource::readAll(const std::string& path, std::vector<unsigned char>& out, std::string* error) {
    out.clear();
    SDL_RWops* rw = open(path);
    if (!rw) {
        if (error) *error = std::string("cannot open the file: ") + SDL_GetError();
        return false;
    }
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
    return ok;
}

void SdlFileSource::install(Files& files) { files.setSource(this); }

void SdlFileSource::uninstall(Files& files) {
    if (&files.source() == this) files.setSource(nullptr);
}

}  // namespace engine
