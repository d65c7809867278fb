// Plays script commands frame by frame on the host.
#include "ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "Host.h"
#include "engine/log.h"

namespace host {

// Plays parsed script commands in order on the host, turning durations into whole frames and
// script points into window touches. `run` hands each command to `play` and stops at the first
// nonzero result, at a stop signal or once the host has finished. Time moves on here only through
// `frames`, so presses, moves and releases take no game time of their own. Seconds are rounded to
// the nearest frame: with a step of 1/60 s, `wait 0.51` is 30.6 steps and plays 31 frames.
int ScriptRunner::framesFor(float seconds) const {
    return int(std::lround(double(seconds) / double(host_.step())));
}

void ScriptRunner::frames(int n) {
    for (int i = 0; i < n && !host_.finished(); ++i) host_.frame();
}

// The overlay is searched before the running scene, so a name found in both gives the overlay's
// node. `out` is left untouched when nothing matches.
bool ScriptRunner::nodeCentre(const std::string& name, engine::Vec2& out) const {
    auto& stage = engine::Stage::instance();
    engine::Node* node = nullptr;
    if (engine::Node* overlay = stage.overlayIfAny()) node = overlay->findByName(name);
    if (!node && stage.runningScene()) node = stage.runningScene()->findByName(name);
    if (!node) return false;
    const engine::Rect r = node->worldBoundingBox();
    out = engine::Vec2(r.midX(), r.midY());
    return true;
}

int ScriptRunner::run(const std::vector<Command>& commands, const std::string& scriptName, std::string& error) {
    for (const Command& c : commands) {
        // Tested before `finished`, so a stopped run ends without the "game ended" line. Both
        // endings return 0: commands left unplayed are not an error.
        if (host_.stopSignal()) return 0;
        if (host_.finished()) {
            out_ << "game ended before line " << c.line << "\n";
            return 0;
        }
        if (int rc = play(c, scriptName, error)) return rc;
    }
    return 0;
}

int ScriptRunner::play(const Command& c, const std::string& scriptName, std::string& error) {
    // The progress line is written once the command has run, so log lines it causes come first.
    // Control characters of the script (a NUL in a file name) are written escaped, as in parse errors.
    std::string done = "line " + std::to_string(c.line) + ": " + engine::escapeControls(c.text);
    const auto& n = c.numbers;
    switch (c.kind) {
        case Command::Wait: frames(framesFor(n[0])); break;
        case Command::Tap:
            host_.touchBegan(host_.toWindow(n[0], n[1]));
            // One frame runs while the finger is down, so the game sees the press before the
            // release.
            frames(1);
            host_.touchEnded(host_.toWindow(n[0], n[1]));
            break;
        case Command::TapNode: {
            engine::Vec2 p;
            if (!nodeCentre(c.file, p)) {
                out_ << done << "\n";
                error = scriptName + ": line " + std::to_string(c.line) + ": no node named '" + c.file +
                        "' on the screen";
                return 2;
            }
            host_.touchBegan(p);
            frames(1);
            host_.touchEnded(p);
            break;
        }
        case Command::Press: host_.touchBegan(host_.toWindow(n[0], n[1])); break;
        case Command::Move: host_.touchMoved(host_.toWindow(n[0], n[1])); break;
        case Command::Release: host_.touchEnded(host_.toWindow(n[0], n[1])); break;
        case Command::Drag: {
            const engine::Vec2 a = host_.toWindow(n[0], n[1]), b = host_.toWindow(n[2], n[3]);
            // At least one frame, even for a duration of 0: otherwise no move would be sent
            // between press and release.
            const int count = std::max(1, framesFor(n[4]));
            host_.touchBegan(a);
            for (int i = 1; i <= count && !host_.finished(); ++i) {
                frames(1);
                // Counting from 1 to `count` makes the last move land on `b`: with 4 frames, t is
                // 0.25, 0.5, 0.75 and 1.
                const float t = float(i) / float(count);
                host_.touchMoved(a + (b - a) * t);
            }
            host_.touchEnded(b);
            break;
        }
        case Command::KeyBack: host_.backKey(); break;
        case Command::Background: host_.background(); break;
        case Command::Foreground: host_.foreground(); break;
        case Command::LoseContext:
        case Command::Resize: {
            // `n` is empty for `lose-context`, so its elements are read only on the resize branch.
            // The parser has already checked that both sides are whole numbers from 1 to 8192, so
            // the casts drop nothing.
            const bool ok = c.kind == Command::LoseContext ? host_.loseContext() : host_.resize(int(n[0]), int(n[1]));
            if (!ok) {
                out_ << done << "\n";
                error = scriptName + ": line " + std::to_string(c.line) + ": " +
                        (c.kind == Command::LoseContext ? "no new GL context could be made" :
                                                          "the surface could not take that size") + " (see the log)";
                return 2;
            }
            break;
        }
        case Command::Shot:
        case Command::Dump: {
            const std::string path = host_.outputPath(c.file);
            std::string why;
            bool ok = c.kind == Command::Shot ? host_.writeShot(path, why) : host_.writeDump(path, why);
            if (!ok) {
                out_ << done << "\n";
                error = engine::escapeControls(scriptName) + ": line " + std::to_string(c.line) + ": " +
                        engine::escapeControls(why);
                return 2;
            }
            // Counts only the shots and dumps that were written; a failed one has returned 2
            // above.
            ++written_;
            done += " -> " + engine::escapeControls(path);
            break;
        }
    }
    if (host_.stopSignal()) return 0;  // the command was cut short: it did not run
    char when[32];
    std::snprintf(when, sizeof when, "  [t=%.3f s]", engine::Stage::instance().gameTime());
    // `std::endl` flushes, so each progress line is out before the next command starts.
    out_ << done << when << std::endl;
    return 0;
}

}  // namespace host
