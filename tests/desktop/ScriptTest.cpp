// The host's script language and command line: every line kind, and the errors that name a line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Host.h"
#include "Options.h"
#include "Script.h"

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

using host::Command;

// Tests the script parser, the window fitting and the command line, mostly through tables of input
// and expected result. parseScript() turns text into Commands that keep their line number and
// text, or fails with an error that starts with the line at fault. hostMain() is run only with
// input it must refuse, which has to end in exit code 2 and a message on the error stream. The
// options tests change environment variables of the whole process, so they put them back or clear
// them before they end.
struct GoodLine {
    const char* text;
    Command::Kind kind;
    std::vector<float> numbers;
    const char* file;
};

TEST(Script, ParsesEveryKindOfLine) {
    const GoodLine cases[] = {
        {"wait 2.5", Command::Wait, {2.5f}, ""},
        {"wait 86400", Command::Wait, {86400}, ""},  // a day is the longest duration
        {"tap 384 512", Command::Tap, {384, 512}, ""},
        {"tap messageBoxOk", Command::TapNode, {}, "messageBoxOk"},
        {"press 1 2", Command::Press, {1, 2}, ""},
        {"move -3.5 4", Command::Move, {-3.5f, 4}, ""},
        {"move +1.5e2 .5", Command::Move, {150, 0.5f}, ""},     // sign, exponent, bare fraction
        {"move 2. 25E-1", Command::Move, {2, 2.5f}, ""},
        {"release 5 6", Command::Release, {5, 6}, ""},
        {"drag 10 20 300 400 0.5", Command::Drag, {10, 20, 300, 400, 0.5f}, ""},
        {"key back", Command::KeyBack, {}, ""},
        {"background", Command::Background, {}, ""},
        {"foreground", Command::Foreground, {}, ""},
        {"shot shots/a.png", Command::Shot, {}, "shots/a.png"},
        {"dump /tmp/s.json", Command::Dump, {}, "/tmp/s.json"},
        {"  \twait 1   # trailing comment", Command::Wait, {1}, ""},
        {"lose-context", Command::LoseContext, {}, ""},
        {"resize 1080 2400", Command::Resize, {1080, 2400}, ""},
        {"resize 1 8192", Command::Resize, {1, 8192}, ""},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Command> out;
        std::string error;
        ASSERT_TRUE(host::parseScript(c.text, out, error)) << error;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, c.kind);
        EXPECT_EQ(out[0].numbers, c.numbers);
        EXPECT_EQ(out[0].file, c.file);
        EXPECT_EQ(out[0].line, 1);
    }
}

TEST(Script, SkipsCommentsAndBlankLinesButKeepsLineNumbers) {
    std::vector<Command> out;
    std::string error;
    ASSERT_TRUE(host::parseScript("# intro\n\n   \nwait 1\r\n# more\ntap 1 2\n", out, error)) << error;
    ASSERT_EQ(out.size(), 2u);
    // Comments and blank lines are counted though they yield no command: three lines come before
    // the first wait, and one comment before the tap.
    EXPECT_EQ(out[0].line, 4);
    // The carriage return of a Windows line ending is not part of the kept text.
    EXPECT_EQ(out[0].text, "wait 1");
    EXPECT_EQ(out[1].line, 6);
}

TEST(Script, LinesOfOnlyVerticalTabsOrFormFeedsAreBlank) {
    std::vector<Command> out;
    std::string error;
    ASSERT_TRUE(host::parseScript("\v\n\f\n \v\f\t\nwait 1\f\n", out, error)) << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].line, 4);
    EXPECT_EQ(out[0].text, "wait 1");
}

TEST(Script, ByteOrderMarkAtTheStartIsSkipped) {
    std::vector<Command> out;
    std::string error;
    ASSERT_TRUE(host::parseScript("\xEF\xBB\xBFwait 1\n", out, error)) << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Command::Wait);
    // Only at the start: elsewhere the mark is part of a word.
    EXPECT_FALSE(host::parseScript("wait 1\n\xEF\xBB\xBFwait 1\n", out, error));
    // rfind with start 0 can match only at the very beginning, so this asks whether the error
    // starts with the line number.
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

TEST(Script, BadLinesNameTheirLine) {
    using namespace std::string_literals;
    const std::pair<std::string, const char*> cases[] = {
        {"wait 1\nwiat 2\n", "line 2:"},          // unknown word
        {"wait\n", "line 1:"},                    // missing number
        {"wait 1\n\ntap 1\n", "line 3:"},         // too few
        {"tap 1 2 3\n", "line 1:"},               // too many
        {"tap 12\n", "line 1:"},                  // one number is no node's name
        {"tap message-box\n", "line 1:"},         // nor is a word with a dash
        {"# c\nwait x\n", "line 2:"},             // not a number
        {"tap 1 2px\n", "line 1:"},               // trailing junk
        {"wait -1\n", "line 1:"},                 // negative time
        {"drag 0 0 1 1 -2\n", "line 1:"},
        {"key home\n", "line 1:"},
        {"shot\n", "line 1:"},
        {"dump a.json b.json\n", "line 1:"},
        {"wait nan\n", "line 1:"},
        {"wait 1\nwait 1e9\n", "line 2:"},      // far beyond a day: would wrap the frame count
        {"wait 86401\n", "line 1:"},
        {"drag 0 0 1 1 1e8\n", "line 1:"},
        {"wait 1\0" "5\n"s, "line 1:"},        // a NUL inside a number
        {"wait 0x10\n", "line 1:"},             // only plain decimals
        {"wait 0x1p3\n", "line 1:"},
        {"wait inf\n", "line 1:"},
        {"tap 1 -infinity\n", "line 1:"},
        {"wait 1\nwait 1e\n", "line 2:"},
        {"tap . 1\n", "line 1:"},
        {"tap 1 +-2\n", "line 1:"},
        {"tap 1e99 1\n", "line 1:"},            // beyond a float
        {"drag 3e38 0 -3e38 0 1\n", "line 1:"}, // finite, but their difference is not
        {"wait 1\npress 100 2049\n", "line 2:"},  // more than a canvas off it
        {"move -769 0\n", "line 1:"},
        {"lose-context now\n", "line 1:"},
        {"resize 720\n", "line 1:"},
        {"resize 0 1280\n", "line 1:"},       // a size is whole pixels, at least one
        {"resize 720.5 1280\n", "line 1:"},
        {"resize 720 8193\n", "line 1:"},
        {"resize -720 1280\n", "line 1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::vector<Command> out;
        std::string error;
        EXPECT_FALSE(host::parseScript(c.first, out, error));
        EXPECT_EQ(error.rfind(c.second, 0), 0u) << error;
    }
}

TEST(Script, PointsUpToOneCanvasOffTheCanvasAreKept) {
    std::vector<Command> out;
    std::string error;
    // The canvas is 768 by 1024, so x may run from -768 to 1536 and y from -1024 to 2048, both
    // ends included. The two lines touch all four limits.
    ASSERT_TRUE(host::parseScript("tap -768 -1024\ndrag 1536 2048 0 0 0.5\n", out, error)) << error;
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(out[1].numbers, (std::vector<float>{1536, 2048, 0, 0, 0.5f}));
}

TEST(Script, ErrorsWriteControlCharactersEscaped) {
    using namespace std::string_literals;
    // Expected texts hold a literal backslash and two hex digits. In the third row the NUL becomes
    // \x00 and the digit 1 follows it, which reads as \x001.
    const std::pair<std::string, const char*> cases[] = {
        {"wi\x1b[2Jat 1\n", "'wi\\x1b[2Jat'"},  // a terminal escape in an unknown word
        {"tap 1 2\rtap 3 4\n", "\\r"},          // a lone carriage return inside one line
        {"wait \0" "1\n"s, "'\\x001'"},         // a NUL before a number
        {"key back\x7f\n", "back\\x7f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        std::vector<Command> out;
        std::string error;
        ASSERT_FALSE(host::parseScript(c.first, out, error));
        EXPECT_NE(error.find(c.second), std::string::npos) << error;
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and count as a control character.
        for (const char ch : error) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << error;
    }
}

TEST(HostMain, ScriptErrorsAndBadArgumentsExitWithTwo) {
    namespace fs = std::filesystem;
    fs::create_directories(GLIMMER_TEST_TMP);
    const std::string script = std::string(GLIMMER_TEST_TMP) + "/bad.play";
    std::ofstream(script) << "wait 0.1\nshot a.png\ntap here\n";

    const std::string tmp = GLIMMER_TEST_TMP;
    const std::string good = tmp + "/good.play";
    std::ofstream(good) << "wait 0.1\n";
    // Comments only, so its one fault is its size.
    const std::string huge = tmp + "/huge.play";
    // kLargestScript bytes and a newline make the file one byte too long.
    std::ofstream(huge) << std::string(host::kLargestScript, '#') << "\n";

    // The rows with good as their script need it to be valid, so that the refusal comes from the
    // folder given beside it. /dev/zero has no end, so it must be refused by its kind, before any
    // attempt to read it whole.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--headless", "--script", script}, "line 3"},
        {{"--headless", "--script", tmp}, "is a folder"},
        {{"--headless", "--script", good, "--resources", tmp + "/no-such-art"}, "no-such-art"},
        {{"--headless", "--script", good, "--data-dir", good}, "not a folder"},
        {{"--headless", "--script", script + ".missing"}, "cannot read script"},
        {{"--headless", "--script", huge}, "is larger than 4 MiB"},
        {{"--headless", "--script", "/dev/null"}, "'/dev/null' is not a regular file"},
        {{"--headless", "--script", "/dev/zero"}, "'/dev/zero' is not a regular file"},
        {{"--size", "12x34"}, "--size"},
        {{"--size", "wide"}, "--size"},
        {{"--seed", "-4"}, "--seed"},
        {{"--out"}, "needs a value"},
        {{"--fullscreen"}, "--fullscreen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        std::ostringstream out, err;
        // Checks the exit code along with the message, so a failure of another kind would not
        // pass.
        EXPECT_EQ(host::hostMain(c.first, out, err), 2);
        EXPECT_NE(err.str().find(c.second), std::string::npos) << err.str();
    }
}

TEST(Script, AFifoSwappedOntoThePathWhileItIsLoadedNeverHoldsTheLoad) {
    // Another process swaps a FIFO and the script back and forth under the name. Every load
    // either reads the script or says what it found; a load stuck opening the FIFO would wait for
    // a writer for ever, so a watcher plays the writer when loads stop moving, and counts it.
    const std::string tmp = GLIMMER_TEST_TMP;
    const std::string path = tmp + "/swapped.play", other = tmp + "/swapped.other";
    std::remove(path.c_str());
    std::remove(other.c_str());
    std::ofstream(path) << "wait 0.1\n";
    ASSERT_EQ(::mkfifo(other.c_str(), 0644), 0);
    std::atomic<bool> done{false};
    std::atomic<int> loads{0}, stuck{0};
    std::thread swapper([&] {
        int seen = -1;
        auto quiet = std::chrono::steady_clock::now();
        while (!done) {
            ::syscall(SYS_renameat2, AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
            if (loads != seen) {
                seen = loads;
                quiet = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - quiet > std::chrono::milliseconds(300)) {
                for (const std::string& name : {path, other}) {
                    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        ++stuck;
                        ::close(fd);
                    }
                }
                quiet = std::chrono::steady_clock::now();
            }
        }
    });
    int read = 0, refused = 0;
    for (int i = 0; i < 3000; ++i, ++loads) {
        std::vector<Command> commands;
        std::string error;
        if (host::loadScript(path, commands, error) && commands.size() == 1) ++read;
        else if (error.find("is not a regular file") != std::string::npos) ++refused;
    }
    done = true;
    swapper.join();
    EXPECT_EQ(stuck, 0) << "loads held in open() by the FIFO";
    EXPECT_EQ(read + refused, 3000);
    std::remove(path.c_str());
    std::remove(other.c_str());
}

TEST(Options, WindowSizesFitTheDisplaysUsableArea) {
    struct Case {
        int w, h, usableW, usableH;
        int wantW, wantH;
    } cases[] = {
        {768, 1024, 1920, 1080, 768, 1024},   // fits: as asked
        {768, 1024, 1280, 1000, 750, 1000},   // the default shrinks to the largest 3:4 that fits
        {768, 1024, 1280, 999, 747, 996},     // exactly 3:4, not a pixel off it
        {768, 1024, 700, 2000, 699, 932},     // a narrow display: the width decides
        {1080, 1920, 1280, 1060, 594, 1056},  // a larger --size keeps its 9:16
        {1001, 1999, 1280, 1000, 500, 1000},  // no small ratio: scaled, aspect to a pixel
        {720, 1280, 0, 0, 720, 1280},         // no display size known: as asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " on " + std::to_string(c.usableW) + "x" +
                     std::to_string(c.usableH));
        int w = 0, h = 0;
        host::fitWindow(c.w, c.h, c.usableW, c.usableH, w, h);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
    }
}

TEST(Options, DefaultsAndOverrides) {
    // Set before the first parse, which must pick both links up from the environment because no
    // argument gives them.
    setenv("GLIMMERLOFT_STORE_LINK", "https://example.test/more", 1);
    setenv("GLIMMERLOFT_RATE_LINK", "https://example.test/rate", 1);
    host::Options o;
    std::string error;
    ASSERT_TRUE(host::parseOptions({}, false, o, error)) << error;
    EXPECT_EQ(o.rateLink, "https://example.test/rate");
    EXPECT_TRUE(o.headless);  // no display: headless, playing the demo
    EXPECT_TRUE(o.playDemo);
    EXPECT_EQ(o.width, 768);
    EXPECT_EQ(o.height, 1024);
    EXPECT_EQ(o.storeLink, "https://example.test/more");
    EXPECT_EQ(o.picturesDir, "");  // the user's own pictures folder

    // The same options object is parsed into again while both variables are still set. The links
    // must now come from the arguments, and headless and playDemo, true after the first parse,
    // must come out false.
    ASSERT_TRUE(host::parseOptions({"--size", "720x1280", "--script", "s.play", "--seed", "7", "--store-link", "x",
                                    "--pictures-dir", "/tmp/pics", "--rate-link", "y"},
                                   true, o, error))
        << error;
    EXPECT_EQ(o.rateLink, "y");
    EXPECT_EQ(o.picturesDir, "/tmp/pics");
    EXPECT_FALSE(o.headless);  // a display and a script: played in the window
    EXPECT_FALSE(o.playDemo);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.storeLink, "x");
    // Cleared so that tests run later in this process do not see the links.
    unsetenv("GLIMMERLOFT_STORE_LINK");
    unsetenv("GLIMMERLOFT_RATE_LINK");

    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(host::defaultDataDir(), "/tmp/xdg-test/glimmerloft");
    // Without XDG_DATA_HOME the folder is derived from HOME, which is checked next.
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A copy is needed because the setenv call below may invalidate the pointer that getenv
    // returned. From then on home only tells whether the variable was set at all.
    const std::string savedHome = home ? home : "";
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(host::defaultDataDir(), "/home/someone/.local/share/glimmerloft");
    // An unset HOME is unset again and not left as an empty string, which is a different state.
    if (home) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
}

}  // namespace
