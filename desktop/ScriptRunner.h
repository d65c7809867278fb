// Plays parsed script commands on a Host, one progress line per command. Time only moves through
// the host's fixed frame step, so a script plays the same frames on every run.
// Touch commands use touch 0; `press`, `move` and `release` send their event without a frame.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "Script.h"
#include "engine/math.h"

namespace host {

class Host;

class ScriptRunner {
public:
    ScriptRunner(Host& host, std::ostream& progress) : host_(host), out_(progress) {}
    // Runs the commands; 0 at the end (or when the game ends itself or a stop signal cuts it
    // short), 2 with `error` naming the line.
    int run(const std::vector<Command>& commands, const std::string& scriptName, std::string& error);
    // Runs one command with its progress line; 0, or 2 with `error` naming the line.
    int play(const Command& command, const std::string& scriptName, std::string& error);
    // Frames needed to cover `seconds` at the host's step.
    int framesFor(float seconds) const;
    size_t filesWritten() const { return written_; }

private:
    // The middle of the named node in window pixels (the overlay's first, then the scene's).
    bool nodeCentre(const std::string& name, engine::Vec2& out) const;
    // Advances `n` frames, stopping early when the game ends.
    void frames(int n);
    Host& host_;
    std::ostream& out_;
    size_t written_ = 0;
};

}  // namespace host
