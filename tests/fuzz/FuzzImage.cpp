// Fuzzes the picture decoders (PNG and JPEG, told apart by their signature) and the premultiply
// step every loaded picture goes through.
#include "engine/image.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    engine::Image image;
    std::string error;
    if (engine::decodeImage(bytes, image, &error)) {
        if (image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) __builtin_trap();
        image.premultiply();
    }
    return 0;
}
