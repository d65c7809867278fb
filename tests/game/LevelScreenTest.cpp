// The option screen: layout on two window shapes, the intro, Home at once, the two choices one
// second and a fade later, the back key ignored and the idle pulses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "DressupView.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "MakeUpView.h"
#include "MenuFixture.h"

namespace {

using menu_testing::MenuFixture;

class LevelScreenTest : public MenuFixture {};

TEST_F(LevelScreenTest, LayoutOnTwoWindowShapes) {
    for (engine::Size win : {engine::Size(768, 1024), engine::Size(720, 1280)}) {
        SCOPED_TRACE(testing::Message() << win.width << "x" << win.height);
        stage().shutdown();
        stage().setWindowSize(win);
        // The log is emptied for each window shape so that a size line written for the previous
        // one cannot satisfy the check below.
        log.sink.lines.clear();
        LevelScreen* s = start<LevelScreen>();
        ASSERT_NE(s, nullptr);
        char line[64];
        std::snprintf(line, sizeof line, "w=%f  w=%f", win.width, win.height);
        EXPECT_TRUE(log.sink.contains(line));

        // Drawing order: the background sits below everything at z -2.
        std::vector<std::string> order;
        // The particle systems have no names, so they are listed by class name; this lets them
        // take part in the order check.
        for (engine::Node* n : s->children()) order.push_back(n->name().empty() ? n->className() : n->name());
        const std::vector<std::string> expected = {"background",     "ParticleSystem", "ParticleSystem",
                                                   "ParticleSystem", "ParticleSystem", "dressupButton",
                                                   "makeupButton",   "homeButton"};
        EXPECT_EQ(order, expected);
        EXPECT_EQ(s->background->localZOrder(), -2);
        EXPECT_EQ(s->background->position(), design(384, 512));
        EXPECT_FLOAT_EQ(s->background->scaleY(), sy());
        // By the order checked above, children 3 and 4 are the third and fourth particle systems.
        // They sit close to the dress-up and the make-up button respectively.
        EXPECT_EQ(s->children()[3]->position(), design(167, 925));
        EXPECT_FLOAT_EQ(s->children()[3]->scaleY(), sx());
        EXPECT_EQ(s->children()[4]->position(), design(317, 325));

        EXPECT_EQ(s->dressupButton->position(), design(167.586f, 924.333f));
        EXPECT_EQ(s->makeupButton->position(), design(317.516f, 352.407f));
        EXPECT_EQ(s->homeButton->position(), design(733, 992));
        // The home button takes the vertical factor for its horizontal scale, unlike the two
        // choices, which use sx(). The 720x1280 window has a different aspect ratio and would
        // reveal a mix-up.
        EXPECT_FLOAT_EQ(s->homeButton->scaleX(), sy());
        // The choices grow from nothing to sx in 0.5 s.
        EXPECT_LT(s->makeupButton->scaleX(), 0.1f * sx());
        seconds(0.25f);
        // Halfway through the growth the scale should be near half of sx(). The wide bounds of 0.3
        // and 0.7 leave room for frame steps.
        EXPECT_GT(s->makeupButton->scaleX(), 0.3f * sx());
        EXPECT_LT(s->makeupButton->scaleX(), 0.7f * sx());
        seconds(0.3f);
        EXPECT_NEAR(s->makeupButton->scaleX(), sx(), 1e-5f);
        EXPECT_NEAR(s->dressupButton->scaleX(), sx(), 1e-5f);
        EXPECT_FALSE(s->isMakeupChosen || s->isDressupChosen);
    }
}

TEST_F(LevelScreenTest, HomeGoesBackAtOnce) {
    LevelScreen* s = start<LevelScreen>();
    seconds(0.6f);
    tapNode(s->homeButton);
    EXPECT_EQ(audio.effectCount("btn_click.mp3"), 1u);
    EXPECT_TRUE(stage().isFading());
    // The main screen is already the current one while the fade runs, so the switch happens at the
    // start of the fade and not at its end.
    EXPECT_NE(current<MainScreen>(), nullptr);
    seconds(0.5f);
    EXPECT_FALSE(stage().isFading());
    EXPECT_NE(current<MainScreen>(), nullptr);
}

TEST_F(LevelScreenTest, EachChoiceBurstsAndLeadsToItsSceneASecondLater) {
    // The button and its flag are pointers to members because a new LevelScreen is started for
    // each case; they are applied to that instance with s->*.
    struct Case {
        const char* name;
        engine::Sprite* LevelScreen::*button;
        bool LevelScreen::*flag;
        bool (*arrived)(engine::Node*);
    };
    const Case cases[] = {
        {"make-up", &LevelScreen::makeupButton, &LevelScreen::isMakeupChosen,
         [](engine::Node* n) { return dynamic_cast<MakeUpView*>(n) != nullptr; }},
        {"dress-up", &LevelScreen::dressupButton, &LevelScreen::isDressupChosen,
         [](engine::Node* n) { return dynamic_cast<DressupView*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage().shutdown();
        stage().setWindowSize(engine::Size(720, 1280));
        audio.clear();
        LevelScreen* s = start<LevelScreen>();
        seconds(0.6f);
        engine::Sprite* button = s->*c.button;
        tapNode(button);
        EXPECT_TRUE(s->*c.flag);
        // The choice removes the input listeners immediately. This is what keeps a second choice,
        // Home or the back key from interfering during the one-second wait.
        EXPECT_EQ(stage().events().listenerCount(), 0u);
        EXPECT_EQ(audio.effectCount("btn_click.mp3"), 1u);
        // The burst is the last child, so it was added after the buttons and draws above them.
        engine::Node* burst = s->children().back();
        EXPECT_EQ(burst->className(), "ParticleSystem");
        EXPECT_EQ(burst->position(), button->position());
        EXPECT_FLOAT_EQ(burst->scaleX(), sx());
        EXPECT_FLOAT_EQ(burst->scaleY(), sy());

        // A second tap and the back key find no listener.
        tapNode(s->homeButton);
        backKey();
        seconds(0.9f);  // 0.92 s after the tap
        EXPECT_EQ(current<LevelScreen>(), s);
        EXPECT_FALSE(stage().isFading());
        EXPECT_LT(button->scaleX(), sx());  // the slow 0.5 s + 0.5 s pulse is still settling
        // This carries the time past one second since the tap, which is when the timer starts the
        // change of scene.
        seconds(0.1f);
        EXPECT_TRUE(stage().isFading());
        engine::Scene* scene = stage().runningScene();
        ASSERT_TRUE(scene && !scene->children().empty());
        // The chosen view is the first child of the new scene and exists as soon as the fade
        // begins.
        EXPECT_TRUE(c.arrived(scene->children().front()));
        seconds(0.5f);
        EXPECT_FALSE(stage().isFading());
        // The back key pressed during the wait must not have ended the application either.
        EXPECT_FALSE(stage().hasEnded());
    }
}

TEST_F(LevelScreenTest, BackKeyChangesNothingAndMovesAreLogged) {
    LevelScreen* s = start<LevelScreen>();
    const size_t listeners = stage().events().listenerCount();
    backKey();
    seconds(0.2f);
    EXPECT_FALSE(stage().hasEnded());
    EXPECT_EQ(current<LevelScreen>(), s);
    // An unchanged listener count shows that the key was ignored without switching off input, in
    // contrast to a choice, which drops the listeners.
    EXPECT_EQ(stage().events().listenerCount(), listeners);

    // A touch away from the buttons: each move writes one line in the layer's coordinates.
    stage().events().touchBegan(0, engine::Vec2(600, 600));
    stage().events().touchMoved(0, engine::Vec2(610, 620));
    stage().events().touchMoved(0, engine::Vec2(620, 640));
    stage().events().touchEnded(0, engine::Vec2(620, 640));
    // Two moves give two lines, so neither touching down nor lifting adds one. The size line
    // written at the start uses w= and is not counted.
    EXPECT_EQ(log.sink.count("x="), 2u);
    EXPECT_TRUE(log.sink.contains("x=610.000000  y=620.000000"));
    EXPECT_EQ(current<LevelScreen>(), s);
    EXPECT_FALSE(s->isMakeupChosen || s->isDressupChosen);
}

TEST_F(LevelScreenTest, IdlePulsesComeBackToTheRestingScale) {
    stage().setWindowSize(engine::Size(720, 1280));
    LevelScreen* s = start<LevelScreen>();
    seconds(0.55f);  // past the choices' intro
    const struct {
        engine::Sprite* button;
        // The scale a button returns to between pulses. It is sy() for Home and sx() for the
        // choices, which differ in this window.
        float rest;
    } buttons[] = {{s->makeupButton, sx()}, {s->dressupButton, sx()}, {s->homeButton, sy()}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->name());
        expectPulsesSettle(b.button, b.rest, 20.0f);
    }
}

TEST_F(LevelScreenTest, ChoicesPauseFourToNineSecondsAndHomeTwoToSix) {
    for (uint64_t seed : {3u, 17u, 29u, 41u}) {
        SCOPED_TRACE(seed);
        stage().shutdown();
        // The generator is seeded after the old stage is shut down and before the screen starts,
        // so the pauses drawn by the screen are the same in each run.
        engine::Random::instance().seed(seed);
        LevelScreen* s = start<LevelScreen>();
        // The results follow the order of the list: 0 is make-up, 1 is dress-up and 2 is Home,
        // which has the shorter range of pauses.
        const auto starts =
            swellStarts({{s->makeupButton, sx()}, {s->dressupButton, sx()}, {s->homeButton, sy()}}, 19.5f);
        const float makeup = idlePause(starts[0], 4, 9), dressup = idlePause(starts[1], 4, 9);
        idlePause(starts[2], 2, 6);
        EXPECT_GT(std::abs(makeup - dressup), 0.05f);  // each button draws its own pause
    }
}

TEST_F(LevelScreenTest, TextureCacheIsPurgedOnEntryAndBeforeTheChosenScene) {
    // Both menu screens drop what the screen before them cached, then load their own.
    stage().textures().add("background_2.jpg");
    // The texture added beforehand plays the part of a leftover from an earlier screen. It has to
    // be gone after the start, while the screen's own background is present, so the purge comes
    // before loading.
    start<MainScreen>();
    EXPECT_EQ(stage().textures().find("background_2.jpg"), nullptr);
    EXPECT_NE(stage().textures().find("default_bg-01.jpg"), nullptr);

    stage().shutdown();
    stage().textures().add("default_bg-01.jpg");
    LevelScreen* s = start<LevelScreen>();
    EXPECT_EQ(stage().textures().find("default_bg-01.jpg"), nullptr);
    EXPECT_NE(stage().textures().find("option_screen_1-01.jpg"), nullptr);

    // The choice's timer purges before the next scene is built.
    seconds(0.6f);
    tapNode(s->dressupButton);
    // Slightly more than the one-second delay, so the timer has fired and the next scene has been
    // built when the cache is examined.
    seconds(1.05f);
    // Without a running fade the change of scene has not begun, and the cache checks below would
    // say nothing about the purge.
    ASSERT_TRUE(stage().isFading());
    EXPECT_EQ(stage().textures().find("option_screen_1-01.jpg"), nullptr);
    EXPECT_EQ(stage().textures().find("btn_option_dressup.png"), nullptr);
}

}  // namespace
