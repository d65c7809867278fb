// The desktop's activity: lookups that would fail under JNI report not found; a save copies a
// complete JPEG into the pictures folder under a name of its own, whole or not at all, on the save
// worker behind the picture's write, and reports once on the game thread at the next frame; links and shares reach the desktop's opener only in a window, as plain arguments.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "DesktopActivity.h"
#include "Host.h"
#include "Launch.h"
#include "NativeInterface.h"
#include "port/recording/recording_bridge.h"
#include "support/FaultyDisk.h"
#include "support/FixtureFiles.h"
#include "support/StageFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const char* kActivity = "com/vmo/glimmerloft/AppActivity";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> smallJpeg() {
    std::vector<unsigned char> bytes;
    std::string error;
    EXPECT_TRUE(encodeJpeg(testing_support::solidImage(24, 16, Color4B(200, 40, 90, 255)), 90, bytes, &error))
        << error;
    return bytes;
}

// Sets an environment variable for the life of a scope (null: unset).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

// Writes an executable shell script (the stand-in for a desktop tool).
void writeTool(const fs::path& path, const std::string& body) {
    testing_support::writeText(path.string(), "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
}

class DesktopActivityTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(GLIMMER_TEST_TMP) / ("activity-" + std::string(info->name()));
        fs::remove_all(root);
        writable = root / "data";
        pictures = root / "Pictures";
        fs::create_directories(writable);
        savedWritable = Files::instance().writableDirectory();
        Files::instance().setWritableDirectory(writable.string());
        activity.setPicturesDirectory(pictures.string());
        activity.setImageReport([this](bool ok) { reports.push_back(ok); });
        activity.setLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        setBridgePort(&bridge);
    }
    void TearDown() override {
        setBridgePort(nullptr);
        Files::instance().setWritableDirectory(savedWritable);
        StageFixture::TearDown();
    }
    bool save() { return callStaticVoid(kActivity, "saveImageToLibrary", "()V", {}); }
    void writePicture(const std::vector<unsigned char>& bytes) {
        std::ofstream(writable / "my_image.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<fs::path> copies() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(pictures / "glimmerloft", ec)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root, writable, pictures;
    std::string savedWritable;
    host::DesktopActivity activity;
    RecordingBridge bridge{&activity};
    std::vector<bool> reports;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(DesktopActivityTest, CallsAJniLookupWouldNotFindReportNotFound) {
    struct Case {
        const char* cls;
        const char* method;
        const char* sig;
        std::vector<BridgeArg> args;
    };
    const Case cases[] = {
        {"com/vmo/glimmerloft/Other", "OpenURL", "(Ljava/lang/String;)V", {BridgeArg::string("x")}},
        {kActivity, "openURL", "(Ljava/lang/String;)V", {BridgeArg::string("x")}},
        {kActivity, "OpenURL", "()V", {}},
        {kActivity, "saveImageToLibrary", "(Ljava/lang/String;)V", {BridgeArg::string("x")}},
        {kActivity, "OpenShareActivityWithScore", "(F)V", {BridgeArg::int64(0)}},
        // Found, but the arguments do not fit the signature: refused rather than passed on.
        {kActivity, "OpenURL", "(Ljava/lang/String;)V", {BridgeArg::int64(3)}},
        {kActivity, "OpenShareActivityWithScore", "(J)V", {}},
    };
    writePicture(smallJpeg());
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " " + k.method + " " + k.sig);
        const size_t before = log.sink.lines.size();
        EXPECT_FALSE(callStaticVoid(k.cls, k.method, k.sig, k.args));
        EXPECT_FALSE(bridge.calls.back().found);
        EXPECT_EQ(log.sink.lines.size(), before + 1);
    }
    frames(1);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(fs::exists(pictures));
    EXPECT_TRUE(launched.empty());
}

TEST_F(DesktopActivityTest, EverySaveIsANewCopyAndEarlierFilesAreNeverTouched) {
    // A copy left by an earlier run (or another program) holds the first name.
    fs::create_directories(pictures / "glimmerloft");
    testing_support::writeText((pictures / "glimmerloft" / "glimmerloft_1.jpg").string(), "someone else's");
    const std::vector<unsigned char> first = smallJpeg();
    writePicture(first);
    ASSERT_TRUE(save());
    EXPECT_TRUE(reports.empty());  // never inside the call
    frames(1);
    ASSERT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(fs::path(activity.lastGalleryFile()).parent_path(), pictures / "glimmerloft");

    std::vector<unsigned char> second = first;
    second.insert(second.end() - 2, {0xFF, 0xFE, 0x00, 0x04, 'h', 'i'});  // a comment: another valid JPEG
    writePicture(second);
    ASSERT_TRUE(save());
    frames(1);
    EXPECT_EQ(reports, (std::vector<bool>{true, true}));

    const std::vector<fs::path> all = copies();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(slurp(pictures / "glimmerloft" / "glimmerloft_1.jpg"), "someone else's");
    std::vector<std::string> contents;
    for (const fs::path& p : all)
        if (p.filename() != "glimmerloft_1.jpg") contents.push_back(slurp(p));
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0], std::string(first.begin(), first.end()));
    EXPECT_EQ(contents[1], std::string(second.begin(), second.end()));
}

TEST_F(DesktopActivityTest, AFailedSaveReportsFalseOnceAndLeavesNoCopy) {
    const std::vector<unsigned char> jpeg = smallJpeg();
    const struct Case {
        const char* what;
        std::vector<unsigned char> picture;  // empty: no file at all
        bool blockPictures;                  // a file stands where the pictures folder would be
    } cases[] = {
        {"missing picture", {}, false},
        {"truncated picture", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)), false},
        {"not a JPEG", {'h', 'e', 'l', 'l', 'o'}, false},
        {"unwritable pictures folder", jpeg, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(pictures);
        fs::remove(writable / "my_image.jpg");
        if (!c.picture.empty()) writePicture(c.picture);
        if (c.blockPictures) testing_support::writeText(pictures.string(), "a file, not a folder");
        reports.clear();
        ASSERT_TRUE(save());  // the method exists; the copy fails inside it
        frames(2);
        EXPECT_EQ(reports, std::vector<bool>{false});
        EXPECT_TRUE(copies().empty());
        EXPECT_EQ(activity.lastGalleryFile(), "");
    }
    EXPECT_EQ(log.sink.count("gallery copy of my_image.jpg failed"), std::size(cases));
}

TEST_F(DesktopActivityTest, AFolderWithoutHardLinksStillTakesEveryCopyUnderAFreeName) {
    // FAT and exFAT (a memory card, a USB stick) have no hard links; some folders refuse the
    // rename that never replaces as well. Whatever way a copy gets its name, the file someone else
    // holds under the first name stays as it was, and nothing hidden is left behind.
    using testing_support::FaultyDisk;
    const std::vector<unsigned char> first = smallJpeg();
    std::vector<unsigned char> second = first;
    second.insert(second.end() - 2, {0xFF, 0xFE, 0x00, 0x04, 'h', 'i'});
    const struct Case {
        const char* what;
        int refused;
        int error;
    } cases[] = {
        {"no hard links", FaultyDisk::Link, EPERM},
        {"no hard links, no rename without replacing", FaultyDisk::Link | FaultyDisk::RenameNoReplace, EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::DesktopActivity fresh;
        fresh.setPicturesDirectory(pictures.string());
        fresh.setImageReport([this](bool ok) { reports.push_back(ok); });
        bridge.setBehind(&fresh);
        reports.clear();
        fs::remove_all(pictures);
        fs::create_directories(pictures / "glimmerloft");
        testing_support::writeText((pictures / "glimmerloft" / "glimmerloft_1.jpg").string(), "someone else's");
        FaultyDisk disk(c.refused, c.error);
        testing_support::ScopedWriteCalls calls(&disk);
        for (const std::vector<unsigned char>& picture : {first, second}) {
            writePicture(picture);
            ASSERT_TRUE(save());
            frames(1);
        }
        EXPECT_EQ(reports, (std::vector<bool>{true, true}));
        std::vector<std::string> names;
        for (const fs::path& p : copies()) names.push_back(p.filename().string());
        EXPECT_EQ(names, (std::vector<std::string>{"glimmerloft_1.jpg", "glimmerloft_2.jpg", "glimmerloft_3.jpg"}));
        EXPECT_EQ(slurp(pictures / "glimmerloft" / "glimmerloft_1.jpg"), "someone else's");
        EXPECT_EQ(slurp(pictures / "glimmerloft" / "glimmerloft_2.jpg"), std::string(first.begin(), first.end()));
        EXPECT_EQ(slurp(pictures / "glimmerloft" / "glimmerloft_3.jpg"), std::string(second.begin(), second.end()));
    }
    bridge.setBehind(&activity);
}

TEST_F(DesktopActivityTest, ACopyThatCanGetNoNameLeavesNothingBehind) {
    using testing_support::FaultyDisk;
    const std::vector<unsigned char> jpeg = smallJpeg();
    const struct Case {
        const char* what;
        FaultyDisk disk;
        const char* logged;
    } cases[] = {
        {"every way to a name refused",
         FaultyDisk(FaultyDisk::Link | FaultyDisk::RenameNoReplace | FaultyDisk::CreateNew, EIO), "cannot create"},
        // The temporary takes the whole picture; the name created for it takes none.
        {"a disk that fills while the name is written",
         FaultyDisk(FaultyDisk::Link | FaultyDisk::RenameNoReplace | FaultyDisk::Write, ENOSPC, jpeg.size()),
         "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(pictures);
        reports.clear();
        writePicture(jpeg);
        FaultyDisk disk = c.disk;
        testing_support::ScopedWriteCalls calls(&disk);
        ASSERT_TRUE(save());
        frames(1);
        EXPECT_EQ(reports, std::vector<bool>{false});
        EXPECT_TRUE(copies().empty()) << "neither a hidden temporary nor a part of a copy";
        EXPECT_TRUE(log.sink.contains(c.logged));
        EXPECT_TRUE(log.sink.contains("cannot link"));
    }
}

// A whole JPEG of about 60 kB: a large comment segment right after the start marker.
std::vector<unsigned char> largeJpeg() {
    std::vector<unsigned char> big = smallJpeg();
    big.insert(big.begin() + 2, 2, 0);
    big[2] = 0xFF;
    big[3] = 0xFE;
    std::vector<unsigned char> comment(60000, 'x');
    comment[0] = 0xEA;  // length 0xEA60: the two length bytes and 59998 more
    comment[1] = 0x60;
    big.insert(big.begin() + 4, comment.begin(), comment.end());
    EXPECT_TRUE(host::isCompleteJpeg(big));
    return big;
}

// Limits the size of any file this process writes to 4 kB for the life of a scope; `kill`
// chooses whether going past it kills the process (as SIGXFSZ does by default) or fails the write.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(bool kill) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = signal(SIGXFSZ, kill ? SIG_DFL : SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, handler_);
    }

private:
    rlimit saved_{};
    void (*handler_)(int);
};

TEST_F(DesktopActivityTest, AWriteCutShortRemovesTheHalfCopy) {
    writePicture(largeJpeg());
    bool found = false;
    {
        ScopedFileSizeLimit limit(false);  // the write stops part way, as on a full disk
        found = save();
        RenderTarget::finishSaves();  // the copy is made on the save worker
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(log.sink.contains("cannot write"));
}

TEST_F(DesktopActivityTest, ARunKilledDuringTheCopyLeavesNoPictureUnderACopyName) {
    const std::vector<unsigned char> picture = largeJpeg();
    writePicture(picture);
    // The child makes the copy on a worker thread of its own, which a forked child lacks.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScopedFileSizeLimit limit(true);
            save();
            RenderTarget::finishSaves();
        },
        testing::KilledBySignal(SIGXFSZ), "");
    GTEST_FLAG_SET(death_test_style, style);
    for (const fs::path& p : copies()) EXPECT_EQ(p.filename().string()[0], '.') << p;  // only hidden leftovers

    // The next save takes the first name, whole.
    ASSERT_TRUE(save());
    frames(1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(activity.lastGalleryFile(), (pictures / "glimmerloft" / "glimmerloft_1.jpg").string());
    EXPECT_EQ(slurp(activity.lastGalleryFile()), std::string(picture.begin(), picture.end()));
}

TEST_F(DesktopActivityTest, TheFirstCopyOfARunRemovesTheHiddenHalfCopiesAKilledRunLeft) {
    const fs::path gallery = pictures / "glimmerloft";
    fs::create_directories(gallery);
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {".incoming-k1lLed", ".incoming-2ndOne", ".hidden-notes"}) {
        testing_support::writeText((gallery / name).string(), "half a picture");
        fs::last_write_time(gallery / name, earlier);
    }
    writePicture(smallJpeg());
    ASSERT_TRUE(save());
    frames(1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(copies(), (std::vector<fs::path>{gallery / ".hidden-notes", gallery / "glimmerloft_1.jpg"}));
    EXPECT_EQ(log.sink.count("left half written by an earlier run"), 2u);
}

TEST(JpegCompleteness, EveryCutOfAWholeJpegFails) {
    std::vector<unsigned char> jpeg;
    std::string error;
    ASSERT_TRUE(encodeJpeg(testing_support::solidImage(40, 30, Color4B(10, 200, 30, 255)), 80, jpeg, &error));
    EXPECT_TRUE(host::isCompleteJpeg(jpeg));
    for (size_t n = 0; n < jpeg.size(); ++n)
        EXPECT_FALSE(host::isCompleteJpeg(std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + long(n))))
            << "cut at " << n << " of " << jpeg.size();
    // Bytes after the end marker do not make a whole picture less whole.
    std::vector<unsigned char> padded = jpeg;
    padded.push_back(0);
    EXPECT_TRUE(host::isCompleteJpeg(padded));
    // A PNG signature, or the end marker with no picture before it, is not a JPEG.
    EXPECT_FALSE(host::isCompleteJpeg({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    EXPECT_FALSE(host::isCompleteJpeg({0xFF, 0xD8, 0xFF, 0xD9}));
}

// The real write calls; the first write can be held until let go, and the thread of every
// hard link (what gives a gallery copy its name) is noted.
class HoldingDisk : public WriteCalls {
public:
    long write(int fd, const void* data, size_t size) override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!heldOnce_) {
            heldOnce_ = held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !held_; });
        }
        lock.unlock();
        return WriteCalls::write(fd, data, size);
    }
    int link(const std::string& from, const std::string& to) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            linkThreads.push_back(std::this_thread::get_id());
        }
        return WriteCalls::link(from, to);
    }
    void waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void letGo() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        heldOnce_ = true;
        changed_.notify_all();
    }
    std::vector<std::thread::id> linkThreads;  // read once the worker is idle

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, heldOnce_ = false;
};

TEST_F(DesktopActivityTest, TheCopyWaitsBehindThePicturesWriteOffTheGameThread) {
    // An older, broken picture is on disk while the new one is still being written.
    writePicture({'o', 'l', 'd'});
    HoldingDisk disk;
    testing_support::ScopedWriteCalls calls(&disk);
    RefPtr<RenderTarget> target(RenderTarget::create(24, 16));
    bool written = false;
    target->saveJpeg("my_image.jpg", whileTestRuns([&](RenderTarget*, const std::string&, bool ok) { written = ok; }));
    frames(1);  // read; the worker now holds the write
    disk.waitUntilHeld();
    std::vector<std::thread::id> reportThreads;
    activity.setImageReport(whileTestRuns([&](bool ok) {
        reports.push_back(ok);
        reportThreads.push_back(std::this_thread::get_id());
    }));
    ASSERT_TRUE(save());
    EXPECT_TRUE(reports.empty());
    disk.letGo();
    RenderTarget::finishSaves();

    EXPECT_TRUE(written);
    ASSERT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(reportThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
    ASSERT_EQ(disk.linkThreads.size(), 1u);
    EXPECT_NE(disk.linkThreads[0], std::this_thread::get_id());
    // The copy is the new picture, whole.
    const std::string copy = slurp(activity.lastGalleryFile());
    EXPECT_EQ(copy, slurp(writable / "my_image.jpg"));
    EXPECT_TRUE(host::isCompleteJpeg(std::vector<unsigned char>(copy.begin(), copy.end())));
}

TEST_F(DesktopActivityTest, ReportTheOutcomeEvenWhenTheActivityIsGone) {
    writePicture(smallJpeg());
    {
        host::DesktopActivity shortLived;
        shortLived.setPicturesDirectory(pictures.string());
        shortLived.setImageReport([this](bool ok) { reports.push_back(ok); });
        ASSERT_TRUE(shortLived.callStaticVoid(kActivity, "saveImageToLibrary", "()V", {}));
    }
    frames(1);
    EXPECT_EQ(reports, std::vector<bool>{true});
}

TEST_F(DesktopActivityTest, OnlyWebLinksInAWindowReachTheOpener) {
    host::DesktopActivity windowed(true);
    windowed.setLauncher([this](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    bridge.setBehind(&windowed);
    const struct {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://store.example/search?q=pub:Test&x=\"a b\";$(touch pwned)", true},
        {"HTTP://example.test/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        ASSERT_TRUE(callStaticVoid(kActivity, "OpenURL", "(Ljava/lang/String;)V", {BridgeArg::string(c.url)}));
        if (c.opened)
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
        else
            EXPECT_TRUE(launched.empty());
    }
    // Headless, the link is only logged, on one line.
    bridge.setBehind(&activity);
    launched.clear();
    ASSERT_TRUE(callStaticVoid(kActivity, "OpenURL", "(Ljava/lang/String;)V",
                               {BridgeArg::string("https://example.test/a\nb")}));
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(log.sink.contains("headless; not opening https://example.test/a\\nb"));
}

TEST_F(DesktopActivityTest, ShareShowsThePictureInAWindowAndNeverCopies) {
    writePicture(smallJpeg());
    ASSERT_TRUE(callStaticVoid(kActivity, "OpenShareActivityWithScore", "(J)V", {BridgeArg::int64(0)}));
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(log.sink.contains("no share dialog for " + (writable / "my_image.jpg").string() + " (score 0)"));

    host::DesktopActivity windowed(true);
    windowed.setLauncher([this](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    bridge.setBehind(&windowed);
    ASSERT_TRUE(callStaticVoid(kActivity, "OpenShareActivityWithScore", "(J)V", {BridgeArg::int64(0)}));
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", (writable / "my_image.jpg").string()}}));
    frames(1);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(fs::exists(pictures));
}

TEST_F(DesktopActivityTest, TheOpenerGetsTheLinkAsOneArgumentWithNoShell) {
    // A stand-in opener on PATH writes down the arguments it was given.
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    const fs::path record = root / "opened.txt";
    writeTool(bin / "xdg-open", "printf '%s\\n' \"$#\" \"$@\" > \"$OPENED\".part && mv \"$OPENED\".part \"$OPENED\"\n");
    ScopedEnv path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
    ScopedEnv opened("OPENED", record.c_str());
    const fs::path pwned = root / "pwned";
    const std::string url = "https://example.test/?q=a b;touch " + pwned.string() + " `touch " + pwned.string() +
                            "` $(touch " + pwned.string() + ")";

    host::DesktopActivity windowed(true);  // the real launcher
    bridge.setBehind(&windowed);
    ASSERT_TRUE(callStaticVoid(kActivity, "OpenURL", "(Ljava/lang/String;)V", {BridgeArg::string(url)}));
    // The opener runs on its own; give it a moment to write its note.
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(slurp(record), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(pwned));

    std::string why;
    EXPECT_FALSE(host::startDetached({"no-such-opener-anywhere"}, &why));
    EXPECT_NE(why.find("not on PATH"), std::string::npos);
}

TEST(DesktopActivityInTheHost, AHeadlessSaveLandsInThePicturesFolderGivenAndIsReported) {
    const fs::path root = fs::path(GLIMMER_TEST_TMP) / "host-save";
    fs::remove_all(root);
    host::Options options;
    std::string error;
    ASSERT_TRUE(host::parseOptions({"--headless", "--data-dir", (root / "data").string(), "--pictures-dir",
                                    (root / "pics").string()},
                                   false, options, error));
    std::ostringstream out, err;
    host::Host running(options, out, err);
    ASSERT_TRUE(running.start(error)) << error;
    ScopedLogCapture log;
    std::vector<unsigned char> jpeg = smallJpeg();
    std::ofstream(root / "data" / "my_image.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    NativeInterface::SaveImageToGallery();
    NativeInterface::OpenURL("https://example.test/");  // headless: logged, never opened
    running.frame();
    running.frame();
    std::vector<fs::path> copies;
    for (const auto& e : fs::directory_iterator(root / "pics" / "glimmerloft")) copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(slurp(copies[0]), std::string(jpeg.begin(), jpeg.end()));
    EXPECT_EQ(log.sink.count("nativeImageDownloaded : flag : 1"), 1u);
    EXPECT_TRUE(log.sink.contains("MessageBox: [Image Downloaded...]"));
    EXPECT_TRUE(log.sink.contains("headless; not opening https://example.test/"));
}

TEST(UserPictures, TheDesktopsOwnFolderIsFoundInOrder) {
    const fs::path root = fs::path(GLIMMER_TEST_TMP) / "user-pictures";
    fs::remove_all(root);
    const fs::path withTool = root / "with-tool", homeTool = root / "home-tool", none = root / "none";
    for (const fs::path& d : {withTool, homeTool, none}) fs::create_directories(d);
    writeTool(withTool / "xdg-user-dir", "[ \"$1\" = PICTURES ] && echo /srv/shared/Bilder\n");
    writeTool(homeTool / "xdg-user-dir", "echo \"$HOME\"\n");  // what it says when nothing is set
    const struct {
        const char* xdg;
        const fs::path* path;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/media/pics", &withTool, "/home/u", "/media/pics"},
        {nullptr, &withTool, "/home/u", "/srv/shared/Bilder"},
        {"", &withTool, "/home/u", "/srv/shared/Bilder"},
        {nullptr, &homeTool, "/home/u", "/home/u/Pictures"},
        {nullptr, &none, "/home/u", "/home/u/Pictures"},
        {nullptr, &none, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnv xdg("XDG_PICTURES_DIR", c.xdg);
        ScopedEnv path("PATH", c.path->c_str());
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(host::userPicturesDirectory(), c.expected);
    }
}

}  // namespace
