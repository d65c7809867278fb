// Resources through SDL's file layer: lookups and reads open SDL streams, what is not a regular
// file is no resource, and a stream that fails half way gives every loader's one bad-file line
// with nothing drawn or played, and no crash.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "engine/engine.h"
#include "port/sdl/sdl_audio.h"
#include "port/sdl/sdl_files.h"
#include "support/FixtureFiles.h"
#include "support/StageFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A stream that claims `size` bytes, hands out the first `good` and then fails, as a read from
// a damaged card or an interrupted asset does.
struct FailingStream {
    // Reported in full by the size callback, so a caller learns of the failure only when it reads.
    Sint64 size;
    // Reads succeed while the position is below this count and fail from there on.
    Sint64 good;
    // Position from the start of the stream, shared by seek and read.
    Sint64 at = 0;
};

// Builds the stream from captureless lambdas, which convert to SDL's plain function pointers; the
// state travels in data1 instead. The caller owns the result and must end it with SDL_RWclose,
// which frees both the state and the SDL_RWops.
SDL_RWops* failingStream(Sint64 size, Sint64 good) {
    SDL_RWops* rw = SDL_AllocRW();
    rw->hidden.unknown.data1 = new FailingStream{size, good};
    rw->size = [](SDL_RWops* c) { return static_cast<FailingStream*>(c->hidden.unknown.data1)->size; };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto* s = static_cast<FailingStream*>(c->hidden.unknown.data1);
        // Any whence other than SET and CUR counts from the end: with size 5000, an offset of 0
        // gives 5000. The position isn't clamped, so it can land beyond the good bytes, where the
        // next read fails.
        s->at = (whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->at : s->size) + offset;
        return s->at;
    };
    rw->read = [](SDL_RWops* c, void* out, size_t each, size_t count) -> size_t {
        auto* s = static_cast<FailingStream*>(c->hidden.unknown.data1);
        // Signed arithmetic matters here: after a seek past the good bytes the difference is
        // negative and counts as a failure, where an unsigned one would wrap to a huge length.
        // With 64 good bytes, a first read of 1000 gets 64 and the next gets 0.
        const Sint64 n = std::min<Sint64>(Sint64(each * count), s->good - s->at);
        if (n <= 0) {
            SDL_SetError("the card went away");
            return 0;
        }
        // The bytes handed out are filler, not the real file's content.
        std::fill_n(static_cast<unsigned char*>(out), n, 0xFF);
        s->at += n;
        // SDL counts whole objects rather than bytes: 64 bytes read as objects of 16 return 4.
        return size_t(n) / each;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* c) {
        // SDL_FreeRW releases only the SDL_RWops, so the state has to be deleted first, while
        // data1 can still be reached.
        delete static_cast<FailingStream*>(c->hidden.unknown.data1);
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

// The SDL source, except that files whose names start with "cut" fail after 64 bytes; it
// remembers every path it was asked to open.
class CutShortSource : public SdlFileSource {
public:
    // The real open runs first, so a missing file, a folder or a FIFO is reported just as
    // SdlFileSource reports it. Only a stream that did open is swapped for a failing one, and
    // found and error stay as the real open left them.
    SDL_RWops* open(const std::string& path, FileFound& found, std::string* error) override {
        // Recorded before the attempt, so paths that fail to open are listed too.
        opened.push_back(path);
        SDL_RWops* real = SdlFileSource::open(path, found, error);
        // rfind with position 0 tests the prefix only: "cut-sheet.plist" gives 0 and is cut,
        // "shortcut.png" gives npos and passes through.
        if (!real || fs::path(path).filename().string().rfind("cut", 0) != 0) return real;
        // The size must be taken before the close, which frees the real stream.
        const Sint64 size = SDL_RWsize(real);
        SDL_RWclose(real);
        return failingStream(size, 64);
    }
    std::vector<std::string> opened;
};

// Reads through the standard library, so the expected bytes don't come from the layer under test.
// A file that can't be opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SdlFilesTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // One folder for each test name, emptied first: a FIFO or symlink left by an earlier run
        // would make its creation fail.
        dir = fs::path(GLIMMER_TEST_TMP) / ("sdl-files-" + std::string(testing::UnitTest::GetInstance()
                                                                           ->current_test_info()
                                                                           ->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Files is shared by the whole process, so its paths are kept here and put back in
        // TearDown.
        savedPaths = Files::instance().searchPaths();
        Files::instance().setSearchPaths({dir.string()});
        source.install(Files::instance());
    }
    void TearDown() override {
        // Uninstalled while the source is still alive, since it is a member of this fixture and is
        // destroyed after TearDown.
        source.uninstall(Files::instance());
        Files::instance().setSearchPaths(savedPaths);
        StageFixture::TearDown();
    }
    void copyArt(const std::string& from, const std::string& to) {
        fs::copy_file(fs::path(GLIMMER_ART_DIR) / from, dir / to, fs::copy_options::overwrite_existing);
    }

    fs::path dir;
    std::vector<std::string> savedPaths;
    CutShortSource source;
};

TEST_F(SdlFilesTest, LookupsAndReadsOpenSdlStreamsAndOnlyRegularFilesCount) {
    const fs::path a = dir / "a", b = dir / "b";
    fs::create_directories(a / "folder.png");
    fs::create_directories(b);
    ASSERT_EQ(::mkfifo((a / "pipe.png").c_str(), 0644), 0);  // opening it would wait for a writer
    testing_support::writePicture((b / "folder.png").string(), 4, 4, Color4B(0, 255, 0, 255));
    testing_support::writePicture((b / "pipe.png").string(), 4, 4, Color4B(0, 0, 255, 255));
    Files& files = Files::instance();
    // Folder a is searched first and holds the wrong kind of thing under both names, so each
    // lookup has to pass over it and go on to b.
    files.setSearchPaths({a.string(), b.string()});

    EXPECT_EQ(files.resolve("folder.png"), (b / "folder.png").string());
    EXPECT_EQ(files.resolve("pipe.png"), (b / "pipe.png").string());
    EXPECT_EQ(files.resolve("none.png"), "");
    // Compared as a set, because neither the order nor the repeats of opens matter here: three
    // names in two folders make six paths.
    EXPECT_EQ(std::set<std::string>(source.opened.begin(), source.opened.end()),
              (std::set<std::string>{(a / "folder.png").string(), (b / "folder.png").string(),
                                     (a / "pipe.png").string(), (b / "pipe.png").string(),
                                     (a / "none.png").string(), (b / "none.png").string()}));

    std::vector<unsigned char> bytes;
    std::string why;
    ASSERT_TRUE(files.read("pipe.png", bytes, &why)) << why;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), slurp(b / "pipe.png"));
    EXPECT_TRUE(stage().textures().add("folder.png")->valid());
}

TEST_F(SdlFilesTest, AReadFailingHalfWayGivesEachLoaderItsOneBadFileLine) {
    copyArt("default_title.png", "cut.png");
    copyArt("ZephyneMakeUp.plist", "cut-sheet.plist");
    // 56 bytes of opening, 200 spaces and 15 of closing make 271, so the cut at 64 falls inside
    // the padding, before the closing tags.
    testing_support::writeText((dir / "cut-sparkle.plist").string(),
                               "<plist><dict><key>maxParticles</key><integer>5</integer>" +
                                   std::string(200, ' ') + "</dict></plist>");
    copyArt("btn_click.mp3", "cut-click.mp3");
    copyArt("glimmer_loft.mp3", "cut-music.mp3");
    // The mixer is given the same source, so its sounds are cut short as well.
    SdlMixerAudio mixer(true, &source);
    ASSERT_TRUE(mixer.isOpen());
    Audio::instance().setBackend(&mixer);

    // Each entry checks failure the way its loader shows it: an invalid texture, no frames, a play
    // id of 0 or no music playing. The particle entry relies on the log checks below.
    const struct Case {
        const char* file;
        std::function<void(const std::string&)> load;
    } cases[] = {
        {"cut.png", [](const std::string& f) { EXPECT_FALSE(Stage::instance().textures().add(f)->valid()); }},
        {"cut-sheet.plist", [](const std::string& f) { EXPECT_EQ(Stage::instance().frames().addSheet(f), 0); }},
        {"cut-sparkle.plist", [](const std::string& f) { ParticleSystem::create(f); }},
        {"cut-click.mp3", [](const std::string& f) { EXPECT_EQ(Audio::instance().playEffect(f), 0u); }},
        {"cut-music.mp3",
         [&mixer](const std::string& f) {
             Audio::instance().playMusic(f, false);
             EXPECT_FALSE(mixer.isMusicPlaying());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so the counts below belong to one file.
        log.sink.lines.clear();
        // Three tries, with the textures dropped in between, must still log a single line: the
        // report is made once per file, not once per attempt. The frame draws whatever the failed
        // load left behind.
        for (int i = 0; i < 3; ++i) {
            c.load(c.file);
            Stage::instance().textures().removeAll();
            Audio::instance().stopMusic();
            frames(1);
        }
        EXPECT_EQ(log.sink.count(c.file), 1u) << ::testing::PrintToString(log.sink.lines);
        // The 64 is the good count that CutShortSource::open passes to failingStream; change them
        // together.
        EXPECT_TRUE(log.sink.contains("the read stopped after 64 of")) << ::testing::PrintToString(log.sink.lines);
    }
    // The mixer is local to the test, so Audio must let go of its pointer before the test returns.
    Audio::instance().setBackend(nullptr);
}

TEST_F(SdlFilesTest, ASoundCutShortIsNamedOnceAndPlaysWhatDecodes) {
    // These names don't start with "cut", so every read succeeds and it is the file itself that
    // ends early.
    for (const char* name : {"btn_click.mp3", "glimmer_loft.mp3"}) {
        const std::string bytes = slurp(fs::path(GLIMMER_ART_DIR) / name);
        // Keeps the subtraction below from wrapping, which would make substr copy the whole file
        // uncut.
        ASSERT_GT(bytes.size(), 2000u);
        // The last frame is a few hundred bytes long: this cuts inside it.
        std::ofstream(dir / (std::string("short-") + name), std::ios::binary) << bytes.substr(0, bytes.size() - 100);
    }
    SdlMixerAudio mixer(true, &source);
    ASSERT_TRUE(mixer.isOpen());
    Audio::instance().setBackend(&mixer);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(Audio::instance().playEffect("short-btn_click.mp3"), 0u);
        Audio::instance().playMusic("short-glimmer_loft.mp3", false);
        EXPECT_TRUE(mixer.isMusicPlaying());
        Audio::instance().stopMusic();
    }
    Audio::instance().setBackend(nullptr);
    for (const char* name : {"short-btn_click.mp3", "short-glimmer_loft.mp3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(log.sink.count(name), 1u) << ::testing::PrintToString(log.sink.lines);
    }
    // One line for each of the two files, after three plays of both.
    EXPECT_EQ(log.sink.count("is damaged: cut short inside frame"), 2u) << ::testing::PrintToString(log.sink.lines);
}

TEST_F(SdlFilesTest, APictureIsOpenedOnceAndASoundOnlyUntilItIsLoaded) {
    copyArt("default_title.png", "title.png");
    copyArt("btn_click.mp3", "click.mp3");
    SdlMixerAudio mixer(true, &source);
    ASSERT_TRUE(mixer.isOpen());
    Audio::instance().setBackend(&mixer);
    // Only opens from here on are counted.
    source.opened.clear();
    EXPECT_TRUE(stage().textures().add("title.png")->valid());
    for (int i = 0; i < 10; ++i) EXPECT_NE(Audio::instance().playEffect("click.mp3"), 0u);
    Audio::instance().setBackend(nullptr);
    auto opens = [&](const char* name) {
        return std::count(source.opened.begin(), source.opened.end(), (dir / name).string());
    };
    EXPECT_EQ(opens("title.png"), 1);
    EXPECT_EQ(opens("click.mp3"), 2);  // found once, read once; nine more clicks open nothing
}

TEST_F(SdlFilesTest, WhatStandsInPlaceOfAFileIsNamed) {
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0644), 0);
    fs::create_directories(dir / "folder.png");
    // Each link names the other, relative to their own folder, so following either never reaches a
    // file. The first can be made before its target exists.
    fs::create_directory_symlink("loop-b.png", dir / "loop-a.png");
    fs::create_directory_symlink("loop-a.png", dir / "loop-b.png");
    const struct Case {
        const char* name;
        const char* named;
    } cases[] = {
        {"pipe.png", "a FIFO, not a file"},
        {"folder.png", "a folder, not a file"},
        {"loop-a.png", "a symlink loop, not a file"},
        {"none.png", "file not found"},
    };
    // Reading, resolving and loading as a texture must all give the same reason, as in "'pipe.png'
    // could not be loaded: a FIFO, not a file".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes;
        std::string why;
        EXPECT_FALSE(Files::instance().read(c.name, bytes, &why));
        EXPECT_EQ(why, c.named);
        EXPECT_EQ(Files::instance().resolve(c.name, &why), "");
        EXPECT_EQ(why, c.named);
        EXPECT_FALSE(stage().textures().add(c.name)->valid());
        EXPECT_TRUE(log.sink.contains(std::string("'") + c.name + "' could not be loaded: " + c.named));
    }
}

}  // namespace
