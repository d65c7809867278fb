// The platform log: printf-style lines sent to one sink.
// On desktop the sink writes to stderr; tests install a RecordingLogSink to read the lines back.
// Every call is exactly one line: control characters in the formatted text (a newline inside a
// link, an escape sequence in a file name) are written escaped, so no argument can split a line
// or forge another one.
// The log owns nothing it is given; a sink installed with setLogSink must outlive its use.
#pragma once

#include <string>
#include <vector>

namespace engine {

class LogSink {
public:
    virtual ~LogSink() = default;
    // One finished line, without a trailing newline.
    virtual void write(const std::string& line) = 0;
};

// Keeps every line, for tests.
class RecordingLogSink : public LogSink {
public:
    void write(const std::string& line) override { lines.push_back(line); }
    // Number of lines containing `part`.
    size_t count(const std::string& part) const;
    bool contains(const std::string& part) const { return count(part) > 0; }
    std::vector<std::string> lines;
};

// `text` with every control character (below 0x20, and 0x7f) written as \n, \r, \t or \xHH;
// other bytes are kept as they are.
std::string escapeControls(const std::string& text);

// Installs a sink (nullptr: back to stderr); returns the previous one.
LogSink* setLogSink(LogSink* sink);

// Formats and writes one line.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A problem with a resource file (missing, damaged): only the first report of `file` in a run is
// written, however often the game asks for the file again.
void logFileProblem(const std::string& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Starts a new run: every file may be reported once more (the stage's shutdown calls it).
void forgetFileProblems();

// Installs a recording sink for the life of a scope.
class ScopedLogCapture {
public:
    ScopedLogCapture() : previous_(setLogSink(&sink)) {}
    ~ScopedLogCapture() { setLogSink(previous_); }
    RecordingLogSink sink;

private:
    LogSink* previous_;
};

}  // namespace engine
