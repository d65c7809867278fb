/*
 * Shows a window onto a taller container node that finger drags, flings and timed scrolls move
 * vertically. Children and touches are passed on to inner parts: added nodes land in the
 * container, and touches from the listener or forwarded by a child feed the same tracking methods.
 * Tracking moves the container at once, while update() measures the drag speed and advances a
 * timed scroll or a fling. Positions set after layout go through one clamp, so the content stays
 * between its two end offsets. init() has to succeed before the scrolling methods are used,
 * because they dereference the container.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/stage.h"
#include "widget_support.h"

namespace engine {

namespace {
// Fling speed falls by this factor per second of game time; below kStopSpeed it stops.
constexpr float kFlingDecayPerSecond = 4.0f;
// In local units per second; a release at or below this speed starts no fling either.
constexpr float kStopSpeed = 10.0f;
}  // namespace

ScrollView* ScrollView::create(Size viewSize) {
    return adoptCreated(new (std::nothrow) ScrollView(), [&](ScrollView& v) { return v.init(viewSize); });
}

bool ScrollView::init() { return init(Size(0, 0)); }

bool ScrollView::init(Size viewSize) {
    if (!Node::init()) return false;
    if (viewSize.width < 0 || viewSize.height < 0) {
        logLine("ScrollView: negative view size %.1f x %.1f, using 0 x 0", viewSize.width, viewSize.height);
        viewSize = Size(0, 0);
    }
    container_ = Node::create();
    if (!container_) return false;
    // Qualified on purpose: this class's own addChild would put the container inside itself.
    Node::addChild(container_, 0);
    Node::setContentSize(viewSize);
    container_->setContentSize(viewSize);

    listener_.reset(TouchListener::create());
    if (!listener_) return false;
    listener_->swallowTouches = true;
    listener_->began = [this](Touch* t) {
        if (!widget::takesInput(this) || !containsWindowPoint(t->location())) return false;
        return trackBegin(t);
    };
    listener_->moved = [this](Touch* t) {
        if (t->id() == trackedTouch_) trackMove(t);
    };
    listener_->ended = [this](Touch* t) {
        if (t->id() == trackedTouch_) trackEnd();
    };
    // A cancelled touch ends like a lifted one, so it can also start a fling.
    listener_->cancelled = listener_->ended;
    enableUpdate();
    return true;
}

// The container is null until init() has created it. After that, a resize also stops any motion
// and returns to the top offset.
void ScrollView::setContentSize(Size s) {
    Node::setContentSize(s);
    if (container_) setInnerSize(container_->contentSize());
}

// The inner size never falls below the view: a 200 x 300 view asked for 500 x 100 gets 500 x 300.
// That keeps topOffset() at zero or less.
void ScrollView::setInnerSize(Size s) {
    Size view = contentSize();
    Size inner(std::max(s.width, view.width), std::max(s.height, view.height));
    container_->setContentSize(inner);
    timed_ = false;
    flinging_ = false;
    velocity_ = 0;
    container_->setPosition(0, topOffset());
}

Size ScrollView::innerSize() const { return container_->contentSize(); }

void ScrollView::addChild(Node* child, int zOrder) {
    if (!child) {
        logLine("ScrollView: addChild with no node ignored");
        return;
    }
    container_->addChild(child, zOrder);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        logLine("ScrollView: addChild with no node ignored");
        return;
    }
    container_->addChild(child, zOrder, tag);
}

void ScrollView::addChild(Node* child, int zOrder, const std::string& name) {
    if (!child) {
        logLine("ScrollView: addChild with no node ignored");
        return;
    }
    container_->addChild(child, zOrder, name);
}

// Nodes given to addChild sit in the container, so they are removed there. The container itself is
// refused, since layout and scrolling depend on it.
void ScrollView::removeChild(Node* child) {
    if (child && container_ && child->parent() == container_) {
        container_->removeChild(child);
        return;
    }
    if (child == container_) {
        logLine("ScrollView: its container cannot be removed");
        return;
    }
    Node::removeChild(child);
}

float ScrollView::topOffset() const { return contentSize().height - container_->contentSize().height; }

float ScrollView::clampOffset(float y) const { return std::min(bottomOffset(), std::max(topOffset(), y)); }

float ScrollView::scrollOffset() const { return container_->position().y; }

// Leaves a running timed scroll alone, so the next update() that advances it overwrites this
// position.
void ScrollView::setScrollOffset(float y) { container_->setPosition(container_->position().x, clampOffset(y)); }

void ScrollView::startTimedScroll(float to, float seconds, bool withEasing) {
    flinging_ = false;
    velocity_ = 0;
    // Written as a negation so NaN also jumps straight to the end; update() can then divide by the
    // duration.
    if (!(seconds > 0)) {
        timed_ = false;
        setScrollOffset(to);
        return;
    }
    timed_ = true;
    timedEasing_ = withEasing;
    timedFrom_ = scrollOffset();
    timedTo_ = clampOffset(to);
    timedDuration_ = seconds;
    timedElapsed_ = 0;
}

void ScrollView::scrollToBottom(float seconds, bool withEasing) { startTimedScroll(bottomOffset(), seconds, withEasing); }

void ScrollView::scrollToTop(float seconds, bool withEasing) { startTimedScroll(topOffset(), seconds, withEasing); }

bool ScrollView::isScrolling() const { return timed_ || flinging_; }

bool ScrollView::containsWindowPoint(Vec2 p) const { return widget::hitsContent(this, p); }

// A timed scroll is not cancelled here: update() holds it while the finger is down, and it resumes
// if the touch ends without becoming a drag.
bool ScrollView::trackBegin(Touch* touch) {
    if (tracking_) return false;  // one finger at a time
    tracking_ = true;
    trackedTouch_ = touch->id();
    touchStart_ = touch->startLocation();
    dragging_ = false;
    dragSinceUpdate_ = 0;
    velocity_ = 0;
    flinging_ = false;
    return true;
}

void ScrollView::trackMove(Touch* touch) {
    if (!tracking_) return;
    if (!dragging_) {
        // Measured from where the touch started, in any direction. Only the latest step is applied
        // below, so the content doesn't jump by the distance already covered.
        if ((touch->location() - touch->startLocation()).length() <= kDragThreshold) return;
        dragging_ = true;
        timed_ = false;  // the finger takes over from a timed scroll
    }
    Vec2 a, b;
    if (!widget::toLocal(this, touch->previousLocation(), a) || !widget::toLocal(this, touch->location(), b)) return;
    float before = scrollOffset();
    setScrollOffset(before + (b.y - a.y));
    // Counts the movement left after clamping, so pushing against an end builds up no fling speed.
    dragSinceUpdate_ += scrollOffset() - before;
}

void ScrollView::trackEnd() {
    if (!tracking_) return;
    tracking_ = false;
    trackedTouch_ = -1;
    // The speed comes from the last update(), so a touch that begins and ends between two updates
    // leaves no fling.
    if (dragging_ && std::fabs(velocity_) > kStopSpeed) flinging_ = true;
    dragging_ = false;
}

void ScrollView::childTouchBegan(Touch* touch) {
    if (!tracking_) trackBegin(touch);
}

void ScrollView::childTouchMoved(Touch* touch) {
    if (touch->id() == trackedTouch_) trackMove(touch);
}

void ScrollView::childTouchEnded(Touch* touch) {
    if (touch->id() == trackedTouch_) trackEnd();
}

void ScrollView::update(float dt) {
    // Also rejects NaN, and protects the division by dt below.
    if (!(dt > 0)) return;
    if (tracking_) {
        // Speed of the last frame of dragging; a finger held still for a frame leaves no fling.
        velocity_ = dragSinceUpdate_ / dt;
        dragSinceUpdate_ = 0;
        return;
    }
    if (timed_) {
        timedElapsed_ += dt;
        float t = std::min(1.0f, timedElapsed_ / timedDuration_);
        float k = timedEasing_ ? ease::decelerate(t) : t;
        // Interpolates from the fixed start rather than step by step: from -700 to -100 over 2
        // seconds without easing, 0.5 seconds gives -550.
        setScrollOffset(timedFrom_ + (timedTo_ - timedFrom_) * k);
        if (t >= 1.0f) timed_ = false;
        return;
    }
    if (flinging_) {
        float before = scrollOffset();
        setScrollOffset(before + velocity_ * dt);
        // Exponential decay makes the speed independent of how time is split into frames: 500
        // falls to about 9 after one second, below the stop speed.
        velocity_ *= std::exp(-kFlingDecayPerSecond * dt);
        // Stops when slow enough or when an end of the content was reached.
        if (std::fabs(velocity_) < kStopSpeed || scrollOffset() == before) {
            flinging_ = false;
            velocity_ = 0;
        }
    }
}

void ScrollView::visit(RenderQueue& queue, const Transform& parentWorld) {
    // Returns before the clip is pushed, so pushes and pops stay balanced.
    if (!isVisible()) return;
    Transform world = parentWorld * localTransform();
    Size s = contentSize();
    queue.pushClip(world.apply(Rect(0, 0, s.width, s.height)));
    Node::visit(queue, parentWorld);
    queue.popClip();
}

void ScrollView::onEnterStage() {
    Node::onEnterStage();
    Stage::instance().events().addTouchListener(listener_.get(), this);
}

void ScrollView::onLeaveStage() {
    Stage::instance().events().removeListener(listener_.get());
    // With the listener gone the touch's end may not arrive, and a tracking flag left set would
    // make trackBegin() refuse later touches.
    tracking_ = dragging_ = false;
    trackedTouch_ = -1;
    Node::onLeaveStage();
}

}  // namespace engine
