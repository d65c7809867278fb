// The slider: whole percents from a drag projected onto its own axis (rotated here, as the game
// uses it), the events a drag raises and the silence of setting the percent from code.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/slider.h"
#include "engine/sprite.h"
#include "WidgetFixture.h"

using engine::Slider;
using engine::SliderEvent;
using engine::Vec2;

namespace {

// A 200 x 20 bar with a 30 x 30 knob, centred at window (300, 500) and turned 90 degrees
// clockwise: 0 percent at window y 600, 100 percent at window y 400.
class SliderTest : public testing_support::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        slider = Slider::create(png("bar.png", 200, 20), png("knob.png", 30, 30), png("knob_down.png", 30, 30), "",
                                png("bar.png", 200, 20));
        ASSERT_NE(slider, nullptr);
        slider->setPosition(300, 500);
        slider->setRotation(90);
        slider->setListener([this](Slider* s, SliderEvent e) {
            EXPECT_EQ(s, slider);
            events.emplace_back(e, s->percent());
        });
        scene->addChild(slider, 8);
    }
    std::vector<int> changes() const {
        std::vector<int> out;
        for (const auto& e : events)
            if (e.first == SliderEvent::PercentChanged) out.push_back(e.second);
        return out;
    }
    Slider* slider = nullptr;
    std::vector<std::pair<SliderEvent, int>> events;
};

TEST_F(SliderTest, PercentChangedIsTheFirstEventType) {
    EXPECT_EQ(static_cast<int>(SliderEvent::PercentChanged), 0);
}

TEST_F(SliderTest, ARotatedSliderReportsWholePercentsWhileDragged) {
    press(Vec2(300, 600));  // the top end: 0, no change from the start value
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().first, SliderEvent::DragBegan);
    EXPECT_TRUE(slider->isDragging());
    move(Vec2(300, 550));    // a quarter of the way down
    move(Vec2(300, 549.8f)); // 25.1: the same whole percent, no event
    move(Vec2(300, 500));
    move(Vec2(360, 450));    // off to the side: only the distance along the bar counts
    move(Vec2(300, 433.3f)); // 83.35 rounds to 83
    move(Vec2(300, 100));    // past the bottom end: held at 100
    move(Vec2(300, 50));
    release(Vec2(300, 50));
    EXPECT_EQ(changes(), (std::vector<int>{25, 50, 75, 83, 100}));
    EXPECT_EQ(events.back().first, SliderEvent::DragEnded);
    EXPECT_EQ(slider->percent(), 100);
    EXPECT_EQ(touchesBehind, 0) << "the slider swallows its touches";

    // The knob sits at the percent along the bar: window (300, 400) for 100.
    Vec2 knob = slider->localToWorld(slider->knobSprite()->position());
    EXPECT_NEAR(knob.x, 300, 1e-3);
    EXPECT_NEAR(knob.y, 400, 1e-3);
}

TEST_F(SliderTest, SettingThePercentFromCodeRaisesNothing) {
    slider->setPercent(33);
    EXPECT_EQ(slider->percent(), 33);
    slider->setPercent(150);
    EXPECT_EQ(slider->percent(), 100);
    slider->setPercent(-4);
    EXPECT_EQ(slider->percent(), 0);
    EXPECT_TRUE(events.empty());

    // A drag starting from a value set in code reports only real changes.
    slider->setPercent(50);
    press(Vec2(300, 500));
    move(Vec2(300, 499.9f));
    release(Vec2(300, 499.9f));
    EXPECT_TRUE(changes().empty());
}

TEST_F(SliderTest, OnlyTouchesOnTheRotatedBarOrKnobAreTaken) {
    struct Case {
        const char* what;
        Vec2 at;
        bool taken;
    } cases[] = {
        {"middle of the bar", Vec2(300, 500), true},
        {"edge of the knob beside the thin bar", Vec2(314, 600), true},
        {"inside the unrotated bar's box only", Vec2(380, 500), false},
        {"beyond the top end", Vec2(300, 640), false},
    };
    for (const Case& c : cases) {
        events.clear();
        touchesBehind = 0;
        tap(c.at);
        EXPECT_EQ(!events.empty(), c.taken) << c.what;
        EXPECT_EQ(touchesBehind, c.taken ? 0 : 1) << c.what;
    }

    slider->setEnabled(false);
    events.clear();
    tap(Vec2(300, 500));
    EXPECT_TRUE(events.empty()) << "a disabled slider takes nothing";
}

// The progress picture shows its own part up to the knob, so with the bar's picture (as the game
// uses it) the whole bar reads the same at every percent.
TEST_F(SliderTest, TheProgressPictureIsCutAtTheKnobNotStretched) {
    const engine::Quad bar = slider->barSprite()->worldQuad(slider->barSprite()->worldTransform());
    const float barU0 = bar.bl.u, barU1 = bar.br.u;
    for (int percent : {40, 100, 7}) {
        SCOPED_TRACE(percent);
        slider->setPercent(percent);
        engine::Sprite* progress = slider->progressSprite();
        EXPECT_EQ(progress->scaleX(), 1.0f);
        EXPECT_FLOAT_EQ(progress->contentSize().width, 2.0f * percent);
        const engine::Quad q = progress->worldQuad(progress->worldTransform());
        // It covers the bar from its start to the knob, with the texels that lie there.
        EXPECT_NEAR(q.bl.y, bar.bl.y, 1e-3);
        EXPECT_NEAR(q.br.y, bar.bl.y - 2.0f * percent, 1e-3);  // turned clockwise: down the window
        EXPECT_FLOAT_EQ(q.bl.u, barU0);
        EXPECT_NEAR(q.br.u, barU0 + (barU1 - barU0) * percent / 100.0f, 1e-6);
    }
    slider->setPercent(0);
    frames(1);
    for (const auto& q : backend.lastFrame().quads) EXPECT_NE(q.owner, slider->progressSprite());
}

TEST_F(SliderTest, MissingPicturesGiveAnInertSliderAndALogLine) {
    Slider* empty = Slider::create("missing_bar.png", "missing_knob.png", "", "", "");
    ASSERT_NE(empty, nullptr);
    scene->addChild(empty);
    empty->setPosition(100, 100);
    empty->setPercent(40);
    EXPECT_EQ(empty->percent(), 40);
    EXPECT_EQ(empty->percentAt(Vec2(100, 100)), -1);
    tap(Vec2(100, 100));
    EXPECT_EQ(touchesBehind, 1);
    EXPECT_TRUE(log.sink.contains("missing_bar.png"));
}

}  // namespace
