// Fuzzes the host's script reader.
#include <string>
#include <vector>

#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<host::Command> commands;
    std::string error;
    if (host::parseScript(std::string(reinterpret_cast<const char*>(data), size), commands, error)) {
        for (const host::Command& c : commands)
            if (c.line < 1) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    } else {
        for (const char c : error)
            if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();  // and says it on one line
    }
    return 0;
}
