// A vertical scroll view: a window of `viewSize` onto a taller inner container that the finger
// drags up and down, with inertia after release and timed scrolls from code.
// Content coordinates: the inner container's origin is the bottom-left corner of the inner area,
// y up. The container's y offset in the view runs from (view height - inner height), which shows
// the top of the inner area, to 0, which shows its bottom: "scrolled to the bottom" means the
// content at y = 0 up to the view height is on screen, so items stacked upwards from the bottom
// show first. A new inner size shows the top of the content.
// The view clips what its children draw to its rectangle (the window-aligned box around it when it
// is rotated). It claims touches that begin inside that rectangle; child buttons take their own
// touches first and forward them here, so a press that turns into a drag scrolls the view and the
// button drops its click (see isDragging).
// It does not scroll horizontally, bounce past its ends, or move keyboard focus.
// The view owns its container (a child); `addChild` puts children into the container.
#pragma once

#include "engine/events.h"
#include "engine/node.h"

namespace engine {

class ScrollView : public Node {
public:
    // A view of the given size; the inner area starts at the same size.
    static ScrollView* create(Size viewSize);
    bool init() override;
    bool init(Size viewSize);

    // The visible size is the node's content size; the inner area never gets smaller than it.
    Size viewSize() const { return contentSize(); }
    void setContentSize(Size s) override;
    // Size of the scrolled area; each side is raised to at least the view's. Shows the top.
    void setInnerSize(Size s);
    Size innerSize() const;
    // The node that holds the scrolled content.
    Node* container() const { return container_; }

    // Children go into the container.
    void addChild(Node* child, int zOrder = 0) override;
    void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder, const std::string& name);
    // Removes a child of the container (or of the view itself).
    void removeChild(Node* child) override;

    // The container's y offset in the view; clamped to the bounds described above.
    float scrollOffset() const;
    void setScrollOffset(float y);
    // The offset that shows the bottom of the inner area (0) and the one that shows its top.
    float bottomOffset() const { return 0.0f; }
    float topOffset() const;
    // Scrolls to show the bottom / top over `seconds` (0: at once), optionally decelerating.
    void scrollToBottom(float seconds, bool withEasing);
    void scrollToTop(float seconds, bool withEasing);
    // True while a timed scroll or a fling is still moving the content.
    bool isScrolling() const;

    // Directional focus is not supported; the switch is kept for callers that set it.
    void setKeyboardNavigation(bool on) { keyboardNavigation_ = on; }
    bool keyboardNavigation() const { return keyboardNavigation_; }

    // Window coordinates where the current (or last) touch on the view began, including touches
    // that a child button took and forwarded.
    Vec2 touchStartLocation() const { return touchStart_; }
    // True once the current touch has moved far enough to count as a drag.
    bool isDragging() const { return dragging_; }
    // Finger travel, in window pixels, after which a touch becomes a drag.
    static constexpr float kDragThreshold = 10.0f;

    // True when the window point lies inside the view's rectangle (the visible part of its content).
    bool containsWindowPoint(Vec2 p) const;

    // For child widgets that claimed a touch: hand its events on so the view can scroll.
    void childTouchBegan(Touch* touch);
    void childTouchMoved(Touch* touch);
    void childTouchEnded(Touch* touch);

    void update(float dt) override;
    void visit(RenderQueue& queue, const Transform& parentWorld) override;
    void onEnterStage() override;
    void onLeaveStage() override;

protected:
    ScrollView() = default;

private:
    bool trackBegin(Touch* touch);
    void trackMove(Touch* touch);
    void trackEnd();
    float clampOffset(float y) const;
    void startTimedScroll(float to, float seconds, bool withEasing);

    Node* container_ = nullptr;  // a child; the tree retains it
    RefPtr<TouchListener> listener_;
    bool keyboardNavigation_ = false;
    Vec2 touchStart_;
    int trackedTouch_ = -1;
    bool tracking_ = false, dragging_ = false;
    float dragSinceUpdate_ = 0;  // content travel since the last update, for the fling speed
    float velocity_ = 0;         // content speed in pixels per second
    bool flinging_ = false;
    bool timed_ = false, timedEasing_ = false;
    float timedFrom_ = 0, timedTo_ = 0, timedDuration_ = 0, timedElapsed_ = 0;
};

}  // namespace engine
