// The scroll view and the buttons inside it: dragging, flinging and timed scrolls within bounds,
// hit-testing where buttons show, drags that cancel clicks, and clipping of what the view draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engine/button.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "engine/texture.h"
#include "WidgetFixture.h"

using engine::Button;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;

namespace {

// A 100 x 200 view with its bottom-left corner at window (100, 100) and a 600-high inner area.
class ScrollButtonTest : public testing_support::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        view = ScrollView::create(Size(100, 200));
        ASSERT_NE(view, nullptr);
        view->setPosition(100, 100);
        view->setInnerSize(Size(100, 600));
        scene->addChild(view);
        thumb = png("thumb.png", 40, 40);
    }
    // A 40 x 40 button centred at `contentPos` in the view's content, counting its clicks.
    Button* addButton(Vec2 contentPos, int* clicks) {
        Button* b = Button::create(thumb, thumb, thumb);
        b->setPosition(contentPos);
        b->setClickListener([clicks](Button*) { ++*clicks; });
        view->addChild(b, 100);
        return b;
    }
    ScrollView* view = nullptr;
    std::string thumb;
};

TEST_F(ScrollButtonTest, ANewInnerSizeShowsTheTopAndChildrenGoIntoTheContainer) {
    EXPECT_EQ(view->innerSize(), Size(100, 600));
    EXPECT_FLOAT_EQ(view->scrollOffset(), -400);
    int clicks = 0;
    Button* b = addButton(Vec2(50, 500), &clicks);
    EXPECT_EQ(b->parent(), view->container());
    // An inner area smaller than the view is raised to the view's size and cannot scroll.
    view->setInnerSize(Size(50, 80));
    EXPECT_EQ(view->innerSize(), Size(100, 200));
    view->setScrollOffset(-50);
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
}

TEST_F(ScrollButtonTest, DragMovesContentWithinBounds) {
    press(Vec2(150, 150));
    move(Vec2(150, 170));  // past the drag threshold: all 20 pixels count
    move(Vec2(150, 250));
    EXPECT_TRUE(view->isDragging());
    EXPECT_FLOAT_EQ(view->scrollOffset(), -300);
    move(Vec2(150, 1250));  // far past the bottom end
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
    move(Vec2(150, -2000));  // and back past the top end
    EXPECT_FLOAT_EQ(view->scrollOffset(), -400);
    release(Vec2(150, -2000));
    frames(30);
    EXPECT_FLOAT_EQ(view->scrollOffset(), -400);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(touchesBehind, 0) << "the view swallows the touches it claims";

    // A touch outside the view's rectangle is not the view's.
    press(Vec2(150, 350), 2);
    move(Vec2(150, 450), 2);
    release(Vec2(150, 450), 2);
    EXPECT_FLOAT_EQ(view->scrollOffset(), -400);
    EXPECT_EQ(touchesBehind, 1);
}

TEST_F(ScrollButtonTest, AFlingCoastsAndSlowsToAStopInsideTheBounds) {
    press(Vec2(150, 150));
    frames(1);
    move(Vec2(150, 180));
    frames(1);  // 30 pixels in one frame: 1800 pixels per second
    release(Vec2(150, 180));
    float atRelease = view->scrollOffset();
    EXPECT_FLOAT_EQ(atRelease, -370);
    frames(1);
    float step1 = view->scrollOffset() - atRelease;
    frames(1);
    float step2 = view->scrollOffset() - atRelease - step1;
    EXPECT_GT(step1, 0);
    EXPECT_GT(step2, 0);
    EXPECT_LT(step2, step1) << "the coast slows down";
    frames(600);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_LE(view->scrollOffset(), 0);
    EXPECT_GT(view->scrollOffset(), atRelease);

    // A finger held still before lifting leaves no fling.
    float before = view->scrollOffset();
    press(Vec2(150, 150));
    move(Vec2(150, 130));
    frames(1);
    frames(1);
    release(Vec2(150, 130));
    frames(10);
    EXPECT_FLOAT_EQ(view->scrollOffset(), before - 20);
}

TEST_F(ScrollButtonTest, ScrollToBottomDeceleratesToTheStartOfTheContent) {
    view->scrollToBottom(1.5f, true);
    EXPECT_TRUE(view->isScrolling());
    seconds(0.75f);
    // Halfway through the time a decelerating scroll has covered three quarters of the way.
    EXPECT_NEAR(view->scrollOffset(), -400 + 400 * 0.75f, 2.0f);
    seconds(0.8f);
    EXPECT_FLOAT_EQ(view->scrollOffset(), view->bottomOffset());
    EXPECT_FALSE(view->isScrolling());

    // Without easing it moves evenly; with no time at all it jumps.
    view->scrollToTop(1.0f, false);
    seconds(0.5f);
    EXPECT_NEAR(view->scrollOffset(), -200, 2.0f);
    view->scrollToBottom(0, true);
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);
}

TEST_F(ScrollButtonTest, ATapClicksAndADragThatStartsOnAButtonDoesNot) {
    // At the top of the content, which the view shows at first: window (150, 200).
    int clicks = 0;
    Button* b = addButton(Vec2(50, 500), &clicks);
    Button* sender = nullptr;
    b->setClickListener([&](Button* s) {
        sender = s;
        ++clicks;
    });

    press(Vec2(152, 203));
    EXPECT_TRUE(b->isPressed());
    release(Vec2(152, 203));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, b);
    EXPECT_EQ(b->touchStartLocation(), Vec2(152, 203));
    EXPECT_EQ(view->touchStartLocation(), Vec2(152, 203)) << "the view hears of touches its buttons take";
    EXPECT_EQ(touchesBehind, 0);

    // Moving 60 pixels up drags the content along, so the release lands on the button again.
    press(Vec2(150, 200));
    move(Vec2(150, 230));
    move(Vec2(150, 260));
    EXPECT_FALSE(b->isPressed());
    release(Vec2(150, 260));
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(view->scrollOffset(), -340);
    EXPECT_TRUE(b->hitTest(Vec2(150, 260)));
}

TEST_F(ScrollButtonTest, SmallJitterStillClicksButSlidingOffDoesNot) {
    int clicks = 0;
    Button* b = addButton(Vec2(50, 500), &clicks);
    view->setScrollOffset(-400);
    struct Case {
        const char* what;
        Vec2 moveTo;
        int clicks;
    } cases[] = {
        {"a few pixels of jitter", Vec2(155, 205), 1},
        {"within the threshold sideways", Vec2(158, 200), 1},
        {"slid off sideways (a drag)", Vec2(250, 200), 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        view->setScrollOffset(-400);
        press(Vec2(150, 200));
        move(c.moveTo);
        release(c.moveTo);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_FALSE(b->isPressed()) << c.what;
    }
}

TEST_F(ScrollButtonTest, AButtonInAScrolledViewIsHitOnlyWhereItShows) {
    int low = 0, edge = 0, hidden = 0;
    addButton(Vec2(50, 20), &low);      // window y 100..140 at the bottom
    addButton(Vec2(50, 195), &edge);    // window y 275..315 at the bottom: the top 15 are clipped
    addButton(Vec2(50, 380), &hidden);  // window y 460..500 at the bottom: wholly clipped
    view->scrollToBottom(1.5f, true);
    seconds(1.6f);
    ASSERT_FLOAT_EQ(view->scrollOffset(), 0);

    struct Case {
        const char* what;
        Vec2 at;
        int low, edge, hidden;
    } cases[] = {
        {"shown button", Vec2(150, 120), 1, 0, 0},
        {"shown part of the edge button", Vec2(150, 290), 0, 1, 0},
        {"clipped part of the edge button", Vec2(150, 308), 0, 0, 0},
        {"clipped button", Vec2(150, 480), 0, 0, 0},
    };
    for (const Case& c : cases) {
        low = edge = hidden = 0;
        tap(c.at);
        EXPECT_EQ(low, c.low) << c.what;
        EXPECT_EQ(edge, c.edge) << c.what;
        EXPECT_EQ(hidden, c.hidden) << c.what;
    }

    // Scrolled up by 300, the clipped button shows and the low one has left the view.
    view->setScrollOffset(-300);
    low = hidden = 0;
    tap(Vec2(150, 100 + 380 - 300));
    tap(Vec2(150, 100 + 20 - 300 + 10));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(low, 0);
}

TEST_F(ScrollButtonTest, ACollapsedHiddenOrDisabledButtonIsNeverHitAndLetsTheTouchThrough) {
    struct Case {
        const char* what;
        float sx, sy;
        bool parentVisible, enabled;
        int clicks;
    } cases[] = {
        {"full size", 1, 1, true, true, 1},
        {"scale 0", 0, 0, true, true, 0},
        {"scale 0 across", 0, 1, true, true, 0},
        {"scale 0 up", 1, 0, true, true, 0},
        {"hidden ancestor", 1, 1, false, true, 0},
        {"disabled", 1, 1, true, false, 0},
    };
    for (const Case& c : cases) {
        auto* holder = engine::Node::create();
        scene->addChild(holder);
        int clicks = 0;
        Button* b = Button::create(thumb);
        ASSERT_NE(b, nullptr);
        b->setPosition(400, 600);
        b->setScale(c.sx, c.sy);
        b->setEnabled(c.enabled);
        b->setClickListener([&clicks](Button*) { ++clicks; });
        holder->addChild(b);
        holder->setVisible(c.parentVisible);
        touchesBehind = 0;
        tap(Vec2(400, 600));
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(touchesBehind, 1 - c.clicks) << c.what << ": a button swallows only what it takes";
        holder->removeFromParent();
    }
}

TEST_F(ScrollButtonTest, AScaledRotatedButtonIsHitThroughItsWorldTransform) {
    auto* holder = engine::Node::create();
    holder->setPosition(400, 600);
    holder->setScale(2);
    scene->addChild(holder);
    int clicks = 0;
    Button* b = Button::create(png("wide.png", 80, 20));
    b->setRotation(90);  // now 20 wide and 80 tall, doubled by the holder: 40 x 160 in the window
    b->setClickListener([&clicks](Button*) { ++clicks; });
    holder->addChild(b);
    tap(Vec2(400, 600 + 75));
    EXPECT_EQ(clicks, 1);
    tap(Vec2(400 + 60, 600));  // inside the unrotated picture's box, not the rotated one
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollButtonTest, MissingPicturesGiveAnEmptyButtonAndALogLine) {
    Button* b = Button::create("no_such_picture.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->contentSize(), Size(0, 0));
    scene->addChild(b);
    b->setPosition(300, 300);
    tap(Vec2(300, 300));
    EXPECT_EQ(touchesBehind, 1);
    EXPECT_TRUE(log.sink.contains("no_such_picture.png"));
    Button* none = Button::create("");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(log.sink.contains("Button: no normal picture"));
}

TEST_F(ScrollButtonTest, TheViewClipsWhatItsChildrenDrawToItsWindowRectangle) {
    view->setAnchorPoint(Vec2(0.5f, 0.5f));
    view->setPosition(300, 400);
    view->setScale(2);  // the view covers window (200, 200) to (400, 600)
    int clicks = 0;
    Button* inside = addButton(Vec2(50, 500), &clicks);
    auto* outside = engine::Sprite::create(thumb);
    scene->addChild(outside);
    outside->setPosition(600, 600);

    engine::RenderQueue queue;
    queue.beginFrame(768, 1024);
    scene->visit(queue, engine::Transform::identity());
    ASSERT_FALSE(queue.passes().empty());
    const auto& pass = queue.passes()[0];
    auto batchOf = [&](const engine::Node* owner) -> const engine::Batch* {
        for (const auto& batch : pass.batches)
            for (size_t i = batch.firstQuad; i < batch.firstQuad + batch.quadCount; ++i)
                if (pass.owners[i] == owner) return &batch;
        return nullptr;
    };
    const engine::Node* picture = nullptr;
    for (engine::Node* child : inside->children())
        if (child->isVisible()) picture = child;
    ASSERT_NE(picture, nullptr);
    const engine::Batch* clipped = batchOf(picture);
    ASSERT_NE(clipped, nullptr);
    EXPECT_TRUE(clipped->clipped);
    EXPECT_EQ(clipped->clip, engine::Rect(200, 200, 200, 400));
    const engine::Batch* free = batchOf(outside);
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->clipped) << "the clip ends with the view";

    // The same shows in the frame the backend records.
    frames(1);
    bool drawn = false;
    for (const auto& q : backend.lastFrame().quads) drawn = drawn || q.owner == picture;
    EXPECT_TRUE(drawn);
}

TEST_F(ScrollButtonTest, WhatTheClipHidesWhollyIsNotQueuedAndWhatItShowsInPartStillIs) {
    int clicks = 0;
    view->setScrollOffset(0);  // content y 0..200 shows at window y 100..300
    struct Case {
        const char* what;
        Vec2 at;
        float scale;
        bool queued;
    } cases[] = {
        {"inside", Vec2(50, 20), 1, true},
        {"across the top edge", Vec2(50, 195), 1, true},
        {"wholly above the view", Vec2(50, 380), 1, false},
        {"wholly left of the view", Vec2(-60, 100), 1, false},
        {"collapsed to a point inside", Vec2(50, 100), 0, false},
    };
    std::vector<const engine::Node*> pictures;
    for (const Case& c : cases) {
        Button* b = addButton(c.at, &clicks);
        b->setScale(c.scale);
        for (engine::Node* child : b->children())
            if (child->isVisible()) pictures.push_back(child);
    }
    ASSERT_EQ(pictures.size(), std::size(cases));

    engine::RenderQueue queue;
    queue.beginFrame(768, 1024);
    scene->visit(queue, engine::Transform::identity());
    const auto& owners = queue.passes()[0].owners;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(std::count(owners.begin(), owners.end(), pictures[i]), cases[i].queued ? 1 : 0) << cases[i].what;

    // Hiding a button from the queue leaves its touches as they were: the part that shows is hit.
    clicks = 0;
    tap(Vec2(150, 290));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
