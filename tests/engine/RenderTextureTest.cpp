// Render targets on the recording backend: the whole save flow gives a real JPEG, drawing keeps
// the visibility of the visit, the callback tells success from failure, the target lives until
// its callback (also when the caller's reference is dropped there) and is freed after, saves
// complete in order, and bad input is logged. Writing happens on the save worker: its callbacks
// come back on the game thread in order, a save while the last one is still being written keeps
// both pictures, and the stage's shutdown waits for a write under way.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "support/FaultyDisk.h"
#include "support/StageFixture.h"
#include "support/Watchdog.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The frame that draws and reads a save, then the frames its writing is given.
constexpr int kSaveFrames = 1 + RenderTarget::kSaveDeliveryFrames;

class RenderTextureTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        dir = std::string(GLIMMER_TEST_TMP) + "/rt_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::remove_all(dir);
        fs::create_directories(dir);
        Files::instance().setWritableDirectory(dir);
        scene = Scene::create();
        stage().runScene(scene);
    }
    // A coloured square (the recording backend fills quads with their colour).
    Sprite* square(Color3B c, float x, float y, float side) {
        Image img;
        img.width = img.height = 2;
        img.pixels.assign(16, 255);
        Sprite* s = Sprite::createWithTexture(Texture::createFromImage(img, "white"));
        s->setAnchorPoint(Vec2(0, 0));
        s->setScale(side / 2);
        s->setPosition(x, y);
        s->setColor(c);
        scene->addChild(s);
        return s;
    }
    static const uint8_t* px(const Image& img, int x, int yFromBottom) {
        return &img.pixels[(size_t(img.height - 1 - yFromBottom) * img.width + x) * 4];
    }
    std::string dir;
    Scene* scene = nullptr;
};

TEST_F(RenderTextureTest, SaveWritesAJpegOfTheTargetSizeWithWhatWasVisibleAtTheVisit) {
    Sprite* shown = square(Color3B(255, 0, 0), 0, 900, 100);   // top left, hidden after the visit
    Sprite* hidden = square(Color3B(0, 0, 255), 600, 0, 100);  // bottom right, shown after the visit
    hidden->setVisible(false);
    RenderTarget* t = RenderTarget::create(768, 1024);
    ASSERT_TRUE(t);
    t->begin();
    t->visit(scene);
    t->end();
    shown->setVisible(false);
    hidden->setVisible(true);

    std::vector<std::string> paths;
    t->saveJpeg("my_image.jpg", whileTestRuns([&](RenderTarget* target, const std::string& full, bool saved) {
        EXPECT_EQ(target, t);
        EXPECT_TRUE(saved);
        paths.push_back(full);
    }));
    stage().advance(1.0f / 60);
    stage().render();
    // Read after the drawn frame; the callback comes at its fixed frame, however fast the write was.
    frames(RenderTarget::kSaveDeliveryFrames - 1);
    EXPECT_TRUE(paths.empty());
    frames(1);
    ASSERT_EQ(paths, std::vector<std::string>{dir + "my_image.jpg"});

    Image pic;
    std::string why;
    ASSERT_TRUE(loadImageFile(paths[0], pic, &why)) << why;
    EXPECT_EQ(pic.width, 768);
    EXPECT_EQ(pic.height, 1024);
    EXPECT_GT(px(pic, 50, 950)[0], 230);
    EXPECT_LT(px(pic, 50, 950)[2], 25);
    EXPECT_LT(px(pic, 650, 50)[2], 25);  // hidden at the visit: not in the picture
}

TEST_F(RenderTextureTest, ShutdownFinishesASaveAskedForWithNoFrameAfterIt) {
    // However far its drawing got, a save asked for in the last frame is drawn, written whole and
    // called back while the scene is still there.
    const struct Case {
        const char* what;
        int drawingFrames;
        bool drawnBefore;  // the target's picture was drawn in an earlier frame; the save only reads it
        int framesBefore;  // frames run between the save and the shutdown
    } cases[] = {
        {"a read of a picture drawn earlier", 1, true, 0},
        {"drawing in one go", 1, false, 0},
        {"drawing spread, no band drawn", 6, false, 0},
        {"drawing spread, half the bands drawn", 6, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage().shutdown();
        fs::remove(dir + "last.jpg");
        scene = Scene::create();
        stage().runScene(scene);
        square(Color3B(255, 0, 0), 0, 0, 64);
        RefPtr<RenderTarget> t(RenderTarget::create(64, 64));
        t->setDrawingFrames(c.drawingFrames);
        t->begin(true);
        t->visit(scene);
        t->end();
        if (c.drawnBefore) frames(1);
        int calls = 0;
        bool saved = false, sceneThere = false;
        t->saveJpeg("last.jpg", whileTestRuns([&](RenderTarget*, const std::string&, bool ok) {
            ++calls;
            saved = ok;
            sceneThere = stage().runningScene() != nullptr;
        }));
        frames(c.framesBefore);
        EXPECT_EQ(calls, 0);
        stage().shutdown();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(saved);
        EXPECT_TRUE(sceneThere);
        Image pic;
        std::string why;
        if (!loadImageFile(dir + "last.jpg", pic, &why)) {
            ADD_FAILURE() << why;
            continue;
        }
        for (int y : {2, 32, 61}) {  // the bottom, middle and top bands
            EXPECT_GT(px(pic, 32, y)[0], 230) << "row " << y;
            EXPECT_LT(px(pic, 32, y)[2], 25) << "row " << y;
        }
    }
}

TEST_F(RenderTextureTest, ACallerReferenceDroppedInTheCallbackFreesTheTargetAfterIt) {
    // The caller keeps a reference over the frame and gives it up in its callback; the pool's
    // reference is gone by then. Nothing may be freed under the callback, nothing may be left.
    RenderTarget* t = RenderTarget::create(64, 32);
    t->retain();
    const TargetInfo info = t->info();
    t->begin();
    t->visit(scene);
    t->end();
    bool called = false;
    t->saveJpeg("a.jpg", whileTestRuns([&](RenderTarget* target, const std::string&, bool) {
        target->release();
        called = true;
        EXPECT_EQ(target->width(), 64);  // still alive after the release
    }));
    AutoreleasePool::instance().drain();
    frames(kSaveFrames);
    EXPECT_TRUE(called);
    Image img;
    EXPECT_FALSE(backend.readTarget(info, img));  // its backend surface went with it
}

TEST_F(RenderTextureTest, SavesOfOneTargetCompleteInOrder) {
    RenderTarget* t = RenderTarget::create(32, 32);
    t->retain();
    std::vector<int> order;
    t->saveJpeg("same.jpg", whileTestRuns([&](RenderTarget*, const std::string&, bool) { order.push_back(1); }));
    t->saveJpeg("same.jpg", whileTestRuns([&](RenderTarget*, const std::string&, bool) { order.push_back(2); }));
    frames(kSaveFrames);
    // The second write to the file waits for the first callback, then has its own frames.
    EXPECT_EQ(order, (std::vector<int>{1}));
    frames(RenderTarget::kSaveDeliveryFrames);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(fs::exists(dir + "same.jpg"));
    t->release();
}

TEST_F(RenderTextureTest, WithoutABackendTheSaveWritesABlankPictureOfTheSize) {
    stage().setBackend(nullptr);
    RenderTarget* t = RenderTarget::create(40, 30);
    ASSERT_TRUE(t);
    square(Color3B(255, 255, 255), 0, 0, 40);
    t->begin();
    t->visit(scene);
    t->end();
    std::string path;
    t->saveJpeg("blank.jpg", whileTestRuns([&](RenderTarget*, const std::string& full, bool) { path = full; }));
    frames(kSaveFrames);
    Image pic;
    std::string why;
    ASSERT_TRUE(loadImageFile(path, pic, &why)) << why;
    EXPECT_EQ(pic.width, 40);
    EXPECT_EQ(pic.height, 30);
    EXPECT_LT(px(pic, 10, 10)[0], 10);
}

TEST_F(RenderTextureTest, BadInputIsLoggedAndNeverCrashes) {
    for (auto wh : {std::pair<int, int>{0, 10}, {10, -1}, {100000, 10}}) {
        EXPECT_EQ(RenderTarget::create(wh.first, wh.second), nullptr);
        EXPECT_TRUE(log.sink.contains("RenderTarget::create: bad size"));
        log.sink.lines.clear();
    }
    RenderTarget* t = RenderTarget::create(8, 8);
    t->visit(scene);
    EXPECT_TRUE(log.sink.contains("outside begin/end"));
    t->end();
    EXPECT_TRUE(log.sink.contains("not recording"));
    t->begin();
    t->visit(nullptr);
    EXPECT_TRUE(log.sink.contains("node is null"));
    // Still recording at the save: it is ended first, and an empty name fails but calls back.
    int calls = 0;
    bool saved = true;
    t->saveJpeg("", whileTestRuns([&](RenderTarget*, const std::string&, bool ok) {
        ++calls;
        saved = ok;
    }));
    frames(kSaveFrames);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.sink.contains("no file name given"));
}

// The real write calls, noting the thread of each write; one write can be held until let go.
class HeldDisk : public WriteCalls {
public:
    long write(int fd, const void* data, size_t size) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            threads_.push_back(std::this_thread::get_id());
            if (holdNext_) {
                holdNext_ = false;
                held_ = true;
                changed_.notify_all();
                // A game thread that waits for this write would wait for ever: after a while the
                // write goes on by itself, and the test sees that it was not let go.
                if (!changed_.wait_for(lock, std::chrono::seconds(5), [this] { return !held_; })) {
                    held_ = false;
                    gaveUp_ = true;
                }
            }
        }
        return WriteCalls::write(fd, data, size);
    }
    void holdTheNextWrite() {
        std::lock_guard<std::mutex> lock(mutex_);
        holdNext_ = true;
    }
    void waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void letGo() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = holdNext_ = false;
        changed_.notify_all();
    }
    // True while a held write still waits to be let go.
    bool holding() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_;
    }
    bool gaveUp() {
        std::lock_guard<std::mutex> lock(mutex_);
        return gaveUp_;
    }
    std::vector<std::thread::id> writeThreads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holdNext_ = false, held_ = false, gaveUp_ = false;
    std::vector<std::thread::id> threads_;
};

class SaveWorkerTest : public RenderTextureTest {
protected:
    void SetUp() override {
        RenderTextureTest::SetUp();
        Files::instance().setWritableDirectory(dir);
        Files::instance().setWriteCalls(&disk);
    }
    void TearDown() override {
        // A failed check must not leave the worker held: the shutdown waits for it.
        disk.letGo();
        RenderTextureTest::TearDown();
        Files::instance().setWriteCalls(nullptr);
    }
    // Records the callback of save `n`: which one, its flag, the thread it ran on.
    RenderTarget::SaveCallback note(int n) {
        return [this, n](RenderTarget*, const std::string&, bool saved) {
            calls.push_back({n, saved, std::this_thread::get_id()});
        };
    }
    struct Call {
        int n;
        bool saved;
        std::thread::id thread;
    };
    testing_support::Watchdog watchdog{"a save worker test"};
    HeldDisk disk;
    std::vector<Call> calls;
};

TEST_F(SaveWorkerTest, CallbacksComeBackOnTheGameThreadInOrderWithTheirFlags) {
    RenderTarget* t = RenderTarget::create(32, 32);
    t->saveJpeg("a.jpg", note(1));
    t->saveJpeg("", note(2));  // fails before any writing, yet keeps its place
    t->saveJpeg("b.jpg", note(3));
    frames(kSaveFrames);
    ASSERT_EQ(calls.size(), 3u);
    const bool flags[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[size_t(i)].n, i + 1);
        EXPECT_EQ(calls[size_t(i)].saved, flags[i]) << "save " << i + 1;
        EXPECT_EQ(calls[size_t(i)].thread, std::this_thread::get_id()) << "save " << i + 1;
    }
    const auto writers = disk.writeThreads();
    ASSERT_FALSE(writers.empty());
    for (const auto& id : writers) EXPECT_NE(id, std::this_thread::get_id());  // written on the worker
    EXPECT_TRUE(fs::exists(dir + "a.jpg"));
    EXPECT_TRUE(fs::exists(dir + "b.jpg"));
}

TEST_F(SaveWorkerTest, TheCallbackComesFourFramesAfterTheReadAndNoFrameBeforeWaitsForTheWrite) {
    // The numbers are written out: a shorter delay would make a frame wait for a slow disk, and a
    // longer one would hold every gallery copy back.
    RefPtr<RenderTarget> t(RenderTarget::create(32, 32));
    disk.holdTheNextWrite();
    t->saveJpeg("pinned.jpg", note(1));
    frames(1);  // the read; the worker now sits in the write
    disk.waitUntilHeld();
    frames(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(disk.holding()) << "a frame before the callback's waited for the write";
    disk.letGo();
    frames(1);  // the fourth frame after the read waits for the write if it must, then calls back
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].saved);
    EXPECT_FALSE(disk.gaveUp());

    // A write that is done at once is still called back in that same frame, never earlier.
    t->saveJpeg("quick.jpg", note(2));
    frames(4);
    EXPECT_EQ(calls.size(), 1u);
    frames(1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SaveWorkerTest, ASaveWhileTheLastOneIsStillBeingWrittenKeepsBothPictures) {
    Sprite* square64 = square(Color3B(255, 0, 0), 0, 0, 64);
    RenderTarget* t = RenderTarget::create(64, 64);
    t->begin();
    t->visit(scene);
    t->end();
    disk.holdTheNextWrite();
    t->saveJpeg("first.jpg", note(1));
    frames(1);  // drawn and read; the worker is held in its write
    disk.waitUntilHeld();

    square64->setColor(Color3B(0, 0, 255));
    t->begin(true);
    t->visit(scene);
    t->end();
    t->saveJpeg("second.jpg", note(2));
    frames(1);  // read while the first picture is still being written
    EXPECT_TRUE(calls.empty());
    disk.letGo();
    frames(kSaveFrames);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].n, 1);
    EXPECT_EQ(calls[1].n, 2);
    EXPECT_TRUE(calls[0].saved && calls[1].saved);
    Image first, second;
    std::string why;
    ASSERT_TRUE(loadImageFile(dir + "first.jpg", first, &why)) << why;
    ASSERT_TRUE(loadImageFile(dir + "second.jpg", second, &why)) << why;
    EXPECT_GT(px(first, 32, 32)[0], 230);
    EXPECT_LT(px(first, 32, 32)[2], 25);
    EXPECT_LT(px(second, 32, 32)[0], 25);
    EXPECT_GT(px(second, 32, 32)[2], 230);
}

TEST_F(SaveWorkerTest, ShutdownWaitsForAWriteUnderWayAndRunsItsCallback) {
    RenderTarget* t = RenderTarget::create(32, 32);
    disk.holdTheNextWrite();
    t->saveJpeg("last.jpg", note(1));
    frames(1);
    disk.waitUntilHeld();
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        disk.letGo();
    });
    stage().shutdown();
    later.join();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].saved);
    EXPECT_TRUE(fs::exists(dir + "last.jpg"));
}

}  // namespace
