// Writes that fail: a disk that fills up or refuses files, acted out through the write calls of
// the file layer, and paths that hold something other than a file. Nothing half-written is left
// under a final name, what stood at the path stays as it was, and a picture save still calls back. (A data folder that cannot exist is in
// tests/gl/RenderTargetGlTest.cpp.)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "support/FaultyDisk.h"
#include "support/StageFixture.h"

using namespace engine;
namespace fs = std::filesystem;
using testing_support::FaultyDisk;
using testing_support::ScopedWriteCalls;

namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> entriesOf(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string freshDir(const std::string& name) {
    std::string dir = std::string(GLIMMER_TEST_TMP) + "/failing_write/" + name + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(FailingWrite, EveryFailingStepKeepsTheEarlierFileAndLeavesNothingElse) {
    struct Case {
        const char* what;
        FaultyDisk disk;
        int reportedError;
    };
    const Case cases[] = {
        {"a folder that refuses new files", FaultyDisk(FaultyDisk::Create, EACCES), EACCES},
        {"a disk that fills after 3 bytes", FaultyDisk(FaultyDisk::Write, ENOSPC, 3), ENOSPC},
        {"a disk that takes nothing, without an error", FaultyDisk(FaultyDisk::Write, 0), ENOSPC},
        {"a write error surfacing at close", FaultyDisk(FaultyDisk::Close, EIO), EIO},
        {"a rename that fails", FaultyDisk(FaultyDisk::Rename, EXDEV), EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = freshDir("steps");
        const std::string path = dir + "picture.jpg";
        std::string error;
        ASSERT_TRUE(writeFileAtomically(path, "earlier", 7, &error)) << error;

        FaultyDisk disk = c.disk;
        ScopedWriteCalls faulty(&disk);
        const std::string next = "the new picture, longer than what the disk takes";
        EXPECT_FALSE(writeFileAtomically(path, next.data(), next.size(), &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(c.reportedError)), std::string::npos) << error;
        EXPECT_EQ(contentsOf(path), "earlier");
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"picture.jpg"});
    }
}

// What lstat says stands at a path (0 when nothing does).
mode_t kindAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Expects a refused write at `path` that names it and leaves `dir` with only `entries`.
void expectRefused(const std::string& dir, const std::string& path, const std::vector<std::string>& entries) {
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, "new", 3, &error));
    EXPECT_NE(error.find(path + " is not a regular file"), std::string::npos) << error;
    EXPECT_EQ(entriesOf(dir), entries);
}

TEST(FailingWrite, WhatIsNotARegularFileIsNeverReplaced) {
    const std::string dir = freshDir("not_files");
    const std::string target = dir + "target.png";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, "kept", 4, &error)) << error;
    ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("target.png", (dir + "link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere.png", (dir + "dangling").c_str()), 0);
    fs::create_directory(dir + "folder");
    const std::vector<std::string> all = {"dangling", "fifo", "folder", "link", "target.png"};

    const struct {
        const char* name;
        mode_t kind;
    } cases[] = {{"fifo", S_IFIFO}, {"link", S_IFLNK}, {"dangling", S_IFLNK}, {"folder", S_IFDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(dir, dir + c.name, all);
        EXPECT_EQ(kindAt(dir + c.name), c.kind);
    }
    EXPECT_EQ(contentsOf(target), "kept");
    EXPECT_EQ(fs::read_symlink(dir + "link"), "target.png");
    // A regular file and a free name are still written.
    ASSERT_TRUE(writeFileAtomically(target, "replaced", 8, &error)) << error;
    ASSERT_TRUE(writeFileAtomically(dir + "new.png", "new", 3, &error)) << error;
    EXPECT_EQ(contentsOf(target), "replaced");
    EXPECT_EQ(kindAt(dir + "new.png"), mode_t(S_IFREG));
}

// The real write calls, except that while the new bytes are written something else is put
// where the file is to go.
class SwappingDisk : public WriteCalls {
public:
    explicit SwappingDisk(std::function<void()> swap) : swap_(std::move(swap)) {}
    int createTemporary(std::string& pattern) override {
        swap_();
        return WriteCalls::createTemporary(pattern);
    }

private:
    std::function<void()> swap_;
};

TEST(FailingWrite, WhatTakesThePathWhileTheBytesAreWrittenIsNeverReplaced) {
    const std::string dir = freshDir("swapped");
    const std::string path = dir + "picture.jpg";
    const struct Case {
        const char* what;
        bool fileBefore;
        std::function<void()> swap;
        mode_t kind;
    } cases[] = {
        {"a FIFO in place of the file", true, [&] { fs::remove(path); ::mkfifo(path.c_str(), 0644); }, S_IFIFO},
        {"a symlink in place of the file", true, [&] { fs::remove(path); fs::create_symlink("elsewhere", path); },
         S_IFLNK},
        {"a folder on the free name", false, [&] { fs::create_directory(path); }, S_IFDIR},
        {"a FIFO on the free name", false, [&] { ::mkfifo(path.c_str(), 0644); }, S_IFIFO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string error;
        if (c.fileBefore) {
            ASSERT_TRUE(writeFileAtomically(path, "earlier", 7, &error)) << error;
        }
        SwappingDisk disk(c.swap);
        EXPECT_FALSE(writeFileAtomically(path, "new", 3, &error, &disk));
        EXPECT_NE(error.find(path + " is not a regular file"), std::string::npos) << error;
        EXPECT_EQ(kindAt(path), c.kind);
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"picture.jpg"});
    }
    // Taken by a regular file meanwhile (another writer): that one is replaced, as any file is.
    fs::remove_all(dir);
    fs::create_directories(dir);
    SwappingDisk writer([&] { std::ofstream(path) << "another writer's"; });
    std::string error;
    EXPECT_TRUE(writeFileAtomically(path, "new", 3, &error, &writer)) << error;
    EXPECT_EQ(contentsOf(path), "new");
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"picture.jpg"});
}

TEST(LeftoverTemporaries, OnlyTheWritesOwnOldTemporariesGo) {
    const std::string dir = freshDir("leftovers");
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"my_image.jpg.tmp-AbC123", true},
        {".incoming-xY9zQ1", true},
        {"my_image.jpg", false},               // the picture itself
        {"other.jpg.tmp-AbC123", false},       // not written here by the game
        {"my_image.jpg.tmp-AbC12", false},     // not what mkstemp makes
        {"my_image.jpg.tmp-AbC12!", false},
        {"notes.incoming-abcdef", false},
    };
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    for (const auto& c : cases) {
        std::ofstream(dir + c.name) << "x";
        fs::last_write_time(dir + c.name, old);
    }
    std::ofstream(dir + "my_image.jpg.tmp-Fresh1") << "being written";  // maybe by another copy of the game
    fs::create_directory(dir + ".incoming-folder");
    fs::create_directory(dir + ".incoming-Dir123");
    fs::create_symlink("my_image.jpg", dir + ".incoming-Link12");
    ScopedLogCapture log;
    EXPECT_EQ(removeLeftoverTemporaries(dir, {"my_image.jpg"}), 2u);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir + c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(dir + "my_image.jpg.tmp-Fresh1"));
    EXPECT_TRUE(fs::is_directory(dir + ".incoming-Dir123"));
    EXPECT_TRUE(fs::is_symlink(dir + ".incoming-Link12"));
    EXPECT_EQ(contentsOf(dir + "my_image.jpg"), "x");  // the link's target too
    EXPECT_TRUE(log.sink.contains("removed " + dir + ".incoming-xY9zQ1, left half written by an earlier run"));
    EXPECT_EQ(removeLeftoverTemporaries(dir + "no-such-folder", {"my_image.jpg"}), 0u);
}

TEST(FailingWrite, ADeviceNodeIsNeverReplaced) {
    const std::string dir = freshDir("device");
    // A private copy of the null device: making one needs the right to create device nodes.
    if (::mknod((dir + "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot create a device node here: " << std::strerror(errno);
    expectRefused(dir, dir + "null", {"null"});
    EXPECT_EQ(kindAt(dir + "null"), mode_t(S_IFCHR));
}

class FailingSaveTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        scene = Scene::create();
        stage().runScene(scene);
    }
    // Saves a small picture as `name` and plays the frames that draw, read and write it; returns
    // what the completion callback was given: the path, and whether the save worked.
    std::vector<std::pair<std::string, bool>> save(const std::string& name) {
        // Shared with the callback, which may come after this returns.
        auto calls = std::make_shared<std::vector<std::pair<std::string, bool>>>();
        RenderTarget* target = RenderTarget::create(32, 24);
        target->begin();
        target->visit(scene);
        target->end();
        target->saveJpeg(name, [calls](RenderTarget*, const std::string& path, bool saved) {
            calls->emplace_back(path, saved);
        });
        frames(1 + RenderTarget::kSaveDeliveryFrames);
        return *calls;
    }
    Scene* scene = nullptr;
};

TEST_F(FailingSaveTest, AFullDiskStillCallsBackAndKeepsTheEarlierPicture) {
    const std::string dir = freshDir("full_disk");
    Files::instance().setWritableDirectory(dir);
    using Calls = std::vector<std::pair<std::string, bool>>;
    ASSERT_EQ(save("my_image.jpg"), (Calls{{dir + "my_image.jpg", true}}));
    const std::string earlier = contentsOf(dir + "my_image.jpg");
    ASSERT_GT(earlier.size(), 100u);

    FaultyDisk disk(FaultyDisk::Write, ENOSPC, 100);
    ScopedWriteCalls faulty(&disk);
    EXPECT_EQ(save("my_image.jpg"), (Calls{{dir + "my_image.jpg", false}}));
    EXPECT_EQ(contentsOf(dir + "my_image.jpg"), earlier);
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"my_image.jpg"});
    EXPECT_EQ(log.sink.count("could not save '" + dir + "my_image.jpg'"), 1u);
}

}  // namespace
