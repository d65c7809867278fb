// Named values the game exposes for inspection (the desktop host's dumps, bug reports).
// A provider is a function returning the value as JSON text; the registry owns the functions.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

class Inspect {
public:
    static Inspect& instance();
    // Registers (or replaces) a value under a name; `json` returns valid JSON text.
    void add(const std::string& name, std::function<std::string()> json);
    const std::map<std::string, std::function<std::string()>>& values() const { return values_; }
    // {"name": value, ...}
    std::string toJson() const;

private:
    std::map<std::string, std::function<std::string()>> values_;
};

}  // namespace engine
