// Whole headless runs of the host: screenshots of the window's size, dumps of the running scene,
// and repeatable frames.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Empties the sanitizer's quarantine of freed blocks (its header comes only with clang).
extern "C" void __sanitizer_purge_allocator();
#endif

#include <SDL.h>

#include "Host.h"
#include "Options.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(GLIMMER_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    std::string writeScript(const std::string& text) {
        const std::string path = (dir / "run.play").string();
        std::ofstream(path) << text;
        return path;
    }
    int run(const std::string& script, const std::string& out, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--script", script, "--out", out,
                                         "--data-dir", (dir / "data").string(),
                                         "--pictures-dir", (dir / "pictures").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        progress.str("");
        problems.str("");
        return host::hostMain(args, progress, problems);
    }
    static std::string readFile(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static engine::Image readPng(const fs::path& p) {
        engine::Image img;
        std::string error;
        EXPECT_TRUE(engine::loadImageFile(p.string(), img, &error)) << p << ": " << error;
        return img;
    }

    fs::path dir;
    std::ostringstream progress, problems;
};

TEST_F(HeadlessRun, SplashHandsOverToTheMainMenu) {
    const std::string script = writeScript("wait 1\nshot a.png\nwait 2\ndump s.json\n");
    ASSERT_EQ(run(script, (dir / "out").string()), 0) << problems.str();

    engine::Image shot = readPng(dir / "out" / "a.png");
    EXPECT_EQ(shot.width, 768);
    EXPECT_EQ(shot.height, 1024);

    const std::string dump = readFile(dir / "out" / "s.json");
    EXPECT_NE(dump.find("\"scene\": \"MainScreen\""), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find("\"fading\": false"), std::string::npos);
    EXPECT_NE(dump.find("\"Sound_flag\": true"), std::string::npos);
    EXPECT_NE(dump.find("\"I5\": 11"), std::string::npos);
    EXPECT_NE(dump.find("\"name\": \"background\""), std::string::npos);
    EXPECT_NE(dump.find("\"audio\": {"), std::string::npos);

    // One progress line per script line, each naming it.
    for (const char* line : {"line 1: wait 1", "line 2: shot a.png", "line 3: wait 2", "line 4: dump s.json"})
        EXPECT_NE(progress.str().find(line), std::string::npos) << progress.str();
}

TEST_F(HeadlessRun, TheAudioOpensOnceTheFirstFrameIsShown) {
    host::Options options;
    std::string error;
    ASSERT_TRUE(host::parseOptions({"--headless", "--out", (dir / "out").string(), "--data-dir",
                                    (dir / "data").string()},
                                   false, options, error))
        << error;
    {
        host::Host host(options, progress, problems);
        ASSERT_TRUE(host.start(error)) << error;
        EXPECT_EQ(engine::Audio::instance().backend(), nullptr);
        host.frame();
        EXPECT_EQ(engine::Audio::instance().backend(), nullptr);  // the first frame went out without it
        host.frame();
        EXPECT_NE(engine::Audio::instance().backend(), nullptr);
    }
    EXPECT_EQ(engine::Audio::instance().backend(), nullptr);
}

// The program's own run: it leaves its audio device for the process's end, which must still come
// cleanly once every file is written.
TEST_F(HeadlessRun, TheProgramsRunLeavesTheAudioToTheProcessEnd) {
    const std::string script = writeScript("wait 0.1\ndump s.json\n");
    const std::vector<std::string> args = {"--headless", "--script", script, "--out", (dir / "out").string(),
                                           "--data-dir", (dir / "data").string()};
    EXPECT_EXIT(
        {
            std::ostringstream out;
            std::ostringstream err;
            if (host::hostMain(args, out, err, true) != 0) std::exit(1);
            if (readFile(dir / "out" / "s.json").find("\"scene\": \"SplashScreen\"") == std::string::npos)
                std::exit(2);
            std::exit(SDL_WasInit(SDL_INIT_AUDIO) ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    // In-process runs close it as before, so the next one can open it again.
    ASSERT_EQ(run(writeScript("wait 0.1\n"), (dir / "out").string()), 0) << problems.str();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(HeadlessRun, SizeOptionSetsTheWindowPixels) {
    const std::string script = writeScript("wait 0.5\nshot a.png\ndump s.json\n");
    ASSERT_EQ(run(script, (dir / "out").string(), {"--size", "720x1280"}), 0) << problems.str();
    engine::Image shot = readPng(dir / "out" / "a.png");
    EXPECT_EQ(shot.width, 720);
    EXPECT_EQ(shot.height, 1280);
    const std::string dump = readFile(dir / "out" / "s.json");
    EXPECT_NE(dump.find("\"scene\": \"SplashScreen\""), std::string::npos);
    // The splash picture sits at the window's centre, scaled by 1280 / 1024.
    EXPECT_NE(dump.find("\"position\": [360, 640], \"scaleX\": 1.25, \"scaleY\": 1.25"), std::string::npos)
        << dump;
}

TEST_F(HeadlessRun, TwoRunsGiveTheSameFrames) {
    const std::string script =
        writeScript("tap 384 512\nwait 2.1\ndrag 100 100 600 900 0.3\nshot mid-fade.png\ndump mid-fade.json\n");
    ASSERT_EQ(run(script, (dir / "one").string()), 0) << problems.str();
    ASSERT_EQ(run(script, (dir / "two").string()), 0) << problems.str();
    EXPECT_EQ(readFile(dir / "one" / "mid-fade.png"), readFile(dir / "two" / "mid-fade.png"));
    const std::string dump = readFile(dir / "one" / "mid-fade.json");
    EXPECT_EQ(dump, readFile(dir / "two" / "mid-fade.json"));
    EXPECT_NE(dump.find("\"fading\": true"), std::string::npos);
}

TEST_F(HeadlessRun, ASaveTappedInTheScriptsLastFrameLeavesAWholePictureInTheGallery) {
    // Into the make-up scene, the panel out, and save as the very last command: the run ends
    // before the picture's drawing, write and gallery copy have had their frames. On windows
    // taller than 9:16 the same design points reach the same buttons, and the picture still has
    // the window's size.
    const std::string script = writeScript(
        "wait 2.7\ntap 180 470\nwait 2\ntap 317 352\nwait 3.5\ntap 709.875 966.278\nwait 0.8\n"
        "tap 402 966.278\n");
    const struct {
        const char* size;
        int w, h;
    } windows[] = {{"768x1024", 768, 1024}, {"1080x2400", 1080, 2400}, {"333x999", 333, 999}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.size);
        fs::remove_all(dir / "pictures");
        ASSERT_EQ(run(script, (dir / "out").string(), {"--size", window.size}), 0) << problems.str();
        std::vector<fs::path> copies;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir / "pictures" / "glimmerloft", ec)) copies.push_back(e.path());
        ASSERT_EQ(copies.size(), 1u) << ec.message();
        EXPECT_EQ(copies[0].filename(), "glimmerloft_1.jpg");
        engine::Image copy;
        std::string error;
        ASSERT_TRUE(engine::loadImageFile(copies[0].string(), copy, &error)) << error;
        EXPECT_EQ(copy.width, window.w);
        EXPECT_EQ(copy.height, window.h);
        EXPECT_EQ(readFile(copies[0]), readFile(dir / "data" / "my_image.jpg"));
    }
}

// Into the make-up scene, the menu out, and save: the gallery's report shows a box.
const char* const kSaveInMakeUp =
    "wait 2.7\ntap 180 470\nwait 2\ntap 317 352\nwait 3.5\ntap 709.875 966.278\nwait 0.8\ntap 402 966.278\n";

TEST_F(HeadlessRun, AMessageBoxAfterASaveTakesEveryTapWhileTheSceneMovesOnBehindIt) {
    // Shots a moment apart while the box is up, a tap on the menu's settings item beside the box
    // (it would close the menu), OK, and the settings item once more.
    const std::string script = writeScript(std::string(kSaveInMakeUp) +
                                           "wait 0.5\ndump up.json\nshot a.png\nwait 0.5\nshot b.png\n"
                                           "tap 709.875 966.278\nwait 0.5\ndump beside.json\n"
                                           "tap messageBoxOk\nwait 0.1\ndump closed.json\ntap 709.875 966.278\n");
    engine::ScopedLogCapture captured;
    ASSERT_EQ(run(script, (dir / "out").string()), 0) << problems.str();
    const std::string up = readFile(dir / "out" / "up.json");
    for (const char* part : {"\"name\": \"messageBox\"", "\"title\": \"Image Downloaded...\"",
                             "\"text\": \"Image has been downloaded to /glimmerloft directory in your SD Card...\"",
                             "\"name\": \"messageBoxOk\"", "\"text\": \"OK\""})
        EXPECT_NE(up.find(part), std::string::npos) << part;
    EXPECT_NE(readFile(dir / "out" / "a.png"), readFile(dir / "out" / "b.png")) << "the scene stood still";
    EXPECT_NE(readFile(dir / "out" / "beside.json").find("\"name\": \"messageBox\""), std::string::npos);
    EXPECT_EQ(readFile(dir / "out" / "closed.json").find("\"name\": \"messageBox\""), std::string::npos);
    // The tap beside the box reached nothing; the one after OK closed the menu.
    EXPECT_EQ(captured.sink.count("menuSettingsCallback"), 2u);
    EXPECT_EQ(captured.sink.count("MessageBox: [Image Downloaded...]"), 1u);
}

// The run is a forked child in a process group of its own; SIGTERM comes while its box is up, and
// afterwards nothing of the group may be left (a box in a process of its own would be).
TEST_F(HeadlessRun, SigtermWithAMessageBoxUpEndsTheRunAndLeavesNoProcess) {
    const std::string script = writeScript(std::string(kSaveInMakeUp) + "wait 0.5\ndump up.json\nwait 600\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setpgid(0, 0);
        std::ostringstream out, err;
        const std::vector<std::string> args = {"--headless", "--script", script, "--out", (dir / "out").string(),
                                               "--data-dir", (dir / "data").string(), "--pictures-dir",
                                               (dir / "pictures").string()};
        _exit(host::hostMain(args, out, err));
    }
    setpgid(child, child);  // whichever of the two runs first
    const fs::path dump = dir / "out" / "up.json";
    for (int i = 0; i < 6000 && !fs::exists(dump); ++i) usleep(10000);
    const bool boxUp = fs::exists(dump) && readFile(dump).find("\"name\": \"messageBox\"") != std::string::npos;
    kill(child, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i, usleep(10000)) ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) {
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(boxUp) << "no message box in the dump";
    ASSERT_TRUE(ended) << "SIGTERM did not end the run";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << "status " << status;
    errno = 0;
    EXPECT_EQ(kill(-child, 0), -1) << "a process of the run is still there";
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(HeadlessRun, AStartRemovesThePictureWriteAKilledRunLeftAndNothingElse) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"my_image.jpg.tmp-k1lLed", "my_image.jpg", "notes.txt.tmp-k1lLed"}) {
        std::ofstream(data / name) << "x";
        fs::last_write_time(data / name, earlier);
    }
    ASSERT_EQ(run(writeScript("wait 0.1\n"), (dir / "out").string()), 0) << problems.str();
    EXPECT_FALSE(fs::exists(data / "my_image.jpg.tmp-k1lLed"));
    EXPECT_TRUE(fs::exists(data / "my_image.jpg"));
    EXPECT_TRUE(fs::exists(data / "notes.txt.tmp-k1lLed"));
}

// desktop/life.play: into the make-up scene at 768 x 1024 with the panel out, then a tall phone's
// surface. The scene shows fitted, its taps land (a save, its message box's OK, then home and on to
// the dress-up scene, built at the next size), a lost context changes no pixel, and the saved
// picture is the fitted scene.
TEST_F(HeadlessRun, ResizeAndLoseContextPlayInScripts) {
    const std::string script = std::string(GLIMMER_SOURCE_DIR) + "/desktop/life.play";
    ASSERT_EQ(run(script, (dir / "out").string()), 0) << problems.str();

    const engine::Image tall = readPng(dir / "out" / "life-01-tall.png");
    ASSERT_EQ(tall.width, 1080);
    ASSERT_EQ(tall.height, 2400);
    EXPECT_EQ(tall.pixels, readPng(dir / "out" / "life-02-tall-lost.png").pixels) << "the frame after the lost context";
    auto pixel = [](const engine::Image& img, int x, int yFromTop) {
        const uint8_t* p = &img.pixels[(size_t(yFromTop) * img.width + size_t(x)) * 4];
        return std::make_tuple(int(p[0]), int(p[1]), int(p[2]));
    };
    // 768 x 1024 fitted into 1080 x 2400: scale 1.40625, 480 rows of black above and below.
    EXPECT_EQ(pixel(tall, 540, 240), std::make_tuple(0, 0, 0));
    EXPECT_EQ(pixel(tall, 540, 2160), std::make_tuple(0, 0, 0));
    EXPECT_NE(pixel(tall, 540, 1200), std::make_tuple(0, 0, 0));
    const std::string tallDump = readFile(dir / "out" / "life-02-tall-lost.json");
    EXPECT_NE(tallDump.find("\"window\": [1080, 2400]"), std::string::npos);
    EXPECT_NE(tallDump.find("\"placement\": {\"scale\": 1.40625, \"offset\": [0, 480]}"), std::string::npos);

    // The save tapped on the fitted menu: the picture has the surface's size, bars and all.
    engine::Image saved;
    std::string error;
    ASSERT_TRUE(engine::loadImageFile((dir / "data" / "my_image.jpg").string(), saved, &error)) << error;
    EXPECT_EQ(saved.width, 1080);
    EXPECT_EQ(saved.height, 2400);
    auto near = [](std::tuple<int, int, int> a, std::tuple<int, int, int> b) {
        return std::abs(std::get<0>(a) - std::get<0>(b)) <= 8 && std::abs(std::get<1>(a) - std::get<1>(b)) <= 8 &&
               std::abs(std::get<2>(a) - std::get<2>(b)) <= 8;
    };
    EXPECT_TRUE(near(pixel(saved, 540, 240), pixel(tall, 540, 240))) << "nothing drawn in the bar";
    EXPECT_TRUE(near(pixel(saved, 540, 960), pixel(tall, 540, 960))) << "her forehead where the screen has it";

    // The save's message box, over the fitted scene, was laid out for the new size and closed by OK.
    const std::string message = readFile(dir / "out" / "life-message-resized.json");
    EXPECT_NE(message.find("\"name\": \"messageBox\", \"class\": \"DialogBox\", \"tag\": -1, \"z\": 0, "
                           "\"visible\": true, \"opacity\": 255, \"position\": [0, 0], \"scaleX\": 1, \"scaleY\": 1, "
                           "\"rotation\": 0, \"bounds\": [0, 0, 720, 1280]"),
              std::string::npos);

    // Home and dress-up landed; the dress-up scene was built at 720 x 1280 and fills it.
    const std::string dump = readFile(dir / "out" / "life-03-dressup.json");
    EXPECT_NE(dump.find("\"scene\": \"DressupView\""), std::string::npos) << dump.substr(0, 300);
    EXPECT_NE(dump.find("\"window\": [720, 1280]"), std::string::npos);
    EXPECT_NE(dump.find("\"placement\": {\"scale\": 1, \"offset\": [0, 0]}"), std::string::npos);
    const engine::Image dressup = readPng(dir / "out" / "life-03-dressup.png");
    EXPECT_EQ(dressup.width, 720);
    EXPECT_NE(pixel(dressup, 360, 10), std::make_tuple(0, 0, 0));
}

TEST_F(HeadlessRun, UnwritableOutputFolderIsAScriptError) {
    const fs::path blocker = dir / "file";
    std::ofstream(blocker) << "not a folder";
    const std::string script = writeScript("wait 0.1\nshot a.png\n");
    EXPECT_EQ(run(script, (blocker / "out").string()), 2);
    EXPECT_NE(problems.str().find("output folder"), std::string::npos) << problems.str();

    const std::string dumpInto = writeScript("wait 0.1\ndump file/s.json\n");
    EXPECT_EQ(run(dumpInto, dir.string()), 2);
    EXPECT_NE(problems.str().find("line 2"), std::string::npos) << problems.str();
}

TEST_F(HeadlessRun, ANulInAShotsNameIsAnErrorWrittenEscaped) {
    using namespace std::string_literals;
    const fs::path out = dir / "out";
    EXPECT_EQ(run(writeScript("wait 0.1\nshot a\0b.png\n"s), out.string()), 2);
    EXPECT_EQ(problems.str().find('\0'), std::string::npos) << "a raw NUL on stderr";
    EXPECT_EQ(progress.str().find('\0'), std::string::npos);
    EXPECT_NE(problems.str().find("line 2: cannot write '" + (out / "a\\x00b.png").string() +
                                  "': a file name cannot hold a NUL"),
              std::string::npos)
        << problems.str();
    EXPECT_FALSE(fs::exists(out / "a"));  // the name is not cut short at the NUL either
}

TEST_F(HeadlessRun, ShotAndDumpNeverReplaceWhatIsNotAFile) {
    const fs::path out = dir / "out";
    fs::create_directories(out);
    ASSERT_EQ(::mkfifo((out / "pipe.png").c_str(), 0644), 0);
    std::ofstream(out / "kept.json") << "kept";
    fs::create_symlink("kept.json", out / "link.json");
    const struct {
        const char* line;
        const char* target;
    } cases[] = {{"shot pipe.png", "pipe.png"}, {"dump link.json", "link.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(writeScript(std::string("wait 0.1\n") + c.line + "\n"), out.string()), 2);
        EXPECT_NE(problems.str().find((out / c.target).string() + " is not a regular file"), std::string::npos)
            << problems.str();
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(out / "pipe.png")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out / "link.json")));
    EXPECT_EQ(readFile(out / "kept.json"), "kept");
}

TEST_F(HeadlessRun, TouchesAndKeysInTheBackgroundAreDroppedWithOneLineEach) {
    // On the main menu Play opens the option screen and the back key ends the run.
    const std::string script = writeScript(
        "wait 3.6\nbackground\ntap 180 470\ndrag 100 100 600 900 0.2\nkey back\nkey back\nwait 1\n"
        "foreground\nwait 1.5\ndump away.json\ntap 180 470\nwait 1.5\ndump back.json\n");
    engine::ScopedLogCapture captured;
    ASSERT_EQ(run(script, (dir / "out").string()), 0) << problems.str();
    EXPECT_NE(readFile(dir / "out" / "away.json").find("\"scene\": \"MainScreen\""), std::string::npos);
    EXPECT_EQ(readFile(dir / "out" / "back.json").find("\"scene\": \"MainScreen\""), std::string::npos);

    for (const char* kind : {"touches", "keys"})
        EXPECT_EQ(captured.sink.count(std::string("in the background; ") + kind + " dropped"), 1u) << kind;
}

// Resident memory of this process in bytes, from the kernel's page count. Under AddressSanitizer
// the freed blocks it holds back to catch late uses are handed back first: they grow on their own.
size_t residentBytes() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

TEST_F(HeadlessRun, LongRunStaysFlatInMemory) {
    host::Options options;
    std::string error;
    ASSERT_TRUE(host::parseOptions({"--headless", "--data-dir", (dir / "data").string()}, false, options, error));
    host::Host host(options, progress, problems);
    ASSERT_TRUE(host.start(error)) << error;
    // Warm up past the splash, so caches and the main menu's textures are in place.
    for (int i = 0; i < 240; ++i) host.frame();
    const size_t before = residentBytes();
    for (int i = 0; i < 360; ++i) host.frame();
    const size_t after = residentBytes();
    const size_t grown = after - std::min(before, after);
    // Six seconds of frames whose GL work piles up grow by more than a hundred megabytes.
    EXPECT_LT(grown, size_t(48) << 20) << "grew by " << (grown >> 20) << " MB over 360 frames";
}

// Progress output that sends this process a signal once a given text has been written, so the
// signal arrives at a known point of a run.
class SignalOnText : public std::stringbuf {
public:
    SignalOnText(std::string text, int signal) : text_(std::move(text)), signal_(signal) {}
    int sync() override {
        if (!sent_ && str().find(text_) != std::string::npos) {
            sent_ = true;
            raise(signal_);
        }
        return 0;
    }

private:
    std::string text_;
    int signal_;
    bool sent_ = false;
};

TEST_F(HeadlessRun, TermAndInterruptSignalsEndTheRunWithTheirExitCode) {
    const std::string script = writeScript("wait 0.1\nwait 600\nshot never.png\n");
    for (const auto& [signal, code, name] : {std::tuple{SIGTERM, 143, "SIGTERM"}, std::tuple{SIGINT, 130, "SIGINT"}}) {
        SCOPED_TRACE(name);
        SignalOnText buffer("line 1:", signal);
        std::ostream out(&buffer);
        std::ostringstream err;
        const std::vector<std::string> args = {"--headless", "--script", script, "--out", (dir / "out").string(),
                                               "--data-dir", (dir / "data").string()};
        EXPECT_EQ(host::hostMain(args, out, err), code);
        EXPECT_NE(err.str().find(name), std::string::npos) << err.str();
        EXPECT_EQ(buffer.str().find("line 2:"), std::string::npos) << buffer.str();
        EXPECT_FALSE(fs::exists(dir / "out" / "never.png"));
    }
}

// The first stop signal only asks the frame loop to stop; a run stuck inside a frame never gets
// there, and the second signal must end it. The run is a forked child whose frame hangs in
// pause(), which the first signal's handler interrupts without unsticking it.
TEST_F(HeadlessRun, ASecondSignalEndsARunStuckInAFrame) {
    const std::string script = writeScript("wait 600\n");
    for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(name);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            host::Options options;
            std::string error;
            const std::vector<std::string> args = {"--headless", "--script", script, "--out", (dir / "out").string(),
                                                   "--data-dir", (dir / "data").string()};
            std::ostringstream out, err;
            if (!host::parseOptions(args, false, options, error)) _exit(90);
            host::Host host(options, out, err);
            if (!host.start(error)) _exit(91);
            host.setFrameObserver([&] {
                (void)!write(ready[1], "x", 1);
                for (;;) pause();
                return true;
            });
            host.run();
            _exit(92);  // the run ended: the frame was not stuck after all
        }
        close(ready[1]);
        pollfd p = {ready[0], POLLIN, 0};
        char byte = 0;
        const bool stuck = poll(&p, 1, 60000) == 1 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        int status = 0;
        const auto waitFor = [&](int ms) {
            for (int i = 0; i < ms / 10; ++i, usleep(10000))
                if (waitpid(child, &status, WNOHANG) == child) return true;
            return false;
        };
        if (stuck) {
            kill(child, signal);
            EXPECT_FALSE(waitFor(300)) << "one signal ended a stuck run";
            kill(child, signal);
        }
        const bool ended = waitFor(10000);
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        ASSERT_TRUE(stuck) << "the child never reached its first frame";
        ASSERT_TRUE(ended) << "the second signal did not end the run";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    }
}

}  // namespace
