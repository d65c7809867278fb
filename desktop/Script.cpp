// Parsing of script files into commands, with errors that name the line.
#include "Script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/files.h"
#include "engine/log.h"

namespace host {

namespace {

struct Shape {
    Command::Kind kind;
    size_t numbers;  // how many numbers follow the word
    bool file;       // a file name follows instead
};

const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> table = {
        {"wait", {Command::Wait, 1, false}},         {"tap", {Command::Tap, 2, false}},
        {"press", {Command::Press, 2, false}},       {"move", {Command::Move, 2, false}},
        {"release", {Command::Release, 2, false}},   {"drag", {Command::Drag, 5, false}},
        {"background", {Command::Background, 0, false}}, {"foreground", {Command::Foreground, 0, false}},
        {"shot", {Command::Shot, 0, true}},          {"dump", {Command::Dump, 0, true}},
        {"lose-context", {Command::LoseContext, 0, false}}, {"resize", {Command::Resize, 2, false}},
    };
    return table;
}

// The longest `wait` or `drag`: a day of game time. Longer ones are typos, and their frame
// counts would not fit the runner's counter.
constexpr float kLongestDuration = 24 * 60 * 60;

// Points may lie off the 768 x 1024 canvas (a finger sliding out), but by at most one canvas
// width or height on each side: far ones are typos, and near the float limits their differences
// would be infinite.
constexpr float kCanvasWidth = 768, kCanvasHeight = 1024;

bool nearTheCanvas(float x, float y) {
    return x >= -kCanvasWidth && x <= 2 * kCanvasWidth && y >= -kCanvasHeight && y <= 2 * kCanvasHeight;
}

// A plain decimal number: optional sign, digits with an optional fraction, optional exponent.
// Hexadecimal, "inf" and "nan" are not numbers here, however strtof would read them.
bool isPlainDecimal(const std::string& word) {
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
        return i - from;
    };
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    size_t mantissa = digits();
    if (i < word.size() && word[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    // The whole word must be the number: a NUL byte inside it does not end it.
    return i == word.size();
}

bool parseNumber(const std::string& word, float& v) {
    if (!isPlainDecimal(word)) return false;
    v = std::strtof(word.c_str(), nullptr);
    return std::isfinite(v);
}

// The same white space the word split skips, so a trimmed line always holds a word.
const char* const kSpace = " \t\r\n\v\f";

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(kSpace);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(kSpace);
    return s.substr(b, e - b + 1);
}

bool parseLine(const std::string& text, int line, Command& cmd, std::string& why) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) {
        why = "no command";
        return false;
    }
    const std::string& verb = words[0];
    cmd = Command();
    cmd.line = line;
    cmd.text = text;

    if (verb == "key") {
        if (words.size() != 2 || words[1] != "back") {
            why = "expected 'key back'";
            return false;
        }
        cmd.kind = Command::KeyBack;
        return true;
    }
    if (verb == "tap" && words.size() == 2 && !isPlainDecimal(words[1])) {
        for (char c : words[1])
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
                why = "a node's name is letters, digits and '_'";
                return false;
            }
        cmd.kind = Command::TapNode;
        cmd.file = words[1];
        return true;
    }
    auto it = shapes().find(verb);
    if (it == shapes().end()) {
        why = "unknown command '" + verb + "'";
        return false;
    }
    const Shape& shape = it->second;
    cmd.kind = shape.kind;
    if (shape.file) {
        if (words.size() != 2) {
            why = "expected '" + verb + " FILE'";
            return false;
        }
        cmd.file = words[1];
        return true;
    }
    if (words.size() != shape.numbers + 1) {
        why = "'" + verb + "' takes " + std::to_string(shape.numbers) + " number" +
              (shape.numbers == 1 ? "" : "s") + ", got " + std::to_string(words.size() - 1);
        return false;
    }
    for (size_t i = 1; i < words.size(); ++i) {
        float v = 0;
        if (!parseNumber(words[i], v)) {
            why = "'" + words[i] + "' is not a number";
            return false;
        }
        cmd.numbers.push_back(v);
    }
    const bool touch = cmd.kind == Command::Tap || cmd.kind == Command::Press || cmd.kind == Command::Move ||
                       cmd.kind == Command::Release || cmd.kind == Command::Drag;
    if (touch) {
        const size_t points = cmd.kind == Command::Drag ? 2 : 1;
        for (size_t p = 0; p < points; ++p)
            if (!nearTheCanvas(cmd.numbers[2 * p], cmd.numbers[2 * p + 1])) {
                why = "a point must lie within one canvas size of the 768 x 1024 canvas";
                return false;
            }
    }
    if (cmd.kind == Command::Resize)
        for (float side : cmd.numbers)
            if (side != std::floor(side) || side < 1 || side > float(kLargestSurfaceSide)) {
                why = "a size is whole pixels from 1 to " + std::to_string(kLargestSurfaceSide);
                return false;
            }
    const bool timed = cmd.kind == Command::Wait || cmd.kind == Command::Drag;
    if (timed && cmd.numbers.back() < 0) {
        why = "a duration cannot be negative";
        return false;
    }
    if (timed && cmd.numbers.back() > kLongestDuration) {
        why = "a duration cannot be longer than a day (86400 s)";
        return false;
    }
    return true;
}

}  // namespace

bool parseScript(const std::string& source, std::vector<Command>& out, std::string& error) {
    out.clear();
    // Editors on some systems begin a UTF-8 file with a byte-order mark.
    const std::string bom = "\xEF\xBB\xBF";
    std::istringstream in(source.compare(0, bom.size(), bom) == 0 ? source.substr(bom.size()) : source);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        size_t hash = raw.find('#');
        std::string text = trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (text.empty()) continue;
        Command cmd;
        std::string why;
        if (!parseLine(text, line, cmd, why)) {
            // The line may hold anything: control characters and NUL are written escaped.
            error = "line " + std::to_string(line) + ": " + engine::escapeControls(why) + " (in '" +
                    engine::escapeControls(text) + "')";
            return false;
        }
        out.push_back(cmd);
    }
    return true;
}

bool loadScript(const std::string& path, std::vector<Command>& out, std::string& error) {
    const std::string name = engine::escapeControls(path);
    // A device or a pipe may never end (/dev/zero), and opening a FIFO waits for a writer: only a
    // regular file is read, judged on what was opened, and only up to kLargestScript, in case the
    // file grows while it is read.
    engine::FileFound found;
    const int fd = engine::openRegularFile(path, found, nullptr);
    if (fd < 0) {
        error = found == engine::FileFound::NotAFile ? "script '" + name + "' is not a regular file"
                                                     : "cannot read script '" + name + "'";
        return false;
    }
    struct stat st {};
    const std::string tooLarge = "script '" + name + "' is larger than " + std::to_string(kLargestScript >> 20) +
                                 " MiB";
    if (::fstat(fd, &st) != 0 || uint64_t(st.st_size) > kLargestScript) {
        ::close(fd);
        error = tooLarge;
        return false;
    }
    // Room for what fstat saw and a little more; a file that grew since is read on, up to one
    // byte past the limit. Zero-filling the whole limit up front cost milliseconds at every start.
    std::string all;
    size_t got = 0;
    bool failed = false;
    for (size_t room = std::min(size_t(st.st_size) + 4096, kLargestScript + 1);;
         room = std::min(room * 2, kLargestScript + 1)) {
        all.resize(room);
        while (got < room) {
            const ssize_t n = ::read(fd, &all[got], room - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            got += size_t(n);
        }
        if (got < room || room == kLargestScript + 1) break;
    }
    ::close(fd);
    all.resize(got);
    if (failed) {
        error = "cannot read script '" + name + "'";
        return false;
    }
    if (all.size() > kLargestScript) {
        error = tooLarge;
        return false;
    }
    if (!parseScript(all, out, error)) {
        error = name + ": " + error;
        return false;
    }
    return true;
}

}  // namespace host
