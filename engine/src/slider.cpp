/*
 * Builds a horizontal slider from a bar, a progress picture and three knob pictures stacked at one
 * spot, and turns touches into a whole percent from 0 to 100. One touch at a time owns a drag:
 * onBegan records its id, and onMoved and onEnded ignore other ids. A move goes through percentAt
 * and setPercent to layout, which places the pictures, and then the listener is told. Touches are
 * listened for only between onEnterStage and onLeaveStage.
 */
#include "engine/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "widget_support.h"

namespace engine {

Slider* Slider::create(const std::string& barFile, const std::string& knobNormalFile, const std::string& knobPressedFile,
                       const std::string& knobDisabledFile, const std::string& progressFile) {
    return adoptCreated(new (std::nothrow) Slider(), [&](Slider& s) {
        return s.init(barFile, knobNormalFile, knobPressedFile, knobDisabledFile, progressFile);
    });
}

bool Slider::init() { return init("", "", "", "", ""); }

bool Slider::init(const std::string& barFile, const std::string& knobNormalFile, const std::string& knobPressedFile,
                  const std::string& knobDisabledFile, const std::string& progressFile) {
    if (!Node::init()) return false;
    bar_ = widget::makePicture("Slider", barFile, "bar");
    // No progress picture is a valid choice: the bar alone shows.
    progress_ = progressFile.empty() ? Sprite::createEmpty() : widget::makePicture("Slider", progressFile, "progress bar");
    knob_ = widget::makePicture("Slider", knobNormalFile, "knob");
    // Without a picture of their own, the pressed and disabled knobs use the normal one, still as
    // separate sprites because each becomes a child of its own.
    knobPressed_ = knobPressedFile.empty() ? widget::makePicture("Slider", knobNormalFile, "knob") : widget::makePicture("Slider", knobPressedFile, "pressed knob");
    knobDisabled_ = knobDisabledFile.empty() ? widget::makePicture("Slider", knobNormalFile, "knob") : widget::makePicture("Slider", knobDisabledFile, "disabled knob");
    if (!bar_ || !progress_ || !knob_ || !knobPressed_ || !knobDisabled_) return false;

    Size size = bar_->contentSize();
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    bar_->setAnchorPoint(Vec2(0, 0));
    bar_->setPosition(0, 0);
    Node::addChild(bar_, 0);
    // The full size is kept because setTextureRect in layout() shrinks the sprite's content size
    // to the cut part.
    progressSize_ = progress_->contentSize();
    // Anchored at its left edge, the picture keeps its start at x = 0 whatever width is cut.
    progress_->setAnchorPoint(Vec2(0, 0.5f));
    progress_->setPosition(0, size.height * 0.5f);
    Node::addChild(progress_, 1);
    for (Sprite* k : {knob_, knobPressed_, knobDisabled_}) {
        k->setAnchorPoint(Vec2(0.5f, 0.5f));
        Node::addChild(k, 2);
    }

    touchListener_.reset(widget::makeWidgetListener(this, &Slider::onBegan, &Slider::onMoved, &Slider::onEnded));
    if (!touchListener_) return false;
    layout();
    return true;
}

// On a bar 200 wide at 25 percent the knob stands at x = 50, and a progress picture 200 wide shows
// its first 50 pixels.
void Slider::layout() {
    Size size = contentSize();
    float f = percent_ / 100.0f;
    // The progress picture shows its own part from the bar's start to the knob, never squeezed:
    // a colour bar under it keeps every colour in its place.
    progress_->setTextureRect(Rect(0, 0, progressSize_.width * f, progressSize_.height));
    Vec2 at(size.width * f, size.height * 0.5f);
    for (Sprite* k : {knob_, knobPressed_, knobDisabled_}) k->setPosition(at);
    showKnob();
}

void Slider::showKnob() {
    knob_->setVisible(enabled_ && !dragging_);
    knobPressed_->setVisible(enabled_ && dragging_);
    knobDisabled_->setVisible(!enabled_);
}

// Clamps and redraws without telling the listener; onMoved raises the event itself.
void Slider::setPercent(int p) {
    percent_ = std::min(100, std::max(0, p));
    layout();
}

// Switching off in mid-drag drops the touch without a DragEnded event.
void Slider::setEnabled(bool on) {
    enabled_ = on;
    if (!on && dragging_) {
        dragging_ = false;
        touchId_ = -1;
    }
    showKnob();
}

// Returns -1 when there is no width or no local point. Positions past the ends clamp: on a width
// of 200, x = 150 gives 75 and x = 230 gives 100.
int Slider::percentAt(Vec2 p) const {
    float w = contentSize().width;
    Vec2 local;
    if (!(w > 0) || !widget::toLocal(this, p, local)) return -1;
    float v = std::round(local.x / w * 100.0f);
    return int(std::min(100.0f, std::max(0.0f, v)));
}

bool Slider::hitTest(Vec2 p) const {
    if (!enabled_ || !widget::takesInput(this)) return false;
    Size size = contentSize();
    if (!(size.width > 0)) return false;
    Vec2 local;
    if (!widget::toLocal(this, p, local)) return false;
    // The bar, made at least as tall as the knob so a thin bar is still easy to grab.
    Size knob = knob_->contentSize();
    float h = std::max(size.height, knob.height);
    // Centred on the bar: height 20 with a knob 50 high gives y from -15 to 35.
    Rect bar(0, size.height * 0.5f - h * 0.5f, size.width, h);
    return bar.contains(local) || knob_->boundingBox().contains(local);
}

void Slider::raise(SliderEvent e) {
    if (listener_) listener_(this, e);
}

bool Slider::onBegan(Touch* touch) {
    if (dragging_ || !hitTest(touch->location())) return false;
    // The listener may drop the last reference to this slider, so one is held until the method
    // returns.
    RefPtr<Slider> keep(this);
    dragging_ = true;
    touchId_ = touch->id();
    showKnob();
    raise(SliderEvent::DragBegan);
    // The value jumps to the touched point, after DragBegan. If the listener disabled the slider
    // there, dragging_ is already false and this does nothing.
    onMoved(touch);
    return true;
}

void Slider::onMoved(Touch* touch) {
    if (!dragging_ || touch->id() != touchId_) return;
    int p = percentAt(touch->location());
    if (p < 0 || p == percent_) return;
    RefPtr<Slider> keep(this);
    setPercent(p);
    raise(SliderEvent::PercentChanged);
}

void Slider::onEnded(Touch* touch) {
    if (!dragging_ || touch->id() != touchId_) return;
    RefPtr<Slider> keep(this);
    dragging_ = false;
    touchId_ = -1;
    showKnob();
    raise(SliderEvent::DragEnded);
}

void Slider::onEnterStage() {
    Node::onEnterStage();
    Stage::instance().events().addTouchListener(touchListener_.get(), this);
}

void Slider::onLeaveStage() {
    Stage::instance().events().removeListener(touchListener_.get());
    // A drag left set here would make onBegan refuse every touch after the slider returns to the
    // stage.
    dragging_ = false;
    touchId_ = -1;
    showKnob();
    Node::onLeaveStage();
}

}  // namespace engine
