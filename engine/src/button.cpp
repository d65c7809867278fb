/*
 * Turns touches on a node with three state pictures into clicks. A press is claimed in onBegan,
 * followed in onMoved and settled in onEnded, where the touch id keeps other fingers out. The same
 * touch is passed on to the nearest enclosing scroll view, and once that view is dragging the
 * press can no longer become a click. The touch listener is registered on entering the stage and
 * removed on leaving it.
 */
#include "engine/button.h"

#include "engine/log.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "widget_support.h"

namespace engine {

Button* Button::create(const std::string& normalFile, const std::string& pressedFile, const std::string& disabledFile) {
    return adoptCreated(new (std::nothrow) Button(),
                        [&](Button& b) { return b.init(normalFile, pressedFile, disabledFile); });
}

bool Button::init() { return init("", "", ""); }

bool Button::init(const std::string& normalFile, const std::string& pressedFile, const std::string& disabledFile) {
    if (!Node::init()) return false;
    Sprite* pictures[3];
    widget::addStatePictures(this, "Button", normalFile, pressedFile, "pressed", disabledFile, pictures);
    normal_ = pictures[0];
    pressedPic_ = pictures[1];
    disabledPic_ = pictures[2];
    setAnchorPoint(Vec2(0.5f, 0.5f));
    showState();

    touchListener_.reset(widget::makeWidgetListener(this, &Button::onBegan, &Button::onMoved, &Button::onEnded));
    return bool(touchListener_);
}

void Button::setEnabled(bool on) {
    enabled_ = on;
    // tracking_ stays set, so the touch still reaches the scroll view until it ends, but it can no
    // longer click.
    if (!on) cancelPress();
    showState();
}

void Button::showState() {
    if (!normal_) return;
    normal_->setVisible(enabled_ && !pressed_);
    pressedPic_->setVisible(enabled_ && pressed_);
    disabledPic_->setVisible(!enabled_);
}

ScrollView* Button::enclosingScrollView() const {
    for (Node* n = parent(); n; n = n->parent()) {
        if (auto* v = dynamic_cast<ScrollView*>(n)) return v;
    }
    return nullptr;
}

bool Button::hitTest(Vec2 p) const {
    if (!enabled_ || !widget::takesInput(this) || !widget::hitsContent(this, p)) return false;
    // Every enclosing scroll view clips the button to its own rectangle.
    for (Node* n = parent(); n; n = n->parent()) {
        if (auto* v = dynamic_cast<ScrollView*>(n)) {
            if (!v->containsWindowPoint(p)) return false;
        }
    }
    return true;
}

void Button::cancelPress() {
    clickable_ = false;
    pressed_ = false;
    showState();
}

bool Button::onBegan(Touch* touch) {
    // One press at a time: while a finger is tracked, a second one is refused.
    if (tracking_ || !hitTest(touch->location())) return false;
    tracking_ = clickable_ = pressed_ = true;
    touchId_ = touch->id();
    touchStart_ = touch->startLocation();
    showState();
    scrollView_.reset(enclosingScrollView());
    if (scrollView_) scrollView_->childTouchBegan(touch);
    return true;
}

void Button::onMoved(Touch* touch) {
    if (!tracking_ || touch->id() != touchId_) return;
    if (scrollView_) {
        scrollView_->childTouchMoved(touch);
        if (scrollView_->isDragging()) clickable_ = false;
    }
    // Sliding off the button shows it released and sliding back presses it again, unless a drag
    // has already cleared clickable_.
    pressed_ = clickable_ && hitTest(touch->location());
    showState();
}

void Button::onEnded(Touch* touch, bool cancelled) {
    if (!tracking_ || touch->id() != touchId_) return;
    RefPtr<Button> keep(this);  // the listener may remove the button
    bool click = !cancelled && clickable_ && hitTest(touch->location());
    tracking_ = clickable_ = pressed_ = false;
    touchId_ = -1;
    showState();
    // scrollView_ is emptied before the view and the listener are called, so they meet a button
    // already at rest.
    RefPtr<ScrollView> view = scrollView_;
    scrollView_.reset();
    if (view) view->childTouchEnded(touch);
    if (click && listener_) listener_(this);
}

void Button::onEnterStage() {
    Node::onEnterStage();
    Stage::instance().events().addTouchListener(touchListener_.get(), this);
}

void Button::onLeaveStage() {
    Stage::instance().events().removeListener(touchListener_.get());
    // The dispatcher sends no end to a removed listener, so the press is dropped here; a tracking_
    // left set would make onBegan refuse every later touch.
    tracking_ = clickable_ = pressed_ = false;
    touchId_ = -1;
    scrollView_.reset();
    showState();
    Node::onLeaveStage();
}

}  // namespace engine
