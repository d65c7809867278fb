// The in-scene menu's captures on a real GL surface: the written picture shows the doll and her
// background and none of the interface, a share adds the title, and the screen keeps its
// interface throughout.
#include <filesystem>

#include "game/MenuStandIn.h"
#include "gl/GlFixture.h"
#include "port/recording/recording_bridge.h"

using namespace engine;
using namespace gltest;
namespace fs = std::filesystem;

namespace {

// Puts an engine colour into the type that at() yields, so that near() can compare the two.
Rgba rgba(Color4B c) { return {c.r, c.g, c.b, c.a}; }

// Each test works in a directory of its own, which is the search path for the pictures and holds
// the writable folder. capture() runs one flow to its end and hands back the written file, while
// screen() shows what the window kept.
class SceneMenuCaptureGlTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // The test's name is part of the path, so two tests of this fixture never wipe each
        // other's files.
        dir = std::string(GLIMMER_TEST_TMP) + "/menu_gl_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir + "/data");
        menu_testing::writeMenuPictures(dir);
        // Files is shared by the whole process: the old paths are kept so that TearDown can put
        // them back.
        savedPaths = Files::instance().searchPaths();
        Files::instance().setSearchPaths({dir + "/"});
        Files::instance().setWritableDirectory(dir + "/data/");
        // The port gets a pointer to a member of this fixture, so TearDown must take it back
        // before the fixture is destroyed.
        setBridgePort(&bridge);
        // Created last, when the pictures, the paths and the bridge are all in place for it.
        view = menu_testing::StandInScene::create();
        scene->addChild(view);
        Stage::instance().frame(1.0f / 60);
    }
    void TearDown() override {
        setBridgePort(nullptr);
        Files::instance().setSearchPaths(savedPaths);
        GlFixture::TearDown();
    }
    // Runs one capture and reads the written picture back.
    Image capture(SceneMenu::Capture flow) {
        // The order matters: the flow is started, a render draws the frame it asked for, and
        // finishSaves() comes before the file is opened.
        view->menu.capture(flow);
        Stage::instance().render();
        RenderTarget::finishSaves();
        Image pic;
        std::string why;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void; on a
        // failure the test goes on with whatever is in `pic`.
        EXPECT_TRUE(loadImageFile(dir + "/data/my_image.jpg", pic, &why)) << why;
        return pic;
    }

    // Window points inside each piece (the stand-in lays them apart on a 96 x 64 window).
    struct Spot {
        const char* what;
        int x, y;
        Color4B shown;
    };
    const std::vector<Spot> interfaceSpots = {
        {"menu items", 88, 59, menu_testing::kMenuItemColour},
        {"slider", 6, 36, menu_testing::kSliderColour},
        {"side panel", 88, 36, menu_testing::kSidePanelColour},
        {"bottom panel", 48, 3, menu_testing::kBottomPanelColour},
    };
    // Kept out of interfaceSpots because they do not behave like the rest: the hand is gone after
    // a capture, and the title appears only in a shared picture.
    const Spot hand{"hint hand", 16, 18, menu_testing::kHintColour};
    const Spot title{"title", 21, 56, menu_testing::kTitleColour};
    const Spot doll{"doll", 48, 28, menu_testing::kDollColour};

    std::string dir;
    std::vector<std::string> savedPaths;
    RecordingBridge bridge;
    menu_testing::StandInScene* view = nullptr;
};

TEST_F(SceneMenuCaptureGlTest, SavedPictureShowsTheDollAndNoInterface) {
    Image before = screen();
    for (const Spot& s : interfaceSpots) EXPECT_TRUE(near(at(before, s.x, s.y), rgba(s.shown), 2)) << s.what;
    EXPECT_TRUE(near(at(before, hand.x, hand.y), rgba(hand.shown), 2));

    Image pic = capture(SceneMenu::Capture::Save);
    // The picture has the size of the window, so the same spots can be looked up in both.
    EXPECT_EQ(pic.width, kWidth);
    EXPECT_EQ(pic.height, kHeight);
    // Colours from the file get a tolerance of 16, as JPEG does not keep them exactly; those read
    // from the screen get 2.
    for (const Spot& s : interfaceSpots)
        EXPECT_TRUE(near(at(pic, s.x, s.y), rgba(menu_testing::kBackgroundColour), 16)) << s.what;
    EXPECT_TRUE(near(at(pic, hand.x, hand.y), rgba(menu_testing::kBackgroundColour), 16)) << hand.what;
    EXPECT_TRUE(near(at(pic, title.x, title.y), rgba(menu_testing::kBackgroundColour), 16)) << title.what;
    EXPECT_TRUE(near(at(pic, doll.x, doll.y), rgba(doll.shown), 16)) << doll.what;

    // The screen drawn with the capture kept the interface; the hint hand has gone for good.
    Image after = screen();
    for (const Spot& s : interfaceSpots) EXPECT_TRUE(near(at(after, s.x, s.y), rgba(s.shown), 2)) << s.what;
    EXPECT_TRUE(near(at(after, hand.x, hand.y), rgba(menu_testing::kBackgroundColour), 2));
    ASSERT_EQ(bridge.calls.size(), 1u);
    EXPECT_EQ(bridge.calls[0].method, "saveImageToLibrary");
}

TEST_F(SceneMenuCaptureGlTest, SharedPictureIsTheSavedOnePlusTheTitle) {
    // Both flows write the same my_image.jpg, so the first picture has to be read into memory
    // before the second replaces it.
    Image saved = capture(SceneMenu::Capture::Save);
    Image shared = capture(SceneMenu::Capture::Share);
    EXPECT_TRUE(near(at(shared, title.x, title.y), rgba(title.shown), 16));
    EXPECT_TRUE(near(at(screen(), title.x, title.y), rgba(menu_testing::kBackgroundColour), 2));
    // Both sides went through JPEG here, so they may differ by only 4.
    for (const Spot& s : interfaceSpots)
        EXPECT_TRUE(near(at(shared, s.x, s.y), at(saved, s.x, s.y), 4)) << s.what;
    EXPECT_TRUE(near(at(shared, doll.x, doll.y), rgba(doll.shown), 16));
    // The bridge keeps its calls in order: the save is at 0 and the share at 1.
    ASSERT_EQ(bridge.calls.size(), 2u);
    EXPECT_EQ(bridge.calls[1].method, "OpenShareActivityWithScore");
}

}  // namespace
