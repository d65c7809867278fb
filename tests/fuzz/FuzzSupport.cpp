// Scratch folder and cache clearing for the fuzz targets.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/engine.h"

namespace fuzzing {

// Gives a fuzz target a temporary folder that the engine searches for files, and empties the
// engine's caches between inputs. Targets keep one Scratch for the whole process, overwrite the
// input file in it, and call forgetResources last.
Scratch::Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/glimmer-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    if (!mkdtemp(&pattern[0])) {
        std::perror("mkdtemp");
        std::abort();
    }
    dir_ = pattern;
    engine::setLogSink(&quiet_);
    engine::Files::instance().setSearchPaths({dir_});
}

Scratch::~Scratch() {
    // The sink is a member, so the engine must drop it before it is destroyed.
    engine::setLogSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void Scratch::put(const std::string& name, const void* data, size_t size) const {
    std::string error;
    if (!engine::writeFileAtomically(dir_ + "/" + name, data, size, &error)) {
        std::fprintf(stderr, "fuzz scratch: %s\n", error.c_str());
        std::abort();
    }
}

void Scratch::putPng(const std::string& name, int w, int h) const {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * size_t(h) * 4, 200);
    std::vector<unsigned char> png;
    if (!engine::encodePng(image, png, nullptr)) std::abort();
    put(name, png.data(), png.size());
}

void forgetResources() {
    engine::Stage::instance().frames().reset();
    engine::Stage::instance().textures().reset();
    engine::AutoreleasePool::instance().drain();
}

}  // namespace fuzzing
