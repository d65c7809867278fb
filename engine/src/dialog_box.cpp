// The engine's drawn dialogs: layout, modal input, and the queue of boxes.
#include "engine/dialog_box.h"

#include <algorithm>
#include <cmath>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "widget_support.h"

namespace engine {

namespace {

// The box's measures in design units (a 768 x 1024 canvas), scaled by the window.
constexpr float kCardWidth = 600, kMargin = 24, kPadding = 40;
constexpr float kTitleLine = 46, kTextLine = 34, kCaptionLine = 36;
constexpr float kTitleGap = 16, kButtonsGap = 30;
constexpr float kButtonHeight = 84, kButtonGap = 14, kSingleButtonWidth = 240, kCaptionInset = 16;

// The smaller ratio wins, so the whole design canvas fits: a 1536 x 1024 window gives min(2, 1) =
// 1. The floor of 0 keeps a negative size from turning the measures negative.
float scaleOf(Size window) { return std::max(0.0f, std::min(window.width / 768.0f, window.height / 1024.0f)); }

}  // namespace

// ---- DialogBox ----

DialogBox* DialogBox::create(const DialogStyle& style, BitmapFont* font, const std::string& title,
                             const std::string& text, const std::vector<std::string>& buttons,
                             std::function<void(int)> answered) {
    return adoptCreated(new (std::nothrow) DialogBox(), [&](DialogBox& box) {
        if (!box.init()) return false;
        box.style_ = style;
        box.title_ = title;
        box.text_ = text;
        box.buttonTexts_ = buttons;
        box.answered_ = std::move(answered);
        box.setName("messageBox");
        box.setAnchorPoint(Vec2(0, 0));

        box.cardNode_ = Node::create();
        box.panel_ = NinePatch::create(style.panelFrame, style.panelInset);
        box.titleLabel_ = Label::create(font, title, 0);
        box.textLabel_ = Label::create(font, text, 0);
        if (!box.cardNode_ || !box.panel_ || !box.titleLabel_ || !box.textLabel_) return false;
        Node* card = box.cardNode_;
        card->setName("messageBoxCard");
        box.addChild(card, 0);
        box.panel_->setName("messageBoxPanel");
        box.titleLabel_->setName("messageBoxTitle");
        box.textLabel_->setName("messageBoxText");
        box.titleLabel_->setColor(style.titleColor);
        box.textLabel_->setColor(style.textColor);
        box.titleLabel_->setAnchorPoint(Vec2(0.5f, 1));
        box.textLabel_->setAnchorPoint(Vec2(0.5f, 1));
        card->addChild(box.panel_, 0);
        card->addChild(box.titleLabel_, 1);
        card->addChild(box.textLabel_, 1);
        // A button's place in this list is the number the answer callback gets. With an empty list
        // the box has no buttons and only the Back key answers it.
        for (size_t i = 0; i < buttons.size(); ++i) {
            ButtonParts b;
            b.node = Node::create();
            b.normal = NinePatch::create(style.buttonFrame, style.buttonInset);
            b.pressed = NinePatch::create(style.buttonPressedFrame, style.buttonInset);
            b.caption = Label::create(font, buttons[i], 0);
            if (!b.node || !b.normal || !b.pressed || !b.caption) return false;
            b.node->setName(buttons.size() == 1 ? "messageBoxOk" : "messageBoxButton" + std::to_string(i));
            b.caption->setName("messageBoxCaption");
            b.caption->setColor(style.buttonTextColor);
            b.caption->setAnchorPoint(Vec2(0.5f, 0.5f));
            // Both looks lie at the same spot and order, so just one of them may be visible;
            // showPressed() keeps to that later.
            b.pressed->setVisible(false);
            b.node->addChild(b.normal, 0);
            b.node->addChild(b.pressed, 0);
            b.node->addChild(b.caption, 1);
            card->addChild(b.node, 2);
            box.buttons_.push_back(b);
        }

        box.touches_ = TouchListener::create();
        box.keys_ = KeyListener::create();
        if (!box.touches_ || !box.keys_) return false;
        // A plain pointer, because the box holds the listeners and these hold the lambdas: a
        // counted one would be a cycle that keeps the box alive.
        DialogBox* self = &box;
        // Every touch is the box's: one beside the buttons is taken and does nothing.
        box.touches_->swallowTouches = true;
        // Returning true claims the touch, without which the dispatcher would send no move or end
        // for it. held_ is one value for all fingers, so the latest touch to begin decides it.
        box.touches_->began = [self](Touch* t) {
            self->held_ = self->buttonAt(t->location());
            self->showPressed(self->held_);
            return true;
        };
        // held_ stays while the finger slides off, so the button rises, and goes down again if the
        // finger comes back.
        box.touches_->moved = [self](Touch* t) {
            self->showPressed(self->buttonAt(t->location()) == self->held_ ? self->held_ : -1);
        };
        // A click needs press and release on the same button: pressed on 0 and released on 1
        // answers nothing. held_ is copied and cleared first, as answer() may take the box off the
        // stage.
        box.touches_->ended = [self](Touch* t) {
            const int held = self->held_;
            self->held_ = -1;
            self->showPressed(-1);
            if (held >= 0 && self->buttonAt(t->location()) == held) self->answer(held);
        };
        // The dispatcher falls back to `ended` when this is not set, and a cancelled touch could
        // then count as a click.
        box.touches_->cancelled = [self](Touch*) {
            self->held_ = -1;
            self->showPressed(-1);
        };
        // The release closes it, so the press the box took is not followed by a release elsewhere.
        box.keys_->released = [self](KeyCode k) {
            if (k == KeyCode::Back) self->answer(-1);
        };
        // Needs the labels and every button in place, since it counts and positions them. update()
        // repeats it only when the window's size changes.
        box.layout(Stage::instance().windowSize());
        box.enableUpdate();
        card->setScale(0.8f);
        card->run(actions::easeBackOut(actions::scaleTo(0.25f, 1.0f)));
        return true;
    });
}

// Works in three steps: the card's width, then the heights (shrinking the text if needed), then
// the placing from the card's top edge down. It can run again at any time, as it sets each measure
// anew from the window.
void DialogBox::layout(Size window) {
    laidOutFor_ = window;
    setContentSize(window);
    setPosition(0, 0);
    // The card's own space is the window's; it grows about the window's middle.
    cardNode_->setContentSize(window);
    cardNode_->setAnchorPoint(Vec2(0.5f, 0.5f));
    cardNode_->setPosition(window.width * 0.5f, window.height * 0.5f);
    const float u = scaleOf(window);
    // In a 768 x 1024 window u is 1, so the card is min(600, 768 - 48) = 600 wide and leaves 600 -
    // 80 = 520 inside the padding.
    const float cardW = std::round(std::min(kCardWidth * u, window.width - 2 * kMargin * u));
    const float inner = cardW - 2 * std::round(kPadding * u);
    const float pad = std::round(kPadding * u);

    titleLabel_->setLineHeight(title_.empty() ? 0 : kTitleLine * u);
    titleLabel_->setWrapWidth(std::max(1.0f, inner));
    titleLabel_->setVisible(!title_.empty());
    textLabel_->setWrapWidth(std::max(1.0f, inner));
    // The gap below the title is part of its height, so a box without a title loses both.
    const float titleH = title_.empty() ? 0 : std::round(titleLabel_->contentSize().height + kTitleGap * u);
    const float buttonH = std::round(kButtonHeight * u), gap = std::round(kButtonGap * u);
    const float n = float(buttons_.size());
    // The gap above the first button is counted in: two buttons at u = 1 take 2 * 84 + 14 + 30 =
    // 212.
    const float buttonsH = n > 0 ? n * buttonH + (n - 1) * gap + std::round(kButtonsGap * u) : 0;
    // A text too long for the window is set smaller until the card fits, so its buttons stay on
    // the screen (a few steps; what still does not fit is centred and overflows evenly).
    const float room = window.height - 2 * kMargin * u;
    float textH = 0, cardH = 0;
    // k is the text's share of its full size. With room 976, a text of 1200 and 194 for the rest,
    // the next k is (976 - 194) / 1200, about 0.65. The upper limit of 0.95 makes each step
    // shrink, so the loop ends. If the rest alone exceeds the room the ratio is negative and the
    // lower limit halves k: 1, 0.5, 0.25, then out.
    for (float k = 1; k > 0.2f;) {
        textLabel_->setLineHeight(kTextLine * u * k);
        textH = std::round(textLabel_->contentSize().height);
        cardH = pad + titleH + textH + buttonsH + pad;
        // An empty text cannot shrink, and going on would divide by its zero height.
        if (cardH <= room || textH <= 0) break;
        k *= std::max(0.5f, std::min(0.95f, (room - (cardH - textH)) / textH));
    }

    card_ = Rect(std::round((window.width - cardW) * 0.5f), std::round((window.height - cardH) * 0.5f), cardW, cardH);
    // Corners follow the window's scale divided by the art's own: art at 2 in a window with u = 1
    // is drawn at 0.5. An art scale of zero or less counts as 1.
    const float cornerScale = style_.artScale > 0 ? u / style_.artScale : u;
    panel_->setAnchorPoint(Vec2(0, 0));
    panel_->setPosition(card_.origin);
    panel_->setCornerScale(cornerScale);
    panel_->setContentSize(card_.size);

    const float midX = std::round(card_.midX());
    // y grows upwards, and `top` is the upper edge of the next item. With no title, a text of 100
    // and one button at u = 1, the card spans 365 to 659: the text hangs from 619, the button
    // fills 405 to 489, and 40 of padding is left below.
    float top = card_.maxY() - pad;
    titleLabel_->setPosition(midX, top);
    top -= titleH;
    textLabel_->setPosition(midX, top);
    top -= textH + std::round(kButtonsGap * u);

    // A lone button is 240 wide at u = 1 and centred; several are stacked, each as wide as the
    // inner space.
    const float buttonW = buttons_.size() == 1 ? std::round(std::min(kSingleButtonWidth * u, inner)) : inner;
    for (ButtonParts& b : buttons_) {
        b.node->setAnchorPoint(Vec2(0, 0));
        b.node->setContentSize(Size(buttonW, buttonH));
        b.node->setPosition(std::round(midX - buttonW * 0.5f), top - buttonH);
        for (NinePatch* look : {b.normal, b.pressed}) {
            look->setAnchorPoint(Vec2(0, 0));
            look->setPosition(0, 0);
            look->setCornerScale(cornerScale);
            look->setContentSize(Size(buttonW, buttonH));
        }
        b.caption->setLineHeight(kCaptionLine * u);
        b.caption->setWrapWidth(std::max(1.0f, buttonW - 2 * kCaptionInset * u));
        b.caption->setPosition(std::round(buttonW * 0.5f), std::round(buttonH * 0.5f));
        top -= buttonH + gap;
    }
}

// `p` is in window pixels: with a modal root set, the dispatcher does not convert points to the
// scene's. -1 means beside every button.
int DialogBox::buttonAt(Vec2 p) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (widget::takesInput(buttons_[i].node) && widget::hitsContent(buttons_[i].node, p)) return int(i);
    return -1;
}

// An index that matches no button, such as -1, raises them all.
void DialogBox::showPressed(int index) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const bool down = int(i) == index;
        buttons_[i].normal->setVisible(!down);
        buttons_[i].pressed->setVisible(down);
    }
}

// Answers at most once. The callback is moved out before it runs, so a Back release after a click,
// or a call from inside the callback, finds nothing to run.
void DialogBox::answer(int index) {
    RefPtr<DialogBox> keep(this);  // answering takes the box off the overlay
    std::function<void(int)> fn = std::move(answered_);
    answered_ = nullptr;
    if (fn) fn(index);
}

void DialogBox::onEnterStage() {
    Node::onEnterStage();
    auto& events = Stage::instance().events();
    events.addTouchListener(touches_.get(), this);
    events.addKeyListener(keys_.get(), this);
    // From here only listeners within the box are heard, even while a fade has the dispatcher
    // disabled, and touches already in flight are cancelled.
    events.setModalRoot(this);
}

void DialogBox::onLeaveStage() {
    auto& events = Stage::instance().events();
    events.removeListener(touches_.get());
    events.removeListener(keys_.get());
    // Another box may have become the modal root meanwhile, and its claim must stay.
    if (events.modalRoot() == this) events.setModalRoot(nullptr);
    // The listeners are removed by now and the dispatcher skips those, so `cancelled` will not
    // clear this.
    held_ = -1;
    Node::onLeaveStage();
}

// The window's size is compared on each update, so a resize or rotation lays out an open box
// again.
void DialogBox::update(float) {
    const Size window = Stage::instance().windowSize();
    if (window != laidOutFor_) layout(window);
}

void DialogBox::draw(RenderQueue& queue, const Transform& world) {
    // A fully transparent shade queues nothing, but the box still takes the touches.
    if (style_.shade.a == 0) return;
    queue.addColorRect(this, world.apply(Rect(0, 0, contentSize().width, contentSize().height)), style_.shade);
}

// ---- DrawnDialogs ----

DrawnDialogs::DrawnDialogs(DialogStyle style) : style_(std::move(style)) {}

DrawnDialogs::~DrawnDialogs() {
    dismissAll();
    // The port is cleared only if it is still this object; one installed later stays.
    if (dialogPort() == this) setDialogPort(nullptr);
}

void DrawnDialogs::showMessage(const std::string& title, const std::string& text) {
    enqueue(Pending{title, text, {"OK"}, nullptr});
}

void DrawnDialogs::showChoice(const std::string& title, const std::string& text,
                              const std::vector<std::string>& buttons, std::function<void(int)> chosen) {
    enqueue(Pending{title, text, buttons, std::move(chosen)});
}

// Drops the shown box and the waiting ones without calling their callbacks, unlike closed(). box_
// is emptied before the removal, and the local reference keeps the box alive through it.
void DrawnDialogs::dismissAll() {
    queue_.clear();
    chosen_ = nullptr;
    font_.reset();  // its glyphs belong to the frame cache of this run
    if (RefPtr<DialogBox> box = box_) {
        box_.reset();
        box->removeFromParent();
    }
}

// Loads the sheet only when the panel's frame is not there yet, and makes the font on first use or
// again after dismissAll(). The missing picture is logged once, though each call tries the sheet
// again.
bool DrawnDialogs::artReady() {
    auto& frames = Stage::instance().frames();
    if (!frames.has(style_.panelFrame) && !style_.sheet.empty()) frames.addSheet(style_.sheet);
    if (!frames.has(style_.panelFrame)) {
        if (!missingLogged_)
            logLine("MessageBox: the box's picture '%s' (sheet '%s') is missing; boxes are logged, not shown",
                    style_.panelFrame.c_str(), style_.sheet.c_str());
        missingLogged_ = true;
        return false;
    }
    if (!font_) font_ = BitmapFont::create(style_.glyphFrame, style_.glyphPadding);
    return bool(font_);
}

void DrawnDialogs::enqueue(Pending p) {
    if (!artReady()) {
        // The caller hears -1, the same answer as for Back, and hears it before showChoice()
        // returns.
        if (p.chosen) p.chosen(-1);
        return;
    }
    queue_.push_back(std::move(p));
    if (!box_) showNext();
}

void DrawnDialogs::showNext() {
    // The entry leaves the queue before any callback runs. A callback told -1 may itself ask for a
    // box and so fill box_, which is why the condition is tested on each round.
    while (!box_ && !queue_.empty()) {
        Pending p = std::move(queue_.front());
        queue_.pop_front();
        RefPtr<DialogBox> box(DialogBox::create(style_, font_.get(), p.title, p.text, p.buttons,
                                                [this](int index) { closed(index); }));
        if (!box) {
            logLine("MessageBox: the box for '%s' could not be made", p.text.c_str());
            if (p.chosen) p.chosen(-1);
            continue;
        }
        // Both are set before the box goes on the stage, so closed() finds them whenever an answer
        // comes.
        box_ = box;
        chosen_ = std::move(p.chosen);
        Stage::instance().overlay()->addChild(box.get());
    }
}

// The callback is moved out first because showNext() stores the next box's in chosen_. The old box
// leaves before the next one enters, so the modal root passes cleanly from one to the other.
void DrawnDialogs::closed(int index) {
    RefPtr<DialogBox> box = box_;
    box_.reset();
    std::function<void(int)> chosen = std::move(chosen_);
    chosen_ = nullptr;
    if (box) box->removeFromParent();
    // The next box comes up before the answer runs, so a box the answer asks for queues behind it.
    showNext();
    if (chosen) chosen(index);
}

}  // namespace engine
