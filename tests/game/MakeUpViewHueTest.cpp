// The make-up scene's hue slider: which layers a drag recolours, when it may, and the stored
// hues put back when the scene is built.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "HueExpect.h"
#include "MakeUpViewFixture.h"

namespace {

using engine::Vec2;
using makeup_test::MakeUpFixture;
using namespace hue_expect;

using MakeUpViewHue = MakeUpFixture;

// The scene tests' helpers report a broken scene as a failure of the test that uses them: they
// neither crash the test binary nor turn pages forever.
TEST_F(MakeUpViewHue, HelpersFailInsteadOfCrashingOrHanging) {
    open();
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        engine::Sprite* plain = engine::Sprite::createEmpty();
        uploaded(plain);  // no hue state at all
        goToPage(99);     // a page that never comes
    }
    ASSERT_EQ(results.size(), 2);
    EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("no hue state"), std::string::npos);
    EXPECT_NE(std::string(results.GetTestPartResult(1).message()).find("page 99"), std::string::npos);
}

TEST_F(MakeUpViewHue, DragRecoloursHairAndBackHairWithOneManager) {
    HairNo = 5;
    open();
    dragSliderTo(25);
    ASSERT_EQ(view->hueSlider->percent(), 25);
    EXPECT_EQ(Hairpercent, 25.0f);
    ASSERT_NE(view->hair->programState(), nullptr);
    expectMat(uploaded(view->hair), expected(25));
    expectMat(uploaded(view->hairBack), expected(25));

    // The recording backend draws the hair with the hue program and uploads the matrix.
    backend.uniformUploads.clear();
    frames(1);
    bool drawnWithHue = false;
    for (const auto& q : backend.lastFrame().quads)
        if (q.owner == view->hair && q.programKey == "hue_program") drawnWithHue = true;
    EXPECT_TRUE(drawnWithHue);
    bool sawUpload = false;
    for (const auto& u : backend.uniformUploads)
        if (u.first == "u_hue" && u.second.size() == 9) sawUpload = true;
    EXPECT_TRUE(sawUpload);

    // A later drag in another category leaves the hair as it was.
    engine::Sprite* hairAt25 = view->hair;
    goToPage(6);
    tapNode(view->lipstickButton);
    dragSliderTo(60);
    EXPECT_EQ(LipsPercent, 60.0f);
    expectMat(uploaded(view->lips), expected(60));
    expectMat(uploaded(hairAt25), expected(25));
}

TEST_F(MakeUpViewHue, SlidingRecoloursOnlyWhenTheCategoryConditionHolds) {
    open();
    goToPage(4);
    tapNode(view->eyeShadowButton);  // no eye shadow on the doll
    EXPECT_EQ(view->currentCategory, 5);
    view->hueSlider->setVisible(true);
    HueManger* before = huemanger.get();
    dragSliderTo(40);
    EXPECT_EQ(EyeshadowPercent, 0.0f);
    EXPECT_EQ(view->eyeShadow->programState(), nullptr);
    EXPECT_NE(huemanger.get(), before) << "every event makes a manager";

    view->onOptionButtonCallback(view->eyeShadowThumbs[2]);
    seconds(0.6f);
    dragSliderTo(40);
    EXPECT_EQ(EyeshadowPercent, 40.0f);
    expectMat(uploaded(view->eyeShadow), expected(40));
}

TEST_F(MakeUpViewHue, OpeningACategoryMovesTheKnobWithoutRecolouring) {
    LensPercent = 70;
    open();
    engine::ProgramState* restored = view->eyeColor->programState();
    HueManger* manager = huemanger.get();
    tapNode(view->eyeColorButton);
    EXPECT_EQ(view->hueSlider->percent(), 70);
    EXPECT_EQ(view->eyeColor->programState(), restored);
    EXPECT_EQ(huemanger.get(), manager);
    EXPECT_EQ(LensPercent, 70.0f);
    // Only the percent-changed event acts.
    view->sliderEvent(view->hueSlider, engine::SliderEvent::DragEnded);
    EXPECT_EQ(view->eyeColor->programState(), restored);
    EXPECT_EQ(huemanger.get(), manager);
}

// Every stored percent has its own value, so a layer restored from another group's percent shows.
// With nothing chosen the doll still shows the natural lips: they take their stored hue too, as
// the slider does; the items not worn are left alone.
TEST_F(MakeUpViewHue, StoredHuesComeBackOnEveryLayerTheDollShows) {
    expectStoredHuesRestored(
        {
            {{&MakeUpView::hair, &MakeUpView::hairBack}, &Hairpercent, 3, true},
            {{&MakeUpView::lashesOpen, &MakeUpView::lashesClosed}, &LashesPercent, 7, true},
            {{&MakeUpView::eyeColor}, &LensPercent, 11, true},
            {{&MakeUpView::eyebrow}, &EyebrowPercent, 13, true},
            {{&MakeUpView::lips}, &LipsPercent, 17, true},
            {{&MakeUpView::necklace}, &NecklacePercent, 19, false},
            {{&MakeUpView::eyeShadow}, &EyeshadowPercent, 23, false},
            {{&MakeUpView::earrings}, &EarringPercent, 29, false},
            {{&MakeUpView::cheekGlow}, &GlowPercent, 31, false},
        },
        [] {
            LipsNo = 3;
            NeckLaceNo = 5;
            EyeShadowNo = 2;
            EarringNo = 4;
            GlowNo = 1;
        },
        // The slider shows the hair; the necklace's row comes last in the table, so the latest
        // manager is its own.
        3, huemanger, 19);
}

TEST_F(MakeUpViewHue, BackHairAndLashesGetAStateEvenAtZero) {
    open();
    ASSERT_NE(view->hairBack->programState(), nullptr);
    ASSERT_NE(view->lashesOpen->programState(), nullptr);
    EXPECT_EQ(view->hair->programState(), nullptr);
    expectMat(uploaded(view->lashesClosed), expected(0));
}

TEST_F(MakeUpViewHue, WipedLipsLoseTheirStoredHue) {
    LipsPercent = 30;
    LipsNo = 2;
    open();
    goToPage(6);
    stage().events().touchBegan(0, view->removerButtons[5]->position());
    const Vec2 lipsAt = centre(view->lipsZone);
    for (int i = 0; i < 51; ++i) stage().events().touchMoved(0, lipsAt);
    stage().events().touchEnded(0, lipsAt);
    EXPECT_EQ(LipsNo, 0);
    EXPECT_EQ(LipsPercent, 0.0f);
    EXPECT_FALSE(view->hueSlider->isVisible());
}

}  // namespace
