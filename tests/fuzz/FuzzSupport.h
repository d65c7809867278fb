// Shared pieces of the fuzz targets: a private scratch folder that stands for an art pack, and a
// log sink that drops every line (a fuzzer runs each input thousands of times a second).
// The folder lives under $TMPDIR for the life of the process; each input overwrites its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"

namespace fuzzing {

class QuietLog : public engine::LogSink {
public:
    void write(const std::string&) override {}
};

class Scratch {
public:
    // Makes the folder, silences the log and makes the folder the only resource search path.
    Scratch();
    // Removes the folder (when the process ends normally).
    ~Scratch();
    const std::string& dir() const { return dir_; }
    // Writes bytes to `name` inside the folder.
    void put(const std::string& name, const void* data, size_t size) const;
    // Writes an opaque RGBA picture of w x h as a PNG.
    void putPng(const std::string& name, int w, int h) const;

private:
    std::string dir_;
    QuietLog quiet_;
};

// Releases what an input left in the pools and caches, so one input cannot hide another's fault.
void forgetResources();

}  // namespace fuzzing
