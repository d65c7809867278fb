// The message box's drawing on a real GL ES 2 context: a nine-part picture stretched with no
// seam where its parts meet and its rim kept at the edges, glyphs laid on whole pixels in the
// label's colour, and the shade over what the box covers.
#include <gtest/gtest.h>

#include "GlFixture.h"

namespace {

using gltest::near;
using gltest::Rgba;
using namespace engine;

class DialogBoxGl : public gltest::GlFixture {
protected:
    void addFrame(const std::string& name, Texture* t) {
        Stage::instance().frames().add(name, SpriteFrame::createFromTexture(t));
    }
};

TEST_F(DialogBoxGl, ANinePartPictureStretchesWithoutSeamsAndKeepsItsRim) {
    // 30 x 30: a 3-pixel blue rim around green, cut 10 pixels in.
    addFrame("card", painted(30, 30, [](int x, int y) {
                 const bool rim = x < 3 || y < 3 || x >= 27 || y >= 27;
                 return rim ? Rgba{0, 0, 255, 255} : Rgba{0, 255, 0, 255};
             }, "card"));
    NinePatch* card = NinePatch::create("card", 10);
    card->setAnchorPoint(Vec2(0, 0));
    card->setPosition(4, 2);
    card->setContentSize(Size(88, 60));
    scene->addChild(card);
    Stage::instance().frame(1.0f / 60);
    const Image img = screen();
    // Inside the rim every pixel is green, across the cuts at 10 and 78 (x) and 10 and 50 (y).
    int wrong = 0;
    for (int y = 2 + 4; y < 2 + 60 - 4; ++y)
        for (int x = 4 + 4; x < 4 + 88 - 4; ++x) wrong += near(at(img, x, y), {0, 255, 0, 255}, 2) ? 0 : 1;
    EXPECT_EQ(wrong, 0);
    // The rim keeps its 3 pixels on every side; outside the picture the clear colour shows.
    for (auto [x, y] : {std::pair{5, 30}, std::pair{90, 30}, std::pair{40, 3}, std::pair{40, 60}, std::pair{5, 3}})
        EXPECT_TRUE(near(at(img, x, y), {0, 0, 255, 255}, 2)) << x << "," << y;
    EXPECT_TRUE(near(at(img, 2, 30), {0, 0, 0, 255}, 2));
    EXPECT_TRUE(near(at(img, 40, 63), {0, 0, 0, 255}, 2));

    // At half the corner scale the rim is half as wide (and the middle still green).
    card->setCornerScale(0.5f);
    Stage::instance().frame(1.0f / 60);
    const Image half = screen();
    EXPECT_TRUE(near(at(half, 4, 30), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(near(at(half, 6, 30), {0, 255, 0, 255}, 2));
}

TEST_F(DialogBoxGl, GlyphsAreLaidOnWholePixelsInTheLabelsColour) {
    // Cells 14 x 20 with 2 clear pixels each side: the letter is a full 10 x 20 block, the space empty.
    addFrame("g_65", painted(14, 20, [](int x, int) {
                 return x >= 2 && x < 12 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
             }, "g_65"));
    addFrame("g_32", painted(14, 20, [](int, int) { return Rgba{0, 0, 0, 0}; }, "g_32"));
    RefPtr<BitmapFont> font(BitmapFont::create([](int c) { return "g_" + std::to_string(c); }, 2));
    Label* label = Label::create(font.get(), "AA A", 20);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 20);
    label->setColor(Color3B(255, 0, 0));
    scene->addChild(label);
    Stage::instance().frame(1.0f / 60);
    const Image img = screen();
    EXPECT_EQ(label->contentSize(), Size(40, 20));
    const Rgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
    for (int x = 8; x < 56; ++x) {
        const bool inked = (x >= 10 && x < 30) || (x >= 40 && x < 50);
        EXPECT_TRUE(near(at(img, x, 30), inked ? red : black, 2)) << "x " << x;
    }
    EXPECT_TRUE(near(at(img, 15, 19), black, 2));
    EXPECT_TRUE(near(at(img, 15, 20), red, 2));
    EXPECT_TRUE(near(at(img, 15, 39), red, 2));
    EXPECT_TRUE(near(at(img, 15, 40), black, 2));
}

TEST_F(DialogBoxGl, TheBoxShadesTheSceneBehindIt) {
    addSprite(solid(kWidth, kHeight, {255, 255, 255, 255}), 0, 0);
    addFrame("panel", solid(30, 30, {0, 255, 0, 255}));
    addFrame("button", solid(30, 30, {0, 0, 255, 255}));
    DialogStyle style;
    style.panelFrame = "panel";
    style.buttonFrame = style.buttonPressedFrame = "button";
    style.panelInset = style.buttonInset = 5;
    style.glyphFrame = [](int) { return std::string("no glyph"); };
    style.shade = Color4B(0, 0, 0, 96);
    DrawnDialogs dialogs(style);
    dialogs.showMessage("", "");
    for (int i = 0; i < 20; ++i) Stage::instance().frame(1.0f / 60);  // popped in
    const Image img = screen();
    // White under a black shade of 96/255; the card over it is not shaded.
    EXPECT_TRUE(near(at(img, 1, 1), {159, 159, 159, 255}, 1));
    const Rect card = dialogs.current()->cardRect();
    EXPECT_TRUE(near(at(img, int(card.minX()) + 1, int(card.midY())), {0, 255, 0, 255}, 2));
}

}  // namespace
