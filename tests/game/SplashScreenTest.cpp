// The launch sequence, the splash's hand-over to the main menu and its touch listener.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameApp.h"
#include "MainScreen.h"
#include "SplashScreen.h"
#include "support/FixtureFiles.h"
#include "support/StageFixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::writeText;

// One flat colour is enough, because the tests here look at names, positions, scales and counts
// and not at pixels.
const engine::Color4B kGrey(200, 200, 200, 200);

void writePicture(const fs::path& path, int w, int h, bool jpeg = false) {
    testing_support::writePicture(path.string(), w, h, kGrey, jpeg);
}

// Records whether the game asked for a view, and with which title, and keeps what waits for the
// first frame to be shown until the test shows it.
struct FakeSurfaceHost : engine::SurfaceHost {
    // Set this before launching: false makes the launch ask for a view, true lets it keep the one
    // it has. createView turns it true, so later queries find a view.
    bool view = true;
    std::vector<std::string> created;
    std::vector<std::function<void()>> afterShown;
    bool hasView() const override { return view; }
    void createView(const char* title) override {
        created.push_back(title);
        view = true;
    }
    void afterFrameShown(std::function<void()> fn) override { afterShown.push_back(std::move(fn)); }
    // The waiting list is swapped out before anything runs, so a callback that registers another
    // one does not disturb the loop; the new one waits for the next call. Running stage frames
    // does not trigger this, so a test has to call it itself.
    void frameShown() {
        std::vector<std::function<void()>> due;
        due.swap(afterShown);
        for (auto& fn : due) fn();
    }
};

// A one-frame sheet on an 8 x 8 atlas.
void writeSheet(const fs::path& dir, const std::string& sheet, const std::string& frame) {
    // The atlas takes the sheet's name up to its first dot, so "EyeShadows.plist" gets
    // "EyeShadows.png" beside it. The plist's metadata must carry this same name.
    const std::string atlas = sheet.substr(0, sheet.find('.')) + ".png";
    writePicture(dir / atlas, 8, 8);
    // The frame covers the whole atlas, untrimmed and unrotated, so its rectangle, source size and
    // texture size are all 8 x 8. The names go in unescaped and must hold no XML special
    // characters.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
        "<key>frames</key><dict><key>" + frame + "</key><dict>"
        "<key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{8,8}}</string>"
        "<key>sourceSize</key><string>{8,8}</string></dict></dict>\n"
        "<key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>" + atlas + "</string><key>size</key><string>{8,8}</string>"
        "</dict></dict></plist>\n";
    writeText((dir / sheet).string(), xml);
}

class SplashScreenTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // The prompt is a shared instance, so it is cleared here to make sure that what a test
        // reads from it comes from its own launch.
        engine::ReviewPrompt::instance().reset();
        // One folder per test: ctest may run them side by side.
        art = fs::path(GLIMMER_TEST_TMP) / (std::string("splash-art-") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(art);
        writePicture(art / "SplashAndroid.png", 48, 64);
        writePicture(art / "default_bg-01.jpg", 16, 16, true);
        writeSheet(art, "ZephyneMakeUp.plist", "fixture_makeup.png");
        writeSheet(art, "ZephyneMakeupBtn.plist", "fixture_button.png");
        writeSheet(art, "EyeShadows.plist", "fixture_shadow.png");
        // The old paths are kept before they are replaced, for TearDown to put back. From here on
        // the launch finds just the small pictures and sheets written above.
        savedPaths = engine::Files::instance().searchPaths();
        engine::Files::instance().setSearchPaths({art.string() + "/"});
    }
    void TearDown() override {
        engine::Files::instance().setSearchPaths(savedPaths);
        StageFixture::TearDown();
    }
    bool launch() { return app.onLaunched(host); }
    // The first child of the running scene, or null without a scene or children. The casts below
    // turn null into false, so onSplash and onMainMenu can be asked at any time, also during a
    // fade, when the running scene is already the incoming one.
    engine::Node* screen() {
        engine::Scene* scene = stage().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return scene->children().front();
    }
    bool onSplash() { return dynamic_cast<SplashScreen*>(screen()) != nullptr; }
    bool onMainMenu() { return dynamic_cast<MainScreen*>(screen()) != nullptr; }
    // Each tap takes one frame between its begin and its end, which tests that count frames have
    // to include.
    void tap(engine::Vec2 p) {
        stage().events().touchBegan(0, p);
        frames(1);
        stage().events().touchEnded(0, p);
    }

    fs::path art;
    std::vector<std::string> savedPaths;
    GameApp app;
    FakeSurfaceHost host;
};

TEST_F(SplashScreenTest, LaunchConfiguresTheEngineAndRunsTheSplash) {
    host.view = false;
    // The stats, frame interval and I5 start at values other than the expected ones, so the checks
    // further down can only pass if the launch itself set them.
    stage().setStatsShown(true);
    stage().setFrameInterval(0.5f);
    I5 = 0;

    ASSERT_TRUE(launch());

    auto& review = engine::ReviewPrompt::instance();
    EXPECT_TRUE(review.isInitialised());
    EXPECT_EQ(review.title(), "Glimmerloft");
    EXPECT_EQ(review.message(), "If You Enjoy It. Rate Us!! Thanks For Your Support");
    EXPECT_EQ(review.cancelButton(), "No Thanks!");
    EXPECT_EQ(review.rateButton(), "Rate it Now");
    EXPECT_EQ(review.rateLaterButton(), "Remind Me Later");
    EXPECT_EQ(review.timesShown(), 0u);
    EXPECT_EQ(host.created, std::vector<std::string>{"Pearlwick"});

    // The splash draws none of the shared sheets: they load once its first frame is shown.
    for (const char* frame : {"fixture_makeup.png", "fixture_button.png", "fixture_shadow.png"})
        EXPECT_FALSE(stage().frames().has(frame)) << frame;
    EXPECT_EQ(stage().textures().count(), 1u);  // the splash picture alone
    host.frameShown();
    for (const char* frame : {"fixture_makeup.png", "fixture_button.png", "fixture_shadow.png"})
        EXPECT_TRUE(stage().frames().has(frame)) << frame;
    EXPECT_FALSE(stage().statsShown());
    // This is 1/60 rounded to a float, compared exactly.
    EXPECT_EQ(stage().frameInterval(), 0.016666668f);
    EXPECT_EQ(I5, 11);
    EXPECT_FALSE(stage().isFading());  // the first scene runs without a transition
    ASSERT_TRUE(onSplash());
    EXPECT_EQ(engine::Inspect::instance().values().count("Sound_flag"), 1u);
    EXPECT_NE(engine::Inspect::instance().toJson().find("\"I5\""), std::string::npos);
}

// A look kept from a game the system ended may have the sound off: the switch and both volumes go
// together. With the sound on the launch leaves the volumes as the audio engine has them.
TEST_F(SplashScreenTest, ALaunchWithTheSoundSwitchedOffStartsSilent) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        stage().shutdown();
        engine::Audio::instance().setMusicVolume(0.5f);
        engine::Audio::instance().setEffectsVolume(0.5f);
        Sound_flag = on;
        ASSERT_TRUE(launch());
        EXPECT_EQ(engine::Audio::instance().musicVolume(), on ? 0.5f : 0.0f);
        EXPECT_EQ(engine::Audio::instance().effectsVolume(), on ? 0.5f : 0.0f);
    }
    Sound_flag = true;
}

TEST_F(SplashScreenTest, AnExistingViewIsKept) {
    host.view = true;
    ASSERT_TRUE(launch());
    EXPECT_TRUE(host.created.empty());
}

TEST_F(SplashScreenTest, LayoutAndOffsetForSeveralWindowSizes) {
    const engine::Size sizes[] = {{640, 1136}, {640, 960}, {750, 1334}, {768, 1024}, {1080, 1920}, {1536, 2048}};
    for (engine::Size size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        // Each size gets a fresh stage and a new launch. I5 goes back to 0 as well, or the 11 left
        // by the previous pass would satisfy the check.
        stage().shutdown();
        stage().setWindowSize(size);
        I5 = 0;
        ASSERT_TRUE(launch());
        EXPECT_EQ(I5, 11);
        auto* splash = dynamic_cast<SplashScreen*>(screen());
        ASSERT_NE(splash, nullptr);
        ASSERT_NE(splash->splashPicture, nullptr);
        EXPECT_EQ(splash->splashPicture->name(), "splashPicture");
        EXPECT_EQ(splash->splashPicture->position(), engine::Vec2(size.width / 2, size.height / 2));
        // Both axes scale by height alone, so the picture keeps its proportions whatever the
        // width: 640 x 1136 gives 1136 / 1024 = 1.109375, and 768 x 1024 gives 1.
        EXPECT_FLOAT_EQ(splash->splashPicture->scaleX(), size.height / 1024.0f);
        EXPECT_FLOAT_EQ(splash->splashPicture->scaleY(), size.height / 1024.0f);
        EXPECT_EQ(splash->splashPicture->textureFile(), "SplashAndroid.png");
    }
}

TEST_F(SplashScreenTest, HandsOverAfterTwoSecondsAndAFadeWhateverTheTaps) {
    ASSERT_TRUE(launch());
    frames(30);
    tap(engine::Vec2(384, 512));
    tap(engine::Vec2(10, 10));
    // The 30 frames and one for each of the two taps are already spent, so this stops at frame
    // 118, two short of the 120 that make two seconds.
    frames(118 - 32);  // 1.97 s since the splash started running
    EXPECT_TRUE(onSplash());
    EXPECT_FALSE(stage().isFading());

    frames(4);  // 2.03 s: the main menu is entering inside the fade
    EXPECT_TRUE(stage().isFading());
    EXPECT_TRUE(onMainMenu());

    // This reaches frame 149 and the next step frame 153, so the half-second fade begun near frame
    // 120 has to end between them.
    frames(27);  // 2.48 s: still fading
    EXPECT_TRUE(stage().isFading());
    frames(4);  // 2.55 s: done, only the menu is left
    EXPECT_FALSE(stage().isFading());
    EXPECT_TRUE(onMainMenu());
    EXPECT_EQ(log.sink.count("touch ended"), 2u);
}

TEST_F(SplashScreenTest, BackgroundPausesTheSplashCount) {
    ASSERT_TRUE(launch());
    frames(60);
    app.onBackground();
    // Had these frames counted, the hand-over would have come after 60 of them. As they do not,
    // the splash stands at 60 + 58 = 118 frames after the return, and the last four carry it past
    // 120.
    frames(300);  // five seconds in the background do not count
    EXPECT_TRUE(onSplash());
    EXPECT_FALSE(stage().isFading());
    app.onForeground();
    frames(58);  // 1.97 s of running time
    EXPECT_FALSE(stage().isFading());
    frames(4);
    EXPECT_TRUE(stage().isFading());
    EXPECT_TRUE(onMainMenu());
}

TEST_F(SplashScreenTest, TouchIsTakenAndOnlyItsEndLogged) {
    ASSERT_TRUE(launch());
    frames(1);
    // The splash claims touches without swallowing them: a listener tried after it still sees them.
    int behind = 0;
    engine::TouchListener* after = engine::TouchListener::create();
    // Returning false leaves the touch unclaimed, so this listener just counts the begins that
    // reach it. It holds a reference to the local counter, so no touch may be sent once the test
    // body has ended.
    after->began = [&](engine::Touch*) { ++behind; return false; };
    stage().events().addTouchListener(after, 1);

    stage().events().touchBegan(0, engine::Vec2(100, 100));
    stage().events().touchMoved(0, engine::Vec2(120, 140));
    // Neither the begin nor the move may have logged the line by now.
    EXPECT_EQ(log.sink.count("touch ended"), 0u);
    stage().events().touchEnded(0, engine::Vec2(120, 140));
    EXPECT_EQ(log.sink.count("touch ended"), 1u);
    EXPECT_EQ(behind, 1);
    EXPECT_TRUE(onSplash());
}

TEST_F(SplashScreenTest, MissingArtIsLoggedInLaunchOrderAndTheGameGoesOn) {
    // This folder is never created, so every picture and sheet lookup fails. It replaces the path
    // set in SetUp, and TearDown still restores the original ones.
    engine::Files::instance().setSearchPaths({(art / "nothing-here").string() + "/"});
    ASSERT_TRUE(launch());
    // The sheets are not tried until the first frame is shown; without this call their names would
    // be absent from the log.
    host.frameShown();
    // Gives the index of the first log line containing the text, or -1 if there is none, so
    // comparing two results compares the order of logging.
    auto firstLine = [&](const std::string& part) {
        for (size_t i = 0; i < log.sink.lines.size(); ++i)
            if (log.sink.lines[i].find(part) != std::string::npos) return int(i);
        return -1;
    };
    const int makeup = firstLine("ZephyneMakeUp.plist"), button = firstLine("ZephyneMakeupBtn.plist"),
              shadows = firstLine("EyeShadows.plist"), splash = firstLine("SplashAndroid.png");
    // The splash's picture first, then the sheets once its frame is shown.
    ASSERT_GE(splash, 0);
    // With the splash's index known to be at least 0, this rising chain also proves that each
    // sheet was logged, since a missing one would give -1.
    EXPECT_LT(splash, makeup);
    EXPECT_LT(makeup, button);
    EXPECT_LT(button, shadows);
    EXPECT_EQ(stage().frames().count(), 0u);

    ASSERT_TRUE(onSplash());
    // Long enough for the two-second splash and the half-second fade, which are over by 2.55 s.
    seconds(2.6f);
    EXPECT_TRUE(onMainMenu());
    EXPECT_FALSE(stage().isFading());
}

}  // namespace
