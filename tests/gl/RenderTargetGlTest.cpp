// Render targets on a real GL context: a saved JPEG holds what was visible at the visit, the
// right way up and at the target's size, the screen frame is left alone, and a write that fails
// still calls back, saying so, and leaves the earlier picture as it was. A drawing spread over
// frames in bands ends as the same pixels as one drawing.
#include <filesystem>
#include <fstream>

#include "gl/GlFixture.h"

using namespace engine;
using namespace gltest;
namespace fs = std::filesystem;

namespace {

class RenderTargetGlTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        dir = std::string(GLIMMER_TEST_TMP) + "/rt_gl_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::remove_all(dir);
        fs::create_directories(dir);
        Files::instance().setWritableDirectory(dir);
    }
    std::string dir;
};

TEST_F(RenderTargetGlTest, SavedJpegShowsWhatWasVisibleAtTheVisit) {
    // Red in the top-left corner, visible at the visit and hidden right after; green bottom right,
    // hidden at the visit and shown right after.
    Sprite* red = addSprite(solid(30, 20, {255, 0, 0, 255}), 0, float(kHeight - 20));
    Sprite* green = addSprite(solid(30, 20, {0, 255, 0, 255}), float(kWidth - 30), 0);
    green->setVisible(false);

    RenderTarget* target = RenderTarget::create(kWidth, kHeight);
    ASSERT_TRUE(target);
    target->begin();
    target->visit(scene);
    target->end();
    red->setVisible(false);
    green->setVisible(true);

    int calls = 0;
    std::string path;
    target->saveJpeg("shot.jpg", [&](RenderTarget* t, const std::string& full, bool saved) {
        EXPECT_EQ(t, target);
        EXPECT_TRUE(saved);
        ++calls;
        path = full;
    });
    EXPECT_EQ(calls, 0);  // nothing before the frame is drawn
    Stage::instance().render();
    RenderTarget::finishSaves();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(path, dir + "shot.jpg");

    Image pic;
    std::string why;
    ASSERT_TRUE(loadImageFile(path, pic, &why)) << why;
    EXPECT_EQ(pic.width, kWidth);
    EXPECT_EQ(pic.height, kHeight);
    EXPECT_TRUE(near(at(pic, 10, kHeight - 10), {255, 0, 0, 255}, 12));
    EXPECT_TRUE(near(at(pic, kWidth - 10, 10), {0, 0, 0, 255}, 12));
    EXPECT_TRUE(near(at(pic, kWidth - 10, kHeight - 10), {0, 0, 0, 255}, 12));
    // The screen shows the frame as it is now, untouched by the target's drawing.
    Image scr = screen();
    EXPECT_TRUE(near(at(scr, kWidth - 10, 10), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(near(at(scr, 10, kHeight - 10), {0, 0, 0, 255}, 0));
    // No temporary file is left beside it.
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST_F(RenderTargetGlTest, DrawingWithoutClearKeepsWhatIsThere) {
    addSprite(solid(20, 20, {0, 0, 255, 255}), 0, 0);
    RenderTarget* target = RenderTarget::create(kWidth, kHeight);
    target->begin();
    target->visit(scene);
    target->end();
    Stage::instance().render();
    scene->removeAllChildren();
    addSprite(solid(20, 20, {255, 255, 0, 255}), 40, 0);
    target->begin();
    target->visit(scene);
    target->end();
    Stage::instance().render();
    Image pic;
    ASSERT_TRUE(target->readPixels(pic));
    EXPECT_TRUE(near(at(pic, 10, 10), {0, 0, 255, 255}, 1, true));
    EXPECT_TRUE(near(at(pic, 50, 10), {255, 255, 0, 255}, 1, true));
    EXPECT_TRUE(near(at(pic, 80, 50), {0, 0, 0, 0}, 0, true));  // a fresh target is transparent
}

TEST_F(RenderTargetGlTest, EachSaveTellsItsCallbackWhetherTheFileWasWritten) {
    RenderTarget* target = RenderTarget::create(kWidth, kHeight);
    target->retain();
    target->begin();
    target->visit(scene);
    target->end();
    std::vector<std::string> paths;
    std::vector<bool> outcomes;
    auto record = [&](RenderTarget*, const std::string& full, bool saved) {
        paths.push_back(full);
        outcomes.push_back(saved);
    };
    target->saveJpeg("my_image.jpg", record);
    Stage::instance().render();
    RenderTarget::finishSaves();
    // A plain file where the directory should be: nothing can be created inside it, even as root.
    const std::string blocker = dir + "not_a_dir";
    std::ofstream(blocker) << "x";
    Files::instance().setWritableDirectory(blocker + "/");
    target->saveJpeg("my_image.jpg", record);
    Stage::instance().render();
    RenderTarget::finishSaves();

    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
    EXPECT_EQ(paths, (std::vector<std::string>{dir + "my_image.jpg", blocker + "/my_image.jpg"}));
    EXPECT_EQ(log.sink.count("could not save '" + paths[1] + "'"), 1u);
    target->release();
}

TEST_F(RenderTargetGlTest, ADrawingSpreadOverFramesGivesTheSamePixelsAsOneDrawing) {
    // Overlapping half-transparent pictures, so a band drawn twice or missed would show.
    addSprite(solid(60, 50, {200, 40, 40, 255}), 5, 3);
    addSprite(solid(50, 40, {0, 0, 200, 128}), 30, 17);
    addSprite(solid(20, 60, {0, 160, 0, 100}), 70, 1);
    RenderTarget* whole = RenderTarget::create(kWidth, kHeight);
    RenderTarget* spread = RenderTarget::create(kWidth, kHeight);
    spread->setDrawingFrames(5);  // 64 rows do not split evenly
    for (RenderTarget* t : {whole, spread}) {
        t->begin(true);  // cleared once, with the first band
        t->visit(scene);
        t->end();
    }
    Stage::instance().render();
    Image one, part;
    ASSERT_TRUE(whole->readPixels(one));
    ASSERT_TRUE(spread->readPixels(part));
    EXPECT_TRUE(near(at(part, 10, 5), {200, 40, 40, 255}, 1, true));  // the bottom band is in
    EXPECT_TRUE(near(at(part, 80, 58), {0, 0, 0, 0}, 0, true));       // the top one is not yet
    EXPECT_FALSE(near(at(one, 80, 58), {0, 0, 0, 0}, 0, true));
    for (int i = 0; i < 4; ++i) Stage::instance().render();
    ASSERT_TRUE(spread->readPixels(part));
    EXPECT_EQ(part.pixels, one.pixels);
}

}  // namespace
