// The host's script language: one command per line, coordinates in design units of the
// 768 x 1024 canvas (origin bottom left, y up), '#' starts a comment. Parsing only; the
// ScriptRunner plays the commands on a Host.
//   wait S | tap X Y | tap NAME | press X Y | move X Y | release X Y | drag X1 Y1 X2 Y2 S
//   key back | background | foreground | shot FILE | dump FILE | lose-context | resize W H
// `tap NAME` taps the middle of the node of that name (the engine's message box first, then the
// running screen), wherever the layout put it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

struct Command {
    enum Kind {
        Wait, Tap, TapNode, Press, Move, Release, Drag, KeyBack, Background, Foreground, Shot, Dump, LoseContext, Resize
    };
    Kind kind = Wait;
    std::vector<float> numbers;  // seconds, points, or a size in pixels, as the kind says
    std::string file;            // shot and dump; the node's name for TapNode
    int line = 0;                // 1-based line in the script
    std::string text;            // the line as written, trimmed, without its comment
};

// Parses a whole script. False with "line N: reason" for the first bad line.
bool parseScript(const std::string& source, std::vector<Command>& out, std::string& error);

// The largest script file read: a one-hour monkey run writes well under a tenth of this.
constexpr size_t kLargestScript = size_t(4) << 20;

// The largest surface `resize` asks for, on each side.
constexpr int kLargestSurfaceSide = 8192;

// Reads and parses a regular file of at most kLargestScript bytes; the error names the file.
bool loadScript(const std::string& path, std::vector<Command>& out, std::string& error);

}  // namespace host
