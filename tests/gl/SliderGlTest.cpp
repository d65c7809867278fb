// The slider on a real GL ES 2 context: with a colour bar for both its bar and its progress picture
// (as the hue slider has), the bar's pixels after a drag are the ones it showed before.
#include <gtest/gtest.h>

#include <cmath>

#include "GlFixture.h"

namespace {

using gltest::near;
using gltest::Rgba;

class SliderGl : public gltest::GlFixture {
protected:
    static constexpr int kBarWidth = 80, kBarHeight = 8;

    void SetUp() override {
        GlFixture::SetUp();
        auto& textures = engine::Stage::instance().textures();
        textures.insert("rainbow.png", rainbow());
        textures.insert("knob.png", solid(2, 2, {0, 0, 0, 0}));  // clear: the bar shows everywhere
        slider = engine::Slider::create("rainbow.png", "knob.png", "knob.png", "", "rainbow.png");
        ASSERT_NE(slider, nullptr);
        slider->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        scene->addChild(slider);
    }
    // Every column its own colour: red to green to blue along the bar.
    static engine::Texture* rainbow() {
        return painted(
            kBarWidth, kBarHeight,
            [](int x, int) {
                const float t = float(x) / (kBarWidth - 1);
                return Rgba{int(std::lround(255 * std::max(0.0f, 1 - 2 * t))),
                            int(std::lround(255 * (1 - std::abs(2 * t - 1)))),
                            int(std::lround(255 * std::max(0.0f, 2 * t - 1))), 255};
            },
            "rainbow.png");
    }
    // The middle row of the bar, left to right.
    std::vector<Rgba> barRow() {
        engine::Stage::instance().frame(1.0f / 60);
        const engine::Image img = screen();
        std::vector<Rgba> row;
        const int left = kWidth / 2 - kBarWidth / 2;
        for (int x = left; x < left + kBarWidth; ++x) row.push_back(at(img, x, kHeight / 2));
        return row;
    }
    engine::Slider* slider = nullptr;
};

TEST_F(SliderGl, ADragLeavesEveryColourOfTheBarInItsPlace) {
    const std::vector<Rgba> before = barRow();
    ASSERT_TRUE(near(before.front(), {255, 0, 0, 255}, 8));
    ASSERT_TRUE(near(before.back(), {0, 0, 255, 255}, 8));

    auto& events = engine::Stage::instance().events();
    const float left = kWidth / 2.0f - kBarWidth / 2.0f, y = kHeight / 2.0f;
    events.touchBegan(1, engine::Vec2(left + 4, y));
    events.touchMoved(1, engine::Vec2(left + 0.6f * kBarWidth, y));
    events.touchEnded(1, engine::Vec2(left + 0.6f * kBarWidth, y));
    ASSERT_EQ(slider->percent(), 60);

    const std::vector<Rgba> after = barRow();
    for (size_t x = 0; x < before.size(); ++x) EXPECT_TRUE(near(after[x], before[x], 3)) << "column " << x;
}

}  // namespace
