#include "engine/button.h"

#include "engine/log.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "widget_support.h"

namespace engine {

namespace {
// A picture sprite centred in a parent of the given size; never null.
Sprite* makePicture(const std::string& file, const char* state) {
    Sprite* s = file.empty() ? nullptr : Sprite::create(file);
    if (!s) {
        if (file.empty()) logLine("Button: no %s picture given; the button is empty", state);
        else logLine("Button: %s picture '%s' could not be made", state, file.c_str());
        s = Sprite::createEmpty();
    } else if (s->contentSize().width <= 0 || s->contentSize().height <= 0) {
        logLine("Button: %s picture '%s' is missing or empty", state, file.c_str());
    }
    return s;
}
}  // namespace

Button* Button::create(const std::string& normalFile, const std::string& pressedFile, const std::string& disabledFile) {
    Button* b = new (std::nothrow) Button();
    if (b && b->init(normalFile, pressedFile, disabledFile)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

bool Button::init() { return init("", "", ""); }

bool Button::init(const std::string& normalFile, const std::string& pressedFile, const std::string& disabledFile) {
    if (!Node::init()) return false;
    normal_ = makePicture(normalFile, "normal");
    pressedPic_ = makePicture(pressedFile.empty() ? normalFile : pressedFile, "pressed");
    disabledPic_ = makePicture(disabledFile.empty() ? normalFile : disabledFile, "disabled");
    if (!normal_ || !pressedPic_ || !disabledPic_) return false;

    Size size = normal_->contentSize();
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    for (Sprite* s : {normal_, pressedPic_, disabledPic_}) {
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        s->setPosition(size.width * 0.5f, size.height * 0.5f);
        Node::addChild(s, 0);
    }
    showState();

    touchListener_.reset(TouchListener::create());
    if (!touchListener_) return false;
    touchListener_->swallowTouches = true;
    touchListener_->began = [this](Touch* t) { return onBegan(t); };
    touchListener_->moved = [this](Touch* t) { onMoved(t); };
    touchListener_->ended = [this](Touch* t) { onEnded(t, false); };
    touchListener_->cancelled = [this](Touch* t) { onEnded(t, true); };
    return true;
}

void Button::setEnabled(bool on) {
    enabled_ = on;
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
    tracking_ = clickable_ = pressed_ = false;
    touchId_ = -1;
    scrollView_.reset();
    showState();
    Node::onLeaveStage();
}

}  // namespace engine
