// printf-style log lines to the installed sink (stderr by default).
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <set>

namespace engine {

namespace {
LogSink* g_sink = nullptr;
// Names that logFileProblem has already written a line for; they stay until forgetFileProblems.
std::set<std::string> g_reportedFiles;

void writeLine(const char* format, va_list args) {
    // The measuring pass consumes the argument list it is given, so it runs on a copy and leaves
    // args intact for the real formatting.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    // A formatting error gives a negative n. That and an empty result both still write an empty
    // line.
    if (n > 0) {
        // vsnprintf also writes a terminating zero: for "abc" n is 3, the buffer is 4, and the
        // second resize drops the zero again.
        line.resize(size_t(n) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(size_t(n));
    }
    // One call is one line: a trailing newline in the format is not a second line, and any
    // other control character is shown escaped.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    line = escapeControls(line);
    if (g_sink) {
        g_sink->write(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
}
}  // namespace

// Bytes from 0x80 up are kept, so UTF-8 text stays readable; an escape byte 0x1b becomes \x1b.
std::string escapeControls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    return out;
}

// Counts matching lines, not occurrences: a line holding the part twice adds one.
size_t RecordingLogSink::count(const std::string& part) const {
    size_t n = 0;
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

// Returns the previous sink so the caller can put it back; null selects stderr.
LogSink* setLogSink(LogSink* sink) {
    LogSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

void logLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void logFileProblem(const std::string& file, const char* format, ...) {
    // insert reports false for a name already in the set, so the first message for a file wins,
    // even if a later one differs.
    if (!g_reportedFiles.insert(file).second) return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void forgetFileProblems() { g_reportedFiles.clear(); }

}  // namespace engine
