// The make-up scene's hue slider: which layers a drag recolours, when it may, and the stored
// hues put back when the scene is built.
#include <gtest/gtest.h>

#include <array>

#include "HueSlider.h"
#include "MakeUpViewFixture.h"

namespace {

using engine::Vec2;
using makeup_test::MakeUpFixture;
using Mat = std::array<float, 9>;

class MatSink : public engine::UniformSink {
public:
    void setFloat(const std::string&, float) override {}
    void setVec4(const std::string&, const float*) override {}
    void setMat3(const std::string& name, const float m[9]) override {
        if (name == "u_hue") std::copy(m, m + 9, last.begin());
    }
    Mat last{};
};

// The matrix a sprite's hue state uploads now.
Mat uploaded(engine::Sprite* s) {
    MatSink sink;
    s->programState()->applyUniforms(sink);
    return sink.last;
}

Mat expected(float percent) {
    float m[3][3];
    HueManger::hueMatrix(m, float(double(hue_slider::degreesOf(percent) / 360.0f) * 6.283185307179586));
    Mat out;
    for (int i = 0; i < 9; ++i) out[i] = m[i / 3][i % 3];
    return out;
}

void expectMat(const Mat& got, const Mat& want) {
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << i;
}

class MakeUpViewHue : public MakeUpFixture {
protected:
    // A drag on the slider from its top end down to `percent`.
    void dragSliderTo(int percent) {
        engine::Slider* s = view->hueSlider;
        const engine::Rect bar = s->barSprite()->worldBoundingBox();
        const float x = bar.midX();
        // Rotated clockwise: 0 % at the top of the bar.
        auto at = [&](int p) { return Vec2(x, bar.maxY() - bar.size.height * float(p) / 100.0f); };
        stage().events().touchBegan(0, at(0));
        stage().events().touchMoved(0, at(percent));
        stage().events().touchEnded(0, at(percent));
        frames(1);
    }
};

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

TEST_F(MakeUpViewHue, StoredHuesComeBackInTheirOrderWhenBuilt) {
    Hairpercent = 25;
    LashesPercent = 10;
    EyebrowPercent = 50;
    LipsNo = 3;
    LipsPercent = 20;
    NecklacePercent = 30;  // no necklace worn: not restored
    EyeShadowNo = 2;       // no stored eye-shadow hue: not restored
    EarringNo = 4;
    EarringPercent = 60;
    GlowNo = 1;
    open();
    EXPECT_EQ(view->hueSlider->percent(), 25);

    for (engine::Sprite* s : {view->hairBack, view->hair}) expectMat(uploaded(s), expected(25));
    for (engine::Sprite* s : {view->lashesOpen, view->lashesClosed}) expectMat(uploaded(s), expected(10));
    expectMat(uploaded(view->eyebrow), expected(50));
    expectMat(uploaded(view->lips), expected(20));
    expectMat(uploaded(view->earrings), expected(60));
    for (engine::Sprite* s : {view->eyeColor, view->necklace, view->eyeShadow, view->cheekGlow})
        EXPECT_EQ(s->programState(), nullptr) << s->name();
    // The earrings come after the lips and eyebrows: the last manager made is theirs.
    Mat latest;
    for (int i = 0; i < 9; ++i) latest[i] = huemanger->hueMat[i / 3][i % 3];
    expectMat(latest, expected(60));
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
