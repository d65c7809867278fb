// The inspection registry: named JSON providers gathered into one object.
#include "engine/inspect.h"

#include "engine/log.h"

namespace engine {

namespace {
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        // Where char is signed, a byte such as 0xc3 would be negative, pass the c < 0x20 test and
        // index hex out of range.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}
}  // namespace

Inspect& Inspect::instance() {
    static Inspect inspect;
    return inspect;
}

// Adding under a name already present replaces its provider.
void Inspect::add(const std::string& name, std::function<std::string()> json) {
    if (name.empty() || !json) {
        logLine("Inspect::add: value '%s' needs a name and a provider", name.c_str());
        return;
    }
    values_[name] = std::move(json);
}

std::string Inspect::toJson() const {
    std::string out = "{";
    bool first = true;
    for (const auto& v : values_) {
        // The provider's text goes in verbatim, so it must itself be valid JSON; only the name is
        // escaped.
        std::string value = v.second();
        if (value.empty()) {
            logLine("Inspect: value '%s' gave no JSON; written as null", v.first.c_str());
            value = "null";
        }
        if (!first) out += ", ";
        first = false;
        out += quoted(v.first) + ": " + value;
    }
    return out + "}";
}

}  // namespace engine
