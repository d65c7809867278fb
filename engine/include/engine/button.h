// A push button made of pictures: normal, pressed (while held) and disabled, each from an image
// file (the same file may serve several states). A click fires when a touch that began on the
// button is released on it.
// Hit-testing goes through the button's world transform onto its content rectangle (the normal
// picture's size), so scaled and rotated buttons are hit where they show; a button scaled to 0,
// hidden (itself or an ancestor), off stage or disabled is never hit, and inside a ScrollView it is
// hit only where the view shows it. The button claims and swallows the touches it takes, and hands
// them on to its enclosing ScrollView: once the view starts dragging, the press is dropped and
// no click fires.
// It does not show a title, resize its pictures or repeat clicks while held.
// The button owns its three picture sprites (children); the listener is the caller's function.
#pragma once

#include <functional>
#include <string>

#include "engine/events.h"
#include "engine/node.h"

namespace engine {

class Sprite;
class ScrollView;

class Button : public Node {
public:
    using ClickListener = std::function<void(Button* sender)>;

    // From local image files; an empty pressed or disabled name reuses the normal picture. A missing
    // picture gives an empty (0 x 0) button that is never hit; the failure is logged.
    static Button* create(const std::string& normalFile, const std::string& pressedFile = "",
                          const std::string& disabledFile = "");
    bool init() override;
    bool init(const std::string& normalFile, const std::string& pressedFile, const std::string& disabledFile);

    // Called with the button on every click; replaces any earlier listener.
    void setClickListener(ClickListener listener) { listener_ = std::move(listener); }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // True while a touch holds the button down (the pressed picture shows).
    bool isPressed() const { return pressed_; }
    // Window coordinates where the touch that last pressed (and clicked) the button began.
    Vec2 touchStartLocation() const { return touchStart_; }

    // True when a touch at this window point would land on the button (all the rules above).
    bool hitTest(Vec2 windowPoint) const;
    // Drops the current press without a click (e.g. when the touch became a drag).
    void cancelPress();

    void onEnterStage() override;
    void onLeaveStage() override;

protected:
    Button() = default;

private:
    bool onBegan(Touch* touch);
    void onMoved(Touch* touch);
    void onEnded(Touch* touch, bool cancelled);
    void showState();
    ScrollView* enclosingScrollView() const;

    Sprite* normal_ = nullptr;    // children; the tree retains them
    Sprite* pressedPic_ = nullptr;
    Sprite* disabledPic_ = nullptr;
    RefPtr<TouchListener> touchListener_;
    ClickListener listener_;
    RefPtr<ScrollView> scrollView_;  // the enclosing view, held while it follows a touch
    bool enabled_ = true, pressed_ = false, tracking_ = false, clickable_ = false;
    int touchId_ = -1;
    Vec2 touchStart_;
};

}  // namespace engine
