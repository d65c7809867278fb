// Render targets on the recording backend: the whole save flow gives a real JPEG, drawing keeps
// the visibility of the visit, the callback tells success from failure, the target lives until
// its callback (also when the caller's reference is dropped there) and is freed after, saves
// complete in order, and bad input is logged.
#include <filesystem>

#include "support/StageFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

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
    t->saveJpeg("my_image.jpg", [&](RenderTarget* target, const std::string& full, bool saved) {
        EXPECT_EQ(target, t);
        EXPECT_TRUE(saved);
        paths.push_back(full);
    });
    stage().advance(1.0f / 60);
    EXPECT_TRUE(paths.empty());  // only after a drawn frame
    stage().render();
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
    t->saveJpeg("a.jpg", [&](RenderTarget* target, const std::string&, bool) {
        target->release();
        called = true;
        EXPECT_EQ(target->width(), 64);  // still alive after the release
    });
    AutoreleasePool::instance().drain();
    frames(1);
    EXPECT_TRUE(called);
    Image img;
    EXPECT_FALSE(backend.readTarget(info, img));  // its backend surface went with it
}

TEST_F(RenderTextureTest, SavesOfOneTargetCompleteInOrder) {
    RenderTarget* t = RenderTarget::create(32, 32);
    t->retain();
    std::vector<int> order;
    t->saveJpeg("same.jpg", [&](RenderTarget*, const std::string&, bool) { order.push_back(1); });
    t->saveJpeg("same.jpg", [&](RenderTarget*, const std::string&, bool) { order.push_back(2); });
    frames(1);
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
    t->saveJpeg("blank.jpg", [&](RenderTarget*, const std::string& full, bool) { path = full; });
    frames(1);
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
    t->saveJpeg("", [&](RenderTarget*, const std::string&, bool ok) {
        ++calls;
        saved = ok;
    });
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.sink.contains("no file name given"));
}

}  // namespace
