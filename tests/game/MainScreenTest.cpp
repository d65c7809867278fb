// The main menu: layout on two window shapes, the gates of its buttons, the music switch, Play's
// hand-over to the option screen and the back key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "LevelScreen.h"
#include "MainScreen.h"
#include "MenuFixture.h"
#include "SplashScreen.h"

namespace {

using menu_testing::MenuFixture;

class MainScreenTest : public MenuFixture {
protected:
    // The menu with its 1 s title intro over.
    MainScreen* idleMenu() {
        MainScreen* m = start<MainScreen>();
        // The 0.1 s margin puts the end of the intro behind the menu, while the first idle nudge,
        // due after 2.4 s at the earliest, is still ahead.
        seconds(1.1f);
        return m;
    }
    // The texture's name tells which of the switch's two pictures, on or off, is showing.
    std::string musicPicture(MainScreen* m) { return m->musicButton->texture()->name(); }
};

// A window size for the layout test. 768 x 1024 and 720 x 1280 have different aspect ratios, so an
// element scaled by the wrong axis cannot pass on both.
struct Shape {
    float w, h;
};

class MainScreenLayoutTest : public MainScreenTest, public testing::WithParamInterface<Shape> {};

TEST_P(MainScreenLayoutTest, ElementsInOrderWithTheirPlacesAndScales) {
    // The size is set before the menu is built, so that the places and scales worked out while
    // building follow it.
    stage().setWindowSize(engine::Size(GetParam().w, GetParam().h));
    MainScreen* m = idleMenu();
    ASSERT_NE(m, nullptr);
    const float sa = (sx() + sy()) / 2;
    // The menu's sa is the mean of the two axis scales. It serves the small buttons, while Play
    // and the doll take sy and the background is stretched by each axis separately.
    EXPECT_FLOAT_EQ(m->sa, sa);

    std::vector<std::string> order;
    // Nodes without a name are listed by their class, which is how the two particle systems appear
    // in the expected order.
    for (engine::Node* n : m->children()) order.push_back(n->name().empty() ? n->className() : n->name());
    const std::vector<std::string> expected = {"background", "ParticleSystem", "title",       "ParticleSystem",
                                               "dollLayer",  "playButton",     "rateButton",  "musicButton",
                                               "moreButton"};
    EXPECT_EQ(order, expected);

    EXPECT_EQ(m->background->position(), design(384, 512));
    EXPECT_FLOAT_EQ(m->background->scaleX(), sx());
    EXPECT_FLOAT_EQ(m->background->scaleY(), sy());
    EXPECT_EQ(m->children()[1]->position(), design(384, 512));
    EXPECT_FLOAT_EQ(m->children()[1]->scaleX(), sx());
    EXPECT_FLOAT_EQ(m->children()[1]->scaleY(), sy());

    EXPECT_EQ(m->title->position(), design(229.815f, 864));
    EXPECT_NEAR(m->title->scaleX(), sx(), 1e-4f);  // the intro has grown it to its resting size

    EXPECT_EQ(m->doll->parent(), m->dollLayer);
    EXPECT_EQ(m->doll->localZOrder(), 1);
    // With the anchor at the middle of the bottom edge and y at 0, the doll stands on the window's
    // lower edge, and a change of height moves her top and not her base.
    EXPECT_EQ(m->doll->anchorPoint(), engine::Vec2(0.5f, 0.0f));
    EXPECT_EQ(m->doll->position(), design(559, 0));
    EXPECT_FLOAT_EQ(m->doll->scaleX(), sy());
    // The eyes are children of the doll, so their places are in her own units and do not go
    // through design().
    EXPECT_EQ(m->eyesOpen->parent(), m->doll);
    EXPECT_EQ(m->eyesOpen->position(), engine::Vec2(259, 513));
    engine::Node* closed = m->doll->childByName("eyesClosed");
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->position(), engine::Vec2(259, 512));
    EXPECT_EQ(closed->localZOrder(), 1);
    EXPECT_TRUE(m->eyesOpen->isVisible());
    EXPECT_FALSE(closed->isVisible());

    EXPECT_FLOAT_EQ(m->playButton->scaleX(), sy());
    EXPECT_FLOAT_EQ(m->playButton->scaleY(), sy());

    EXPECT_EQ(m->playButton->position(), design(180, 470.306f));
    EXPECT_EQ(m->rateButton->position(), design(284, 61.101f));
    EXPECT_EQ(m->musicButton->position(), design(705, 61.101f));
    EXPECT_EQ(m->moreButton->position(), design(175, 61.101f));
    for (engine::Sprite* b : {m->rateButton, m->musicButton, m->moreButton}) {
        // Read between nudges: the first one starts after the 0.4 s skew and a 2 s pause at least.
        EXPECT_NEAR(b->scaleX(), sa, 1e-5f) << b->name();
        EXPECT_EQ(b->localZOrder(), 0);
        // Every button lies inside the window.
        const engine::Rect box = b->boundingBox();
        EXPECT_GE(box.origin.x, 0);
        EXPECT_LE(box.origin.x + box.size.width, GetParam().w);
        EXPECT_GE(box.origin.y, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MainScreenLayoutTest, testing::Values(Shape{768, 1024}, Shape{720, 1280}),
                         [](const testing::TestParamInfo<Shape>& i) {
                             // Builds names such as 768x1024 for the test list. The cast to int
                             // drops the decimals, because a dot is not allowed in a test name.
                             return std::to_string(int(i.param.w)) + "x" + std::to_string(int(i.param.h));
                         });

// Building the scene must stay silent: the music belongs to the moment the scene goes on stage, so
// a menu that is built but not shown does not start it.
TEST_F(MainScreenTest, MusicStartsLoopingWhenTheMenuEnters) {
    engine::Scene* scene = MainScreen::createScene();
    EXPECT_EQ(audio.count(engine::AudioCall::PlayMusic), 0u);  // built, not yet on stage
    stage().runScene(scene);
    frames(1);
    ASSERT_EQ(audio.count(engine::AudioCall::PlayMusic), 1u);
    // Making sure that the first recorded call is the music one means the loop flag below is read
    // from the right call.
    ASSERT_EQ(audio.calls.front().kind, engine::AudioCall::PlayMusic);
    EXPECT_TRUE(audio.calls.front().loop);
    EXPECT_EQ(engine::Audio::instance().currentMusic(), "glimmer_loft.mp3");
    EXPECT_EQ(audio.count(engine::AudioCall::MusicVolume), 0u);  // volumes are the switch's business
}

// The title takes a tap only while it is at rest. Both the intro and a running bounce make it
// ignore the tap, so actions never pile up and the scale returns to its resting size.
TEST_F(MainScreenTest, TitleBouncesOnlyAfterItsIntroAndOncePerBounce) {
    MainScreen* m = start<MainScreen>();
    seconds(0.5f);
    tapNode(m->title);  // during the intro: nothing
    // 0.5 s and 0.6 s together pass the 1 s intro. No action is left by then, so the early tap
    // neither started a bounce nor queued one.
    seconds(0.6f);
    EXPECT_EQ(m->title->runningActionCount(), 0u);
    EXPECT_NEAR(m->title->scaleX(), 1.0f, 1e-4f);

    tapNode(m->title);
    EXPECT_EQ(m->title->runningActionCount(), 1u);
    seconds(0.3f);
    // A scale below 0.9 proves that the next tap really falls inside the bounce. It comes 0.3 s
    // after the first, and the remaining 0.7 s must be enough for the bounce to finish.
    EXPECT_LT(m->title->scaleX(), 0.9f);
    tapNode(m->title);  // during the bounce: ignored, so the bounce ends on time
    seconds(0.7f);
    EXPECT_EQ(m->title->runningActionCount(), 0u);
    EXPECT_NEAR(m->title->scaleX(), 1.0f, 1e-4f);
}

TEST_F(MainScreenTest, MoreAndRateActOnceForADoubleTap) {
    struct Case {
        const char* name;
        // A pointer to member names the button without an object, so each case can apply it to the
        // menu it has just built.
        engine::Sprite* MainScreen::*button;
    };
    for (Case c : {Case{"more", &MainScreen::moreButton}, Case{"rate", &MainScreen::rateButton}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a new stage and empty recorders, so the counts below belong to that
        // case's own taps.
        stage().shutdown();
        engine::ReviewPrompt::instance().initialise();
        audio.clear();
        bridge.calls.clear();
        dialogs.calls.clear();
        MainScreen* m = idleMenu();
        engine::Sprite* button = m->*c.button;

        tapNode(button);
        // Three frames are 0.05 s at 60 frames a second, well within the pulse.
        frames(3);
        tapNode(button);  // inside the 0.2 s press pulse
        seconds(0.3f);
        EXPECT_EQ(audio.effectCount("btn_click.mp3"), 1u);
        // The ignored tap must not disturb the pulse either, so the button is back at sa and not
        // at a size caught halfway.
        EXPECT_NEAR(button->scaleX(), m->sa, 1e-5f);
        // More opens a link directly. Rate opens none by itself: it shows the prompt, and a link
        // follows only from the answer given there.
        if (button == m->moreButton) {
            ASSERT_EQ(bridgeCalls("OpenURL"), 1u);
            EXPECT_EQ(bridge.calls[0].args.at(0).text, "https://store.example/search?q=pub:Test");
            EXPECT_EQ(engine::ReviewPrompt::instance().timesShown(), 0u);
        } else {
            EXPECT_EQ(bridgeCalls("OpenURL"), 0u);
            EXPECT_EQ(engine::ReviewPrompt::instance().timesShown(), 1u);
            ASSERT_EQ(dialogs.calls.size(), 1u);
            EXPECT_EQ(dialogs.calls[0].kind, engine::DialogCall::Choice);
        }
        // A later tap, once the pulse is over, acts again; the prompt is forced past its own schedule.
        tapNode(button);
        EXPECT_EQ(audio.effectCount("btn_click.mp3"), 2u);
        if (button == m->rateButton) {
            EXPECT_EQ(engine::ReviewPrompt::instance().timesShown(), 2u);
        }
    }
}

TEST_F(MainScreenTest, RatingFromThePromptOpensTheGamesOwnStorePage) {
    // The answer is put in place before the tap, because the link is checked right after it with
    // no time in between.
    dialogs.answer = 1;  // the rate button
    MainScreen* m = idleMenu();
    tapNode(m->rateButton);
    ASSERT_EQ(bridgeCalls("OpenURL"), 1u);
    EXPECT_EQ(bridge.calls[0].args.at(0).text, rateLink());
    EXPECT_NE(rateLink(), storeLink());  // not the publisher's search page of More
}

// The switch changes three things together: the global flag, the two volumes and the picture.
// Silence is made by volume 0, and the track is not stopped.
TEST_F(MainScreenTest, MusicSwitchFlipsSoundOnEveryTap) {
    MainScreen* m = idleMenu();
    tapNode(m->musicButton);
    EXPECT_FALSE(Sound_flag);
    EXPECT_EQ(engine::Audio::instance().musicVolume(), 0.0f);
    EXPECT_EQ(engine::Audio::instance().effectsVolume(), 0.0f);
    EXPECT_EQ(musicPicture(m), "default_btn_music_off_normal.png");
    // No gate: a second tap inside the press pulse switches back.
    frames(2);
    tapNode(m->musicButton);
    EXPECT_TRUE(Sound_flag);
    EXPECT_EQ(engine::Audio::instance().musicVolume(), 1.0f);
    EXPECT_EQ(engine::Audio::instance().effectsVolume(), 1.0f);
    EXPECT_EQ(musicPicture(m), "default_btn_music_on_normal.png");
    // Both taps ask for the click sound, including the one that switches the sound off.
    EXPECT_EQ(audio.effectCount("btn_click.mp3"), 2u);
    seconds(0.3f);
    EXPECT_NEAR(m->musicButton->scaleX(), m->sa, 1e-5f);
}

// Sound_flag is a global and outlives the menu, so a menu built later must take its picture from
// the flag and leave the volume at 0 although its music is the current track again.
TEST_F(MainScreenTest, SoundOffSurvivesTheOptionScreen) {
    MainScreen* m = idleMenu();
    tapNode(m->musicButton);
    tapNode(m->playButton);
    // Play hands over about 1 s after the tap, so 1.6 s is enough to reach the option screen. The
    // 0.6 s further down lets that screen settle before its home button is used.
    seconds(1.6f);
    LevelScreen* options = current<LevelScreen>();
    ASSERT_NE(options, nullptr);
    seconds(0.6f);
    tapNode(options->homeButton);
    seconds(0.6f);
    MainScreen* back = current<MainScreen>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(musicPicture(back), "default_btn_music_off_normal.png");
    EXPECT_EQ(engine::Audio::instance().currentMusic(), "glimmer_loft.mp3");
    EXPECT_EQ(engine::Audio::instance().musicVolume(), 0.0f);
}

// Play marks itself with opacity 254, drops the event listeners, clicks and adds a burst at once.
// The change of scene follows about 1 s later, and until then no input may act.
TEST_F(MainScreenTest, PlayLeavesOnceAndIgnoresInputUntilTheOptionScreen) {
    MainScreen* m = idleMenu();
    tapNode(m->playButton);
    EXPECT_EQ(m->playButton->opacity(), 254);
    // Without listeners neither the other buttons nor the back key can be reached, which is what
    // the taps below check.
    EXPECT_EQ(stage().events().listenerCount(), 0u);
    EXPECT_EQ(audio.effectCount("btn_click_main.mp3"), 1u);
    ASSERT_EQ(countClass(m, "ParticleSystem"), 3u);  // the burst joins the two backdrops
    engine::Node* burst = m->children().back();
    EXPECT_EQ(burst->className(), "ParticleSystem");
    EXPECT_EQ(burst->position(), m->playButton->position());

    // Waiting out the pulse shows that it is not the pulse that keeps the next taps from acting.
    seconds(0.3f);
    EXPECT_NEAR(m->playButton->scaleX(), sy(), 1e-5f);  // the pulse is back at rest
    tapNode(m->playButton);
    tapNode(m->moreButton);
    tapNode(m->musicButton);
    backKey();
    EXPECT_FALSE(stage().hasEnded());
    EXPECT_TRUE(Sound_flag);
    EXPECT_EQ(bridgeCalls("OpenURL"), 0u);
    EXPECT_EQ(audio.effectCount("btn_click_main.mp3"), 1u);

    seconds(0.6f);  // 0.95 s after Play
    EXPECT_NE(current<MainScreen>(), nullptr);
    EXPECT_FALSE(stage().isFading());
    // This step goes from 0.95 s to 1.05 s after Play, so the two sets of checks enclose the 1 s
    // delay from both sides.
    seconds(0.1f);
    EXPECT_TRUE(stage().isFading());
    // During a fade the incoming scene already counts as the current one.
    EXPECT_NE(current<LevelScreen>(), nullptr);
    backKey();
    EXPECT_FALSE(stage().hasEnded());
}

TEST_F(MainScreenTest, PlayActsOnlyWhileFullyOpaque) {
    MainScreen* m = idleMenu();
    // Setting the opacity by hand leaves the listeners in place, so the tap does reach the button
    // and only the opacity test can refuse it.
    m->playButton->setOpacity(254);  // the pressed mark
    tapNode(m->playButton);
    EXPECT_EQ(audio.effectCount("btn_click_main.mp3"), 0u);
    EXPECT_GT(stage().events().listenerCount(), 0u);
    // 1.2 s is longer than the 1 s delay, so a hand-over scheduled by the tap would have shown.
    seconds(1.2f);
    EXPECT_EQ(current<MainScreen>(), m);
    EXPECT_FALSE(stage().isFading());
}

TEST_F(MainScreenTest, DollBreathesAndBlinksWhilePlaySpins) {
    MainScreen* m = start<MainScreen>();  // one frame in
    engine::Node* closed = m->doll->childByName("eyesClosed");
    ASSERT_NE(closed, nullptr);
    const float s = sy();
    // The start has already run one frame, so counting begins at 1. The helper only moves forward,
    // and its calls must name rising frame numbers. At 60 frames a second, frame 90 is 1.5 s.
    int done = 1;
    auto at = [&](int frame) {  // on to the given frame since the menu started
        frames(frame - done);
        done = frame;
    };

    at(60);  // halfway through Play's first turn: a circular ease-in is still slow
    EXPECT_GT(m->playButton->rotation(), 20.0f);
    EXPECT_LT(m->playButton->rotation(), 200.0f);
    at(90);  // 1.5 s: the breath is at its lowest, only the height gave
    EXPECT_FLOAT_EQ(m->doll->scaleX(), s);
    // The breath takes 1 percent off the height, and the tolerance is a fiftieth of that, so a
    // doll that did not breathe would fail.
    EXPECT_NEAR(m->doll->scaleY(), 0.99f * s, 2e-4f * s);
    at(91);
    // Two full turns look like no turn on screen, but the angle still reads 720, and by frame 153
    // it has run back to 0.
    EXPECT_NEAR(m->playButton->rotation(), 720.0f, 1.0f);
    at(153);  // 2.55 s: turned back and waiting
    EXPECT_NEAR(m->playButton->rotation(), 0.0f, 1.0f);
    // Frames 174, 186 and 198 are 2.9 s, 3.1 s and 3.3 s. They sample the eyes before, during and
    // after the blink, and the two eye layers must swap together.
    at(174);
    EXPECT_TRUE(m->eyesOpen->isVisible());
    EXPECT_FALSE(closed->isVisible());
    at(180);  // 3 s: breathed in again
    EXPECT_NEAR(m->doll->scaleY(), s, 2e-4f * s);
    at(186);  // 3.1 s: eyes shut for 0.2 s
    EXPECT_FALSE(m->eyesOpen->isVisible());
    EXPECT_TRUE(closed->isVisible());
    at(198);
    EXPECT_TRUE(m->eyesOpen->isVisible());
    EXPECT_FALSE(closed->isVisible());
}

TEST_F(MainScreenTest, EachSmallButtonKeepsItsOwnPauseOfTwoToSixSeconds) {
    for (uint64_t seed : {3u, 17u, 29u, 41u}) {
        SCOPED_TRACE(seed);
        stage().shutdown();
        // The seed is set after the old stage is gone and before the menu starts, so the pauses
        // the menu draws can be repeated for each seed.
        engine::Random::instance().seed(seed);
        MainScreen* m = start<MainScreen>();
        // The three buttons are watched together for 13.5 s, longer than two pauses of the
        // greatest length, 6 s. The results come in the order in which the buttons are given.
        const auto starts =
            swellStarts({{m->moreButton, m->sa}, {m->musicButton, m->sa}, {m->rateButton, m->sa}}, 13.5f);
        // The check after this fails only if all three pauses agree within 0.05 s. Pauses of 3.00,
        // 3.02 and 4.50 s pass, since two may be close by chance.
        const float more = idlePause(starts[0], 2, 6), music = idlePause(starts[1], 2, 6),
                    rate = idlePause(starts[2], 2, 6);
        // Each button draws its own pause.
        EXPECT_FALSE(std::abs(more - music) < 0.05f && std::abs(music - rate) < 0.05f);
    }
}

TEST_F(MainScreenTest, BackKeyEndsTheRunEvenDuringTheIntro) {
    start<MainScreen>();
    seconds(0.2f);
    backKey();
    EXPECT_TRUE(stage().hasEnded());
}

TEST_F(MainScreenTest, BackKeyEndsTheRunWhileTheMenuFadesIn) {
    // Going through the splash screen is what brings the menu in under a fade. The loop stops at
    // 10 s of game time, so a fade that never comes fails the assertion and does not hang the
    // test.
    start<SplashScreen>();
    while (!stage().isFading() && stage().gameTime() < 10) seconds(0.1f);
    ASSERT_TRUE(stage().isFading());
    ASSERT_NE(current<MainScreen>(), nullptr);
    seconds(0.1f);
    backKey();
    EXPECT_TRUE(stage().hasEnded());
}

TEST_F(MainScreenTest, IdlePulsesComeBackToTheRestingScale) {
    // On this window sa differs from both sx and sy, so a pulse that settled on the scale of one
    // axis would be noticed.
    stage().setWindowSize(engine::Size(720, 1280));
    MainScreen* m = start<MainScreen>();
    for (engine::Sprite* b : {m->moreButton, m->musicButton, m->rateButton}) {
        SCOPED_TRACE(b->name());
        // The buttons are watched one after another for 14 s each, so the later ones are seen
        // after many seconds of idling.
        expectPulsesSettle(b, m->sa, 14.0f);
    }
}

TEST_F(MainScreenTest, MissingArtStillBuildsTheMenu) {
    // The only search path is a folder without art, so the sprites have no picture. The menu must
    // still be built, and the log must name the file it lacked.
    engine::Files::instance().setSearchPaths({(art / "nothing-here").string() + "/"});
    MainScreen* m = idleMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(log.sink.contains("default_btn_play_normal.png"));
    // The point is the centre of Play, so a button with a picture would be hit. Opacity 255 shows
    // that the press was never taken.
    tap(180, 470);  // an empty picture is hit by nothing
    EXPECT_EQ(m->playButton->opacity(), 255);
}

}  // namespace
