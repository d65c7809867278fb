// The dress-up scene's hue slider: what each category recolours and when it may, the stored hues
// put back when the scene is built, and the look carried over from the make-up scene.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DressupViewFixture.h"
#include "HueExpect.h"

namespace {

using dressup_test::buttonAt;
using dressup_test::DressupFixture;
using engine::Vec2;
using namespace hue_expect;

using DressupViewHue = DressupFixture;

// Each category's slider row: its stored percent, its layers and the condition it needs.
TEST_F(DressupViewHue, SliderRecoloursTheOpenCategoryWhenItsConditionHolds) {
    struct Row {
        int category;
        float* stored;
        std::function<std::vector<engine::Sprite*>(DressupView*)> layers;
        std::function<void()> wear;  // nullptr: the row acts always
    };
    const auto one = [](engine::Sprite* DressupView::*m) {
        return [m](DressupView* v) { return std::vector<engine::Sprite*>{v->*m}; };
    };
    const auto two = [](engine::Sprite* DressupView::*a, engine::Sprite* DressupView::*b) {
        return [a, b](DressupView* v) { return std::vector<engine::Sprite*>{v->*a, v->*b}; };
    };
    const Row rows[] = {
        {1, &DressPercent, two(&DressupView::dress, &DressupView::dressFront), nullptr},
        {2, &SandalPercent, one(&DressupView::sandals), [] { SandalNo = 3; }},
        {3, &BraceletPercent, one(&DressupView::bracelet), [] { BraceletNo = 3; }},
        {4, &TopPercent, two(&DressupView::top, &DressupView::topFront), nullptr},
        {5, &Hairpercent, two(&DressupView::hair, &DressupView::hairBack), nullptr},
        {6, &CrownPercent, one(&DressupView::socks), nullptr},
        {7, &EarringPercent, one(&DressupView::earrings), [] { EarringNo = 3; }},
        {8, &HandonPercent, two(&DressupView::handItem, &DressupView::handItemBack), [] { HandsonNo = 1; }},
        {9, &NecklacePercent, one(&DressupView::necklace), [] { NeckLaceNo = 3; }},
        {10, &BgPercent, one(&DressupView::background), nullptr},
        {11, &BottomPercent, one(&DressupView::bottom), nullptr},
    };
    for (const Row& row : rows) {
        for (bool worn : {false, true}) {
            if (worn && !row.wear) continue;
            SCOPED_TRACE(testing::Message() << "category " << row.category << (worn ? " worn" : ""));
            resetLookState();
            if (worn) row.wear();
            open();
            // The sandals show from the start; taking them off is what makes them absent.
            if (row.category == 2 && !worn) view->sandals->setOpacity(0);
            view->openCategory(row.category);
            view->hueSlider->setPercent(40);
            HueManger* before = huemanger1.get();
            view->sliderEvent(view->hueSlider, engine::SliderEvent::PercentChanged);
            EXPECT_NE(huemanger1.get(), before) << "every event makes a manager";
            const bool acts = worn || !row.wear;
            EXPECT_EQ(*row.stored, acts ? 40.0f : 0.0f);
            for (engine::Sprite* s : row.layers(view)) {
                if (acts)
                    expectMat(uploaded(s), expected(40));
                else
                    EXPECT_EQ(s->programState(), nullptr) << s->name();
            }
        }
    }
}

TEST_F(DressupViewHue, DraggingTheDressLeavesTheTopItsOwnHue) {
    TopPercent = 20;
    open();
    dragSliderTo(60);
    EXPECT_EQ(DressPercent, 60.0f);
    expectMat(uploaded(view->dress), expected(60));
    expectMat(uploaded(view->dressFront), expected(60));
    expectMat(uploaded(view->top), expected(20));
    // Another dress keeps the hue.
    seconds(1.6f);
    tapNode(view->dressThumbs[2]);
    seconds(0.6f);
    EXPECT_EQ(view->dress->textureFile(), "dress_2.png");
    expectMat(uploaded(view->dress), expected(60));
    // Only the percent-changed event acts.
    engine::ProgramState* kept = view->dress->programState();
    view->sliderEvent(view->hueSlider, engine::SliderEvent::DragEnded);
    EXPECT_EQ(view->dress->programState(), kept);
}

// Every stored percent has its own value, so a layer restored from another group's percent shows.
// With nothing chosen the doll still shows socks 1, sandals 1 and the natural lips: they take
// their stored hue too, as the slider does; the accessories not worn are left alone.
TEST_F(DressupViewHue, StoredHuesComeBackOnEveryLayerTheDollShows) {
    expectStoredHuesRestored(
        {
            {{&DressupView::hair, &DressupView::hairBack}, &Hairpercent, 3, true},
            {{&DressupView::dress, &DressupView::dressFront}, &DressPercent, 7, true},
            {{&DressupView::top, &DressupView::topFront}, &TopPercent, 11, true},
            {{&DressupView::bottom}, &BottomPercent, 13, true},
            {{&DressupView::eyeColor}, &LensPercent, 17, true},
            {{&DressupView::eyebrow}, &EyebrowPercent, 19, true},
            {{&DressupView::lashesOpen, &DressupView::lashesClosed}, &LashesPercent, 23, true},
            {{&DressupView::background}, &BgPercent, 29, true},
            {{&DressupView::lips}, &LipsPercent, 31, true},
            {{&DressupView::bracelet}, &BraceletPercent, 37, false},
            {{&DressupView::handItem, &DressupView::handItemBack}, &HandonPercent, 41, false},
            {{&DressupView::sandals}, &SandalPercent, 43, true},
            {{&DressupView::socks}, &CrownPercent, 47, true},
            {{&DressupView::necklace}, &NecklacePercent, 53, false},
            {{&DressupView::eyeShadow}, &EyeshadowPercent, 0, false},  // restored at 0 all the same
            {{&DressupView::earrings}, &EarringPercent, 59, false},
            {{&DressupView::cheekGlow}, &GlowPercent, 61, false},
        },
        [] {
            LipsNo = 3;
            BraceletNo = 2;
            HandsonNo = 1;
            SandalNo = 2;
            SocksNo = 4;
            NeckLaceNo = 5;
            EyeShadowNo = 2;
            EarringNo = 4;
            GlowNo = 1;
        },
        // The slider shows the dress; the cheek colour comes last of those restored, so the latest
        // manager is its own.
        7, huemanger1, 61);
}

// The look made in the make-up scene shows on the dress-up doll, hues included.
TEST_F(DressupViewHue, LookCarriedFromTheMakeUpScene) {
    engine::Scene* makeupScene = MakeUpView::createScene();
    stage().runScene(makeupScene);
    auto* makeup = static_cast<MakeUpView*>(makeupScene->children().at(0));
    frames(1);
    const auto click = [&](engine::Button* b) {
        makeup->onOptionButtonCallback(b);
        seconds(0.6f);
    };
    const auto nextPage = [&] {
        tap({723, 159});
        seconds(1.1f);
    };
    click(makeup->hairThumbs[7]);
    makeup->hueSlider->setPercent(30);
    makeup->sliderEvent(makeup->hueSlider, engine::SliderEvent::PercentChanged);
    click(makeup->eyeColorThumbs[3]);
    click(makeup->eyeShadowThumbs[5]);
    nextPage();
    nextPage();
    tapNode(makeup->mascaraButtons[2]);
    click(makeup->lashThumbs2[4]);
    nextPage();
    nextPage();
    nextPage();
    click(makeup->lipstickThumbs[4]);
    // The remover wipes the lips off again.
    stage().events().touchBegan(0, makeup->removerButtons[5]->position());
    const Vec2 lipsAt = centre(makeup->lipsZone);
    for (int i = 0; i < 60; ++i) stage().events().touchMoved(0, lipsAt);
    stage().events().touchEnded(0, lipsAt);
    ASSERT_EQ(LipsNo, 0);
    ASSERT_EQ(Hairpercent, 30.0f);

    open();
    EXPECT_EQ(view->hair->frameName(), "dressup_hairstyle_7.png");
    EXPECT_TRUE(view->hairBack->isVisible());
    EXPECT_EQ(view->hairBack->frameName(), "dressup_hairstyle_7_back.png");
    expectMat(uploaded(view->hair), expected(30));
    expectMat(uploaded(view->hairBack), expected(30));
    EXPECT_EQ(view->eyeColor->frameName(), "dresup_eyecolor_3.png");
    EXPECT_EQ(view->eyeShadow->frameName(), "dressup_eyeshadow_5.png");
    EXPECT_EQ(view->eyeShadow->opacity(), 255);
    EXPECT_EQ(view->lashesOpen->frameName(), "dressup_ela_2_4_open.png");
    EXPECT_EQ(view->lips->frameName(), "dressup_lipstick_1.png") << "wiped lips show the natural ones";
    EXPECT_EQ(view->lips->programState(), nullptr);
    // Opening the hairstyles shows the make-up scene's hair hue on the slider.
    tap(buttonAt(5));
    EXPECT_EQ(view->hueSlider->percent(), 30);
}

}  // namespace
