// Fuzzes the MP3 framing check the audio backend runs on every sound before decoding it: each
// input is a sound file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    engine::checkSoundFile(data, size, &why);
    return 0;
}
