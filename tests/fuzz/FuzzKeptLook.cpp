// Fuzzes the reader of the look the activity keeps in its saved state: each input is the state's
// bytes as the activity hands them back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KeptLook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    look::Values read;
    std::string why;
    if (kept_look::read(text, read, &why)) {
        // What it takes is a look the game can make, and it reads back the same once written.
        if (!look::problem(read).empty()) __builtin_trap();
        look::Values again;
        if (!kept_look::read(kept_look::write(read), again, nullptr) || again != read) __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();  // a refusal always says why
    } else {
        for (const char c : why)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) __builtin_trap();
    }
    return 0;
}
