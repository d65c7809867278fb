/*
 * Turns touches into presses on menu items. While on the stage, a menu listens for touches, picks
 * the front-most enabled item under the finger and marks it selected, moving the mark as the
 * finger slides. Releasing over the marked item activates it, which runs its callback. Image items
 * show a picture for their state, and toggle items show one sub-item and step to the next before
 * their callback runs. A menu follows one touch at a time, remembered by id from its beginning
 * until it ends, the menu is disabled during a press, or it leaves the stage.
 */
#include "engine/menu.h"

#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "widget_support.h"

namespace engine {

// ---- MenuItem ----

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacity(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the callback may remove the item
    // Calling a copy keeps the running function alive even if it installs another callback on this
    // item.
    Callback cb = callback_;
    cb(this);
}

bool MenuItem::containsWindowPoint(Vec2 p) const { return widget::hitsContent(this, p); }

// ---- ImageItem ----

ImageItem* ImageItem::create(const std::string& normalFile, const std::string& selectedFile,
                             const std::string& disabledFile, Callback cb) {
    ImageItem* item = adoptCreated(new (std::nothrow) ImageItem(),
                                   [&](ImageItem& i) { return i.init(normalFile, selectedFile, disabledFile); });
    if (item) item->setCallback(std::move(cb));
    return item;
}

bool ImageItem::init() { return init("", "", ""); }

bool ImageItem::init(const std::string& normalFile, const std::string& selectedFile, const std::string& disabledFile) {
    if (!MenuItem::init()) return false;
    Sprite* pictures[3];
    widget::addStatePictures(this, "ImageItem", normalFile, selectedFile, "selected", disabledFile, pictures);
    normal_ = pictures[0];
    selectedPic_ = pictures[1];
    disabledPic_ = pictures[2];
    showState();
    return true;
}

void ImageItem::showState() {
    // The state setters may run before init has added the pictures; the three are assigned
    // together, so checking one is enough.
    if (!normal_) return;
    bool on = isEnabled();
    normal_->setVisible(on && !isSelected());
    // Disabled wins over selected, so exactly one of the three pictures is visible.
    selectedPic_->setVisible(on && isSelected());
    disabledPic_->setVisible(!on);
}

void ImageItem::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    showState();
}

void ImageItem::selected() {
    MenuItem::selected();
    showState();
}

void ImageItem::unselected() {
    MenuItem::unselected();
    showState();
}

// ---- ToggleItem ----

ToggleItem* ToggleItem::create(const std::vector<MenuItem*>& items, Callback cb) {
    ToggleItem* t = adoptCreated(new (std::nothrow) ToggleItem(), [&](ToggleItem& i) { return i.init(items); });
    if (t) t->setCallback(std::move(cb));
    return t;
}

bool ToggleItem::init() { return init({}); }

bool ToggleItem::init(const std::vector<MenuItem*>& items) {
    if (!MenuItem::init()) return false;
    for (MenuItem* item : items) addSubItem(item);
    return true;
}

void ToggleItem::addSubItem(MenuItem* item) {
    if (!item) {
        logLine("ToggleItem: a missing sub-item was skipped");
        return;
    }
    items_.push_back(item);
    Node::addChild(item, 0);
    // A sub-item takes on the toggle's enabled state, whatever its own was.
    item->setEnabled(isEnabled());
    showCurrent();
}

void ToggleItem::showCurrent() {
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->setVisible(i == index_);
    MenuItem* cur = selectedItem();
    if (!cur) return;
    // The toggle takes the size of what it shows, with the sub-item centred in it.
    Size size = cur->boundingBox().size;
    setContentSize(size);
    // Centring relies on the middle anchor set in MenuItem::init. If the shown item is 100 wide at
    // scale 0.5, the toggle becomes 50 wide and the sub-items sit at x = 25.
    for (MenuItem* item : items_) item->setPosition(size.width * 0.5f, size.height * 0.5f);
}

// Changes the shown item without running the callback; only activate() does that. The outgoing
// item is unselected first so that it does not look pressed when shown again.
void ToggleItem::setSelectedIndex(size_t i) {
    if (i >= items_.size()) {
        logLine("ToggleItem: index %zu is out of range (%zu sub-items)", i, items_.size());
        return;
    }
    if (MenuItem* cur = selectedItem()) cur->unselected();
    index_ = i;
    showCurrent();
}

void ToggleItem::activate() {
    if (!isEnabled()) return;
    // Wraps round: with three sub-items, index 2 goes to (2 + 1) % 3 = 0. The index moves before
    // the callback, which therefore sees the new choice. The empty check avoids a modulo by zero.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % items_.size());
    MenuItem::activate();
}

void ToggleItem::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    for (MenuItem* item : items_) item->setEnabled(on);
}

void ToggleItem::selected() {
    MenuItem::selected();
    if (MenuItem* cur = selectedItem()) cur->selected();
}

void ToggleItem::unselected() {
    MenuItem::unselected();
    if (MenuItem* cur = selectedItem()) cur->unselected();
}

// ---- Menu ----

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    return adoptCreated(new (std::nothrow) Menu(), [&](Menu& m) { return m.init(items); });
}

bool Menu::init() { return init({}); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Node::init()) return false;
    for (MenuItem* item : items) {
        if (item) addChild(item);
        else logLine("Menu: a missing item was skipped");
    }
    // The listener is only made here; onEnterStage registers it, and init fails without it.
    touchListener_.reset(widget::makeWidgetListener(this, &Menu::onBegan, &Menu::onMoved, &Menu::onEnded));
    return bool(touchListener_);
}

void Menu::setEnabled(bool on) {
    enabled_ = on;
    // Disabling during a press drops it, so the later release finds tracking_ false and activates
    // nothing.
    if (!on && tracked_) {
        tracked_->unselected();
        tracked_.reset();
        tracking_ = false;
        touchId_ = -1;
    }
}

MenuItem* Menu::itemAt(Vec2 p) {
    const std::vector<Node*>& kids = children();
    // Front-most first: reverse drawing order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        // Children that are not menu items are passed over, so a decoration drawn in front does
        // not block an item behind it.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isEnabled() || !widget::takesInput(item)) continue;
        if (item->containsWindowPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::onBegan(Touch* touch) {
    // A second finger is refused while one is being followed.
    if (tracking_ || !enabled_ || !widget::takesInput(this)) return false;
    MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    tracking_ = true;
    touchId_ = touch->id();
    tracked_.reset(item);
    item->selected();
    return true;
}

void Menu::onMoved(Touch* touch) {
    if (!tracking_ || touch->id() != touchId_) return;
    MenuItem* under = itemAt(touch->location());
    if (under == tracked_.get()) {
        // Both can be null: a finger that slid off every item and keeps moving over nothing.
        if (under && !under->isSelected()) under->selected();
        return;
    }
    // The finger slid onto another item: it takes over the press.
    if (tracked_) tracked_->unselected();
    // This may become null while tracking_ stays true, so the finger can slide back onto an item
    // and press it again.
    tracked_.reset(under);
    if (under) under->selected();
}

void Menu::onEnded(Touch* touch, bool cancelled) {
    if (!tracking_ || touch->id() != touchId_) return;
    // The callback run by activate() may remove this menu or the item, so both are held until the
    // end. The press state is cleared beforehand, so a callback that disables the menu finds no
    // press to cancel.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = tracked_;
    tracked_.reset();
    tracking_ = false;
    touchId_ = -1;
    if (!item) return;
    item->unselected();
    // Checked afresh at release, because the item may have moved or been disabled since the last
    // touch event.
    if (!cancelled && enabled_ && item->isEnabled() && widget::takesInput(item.get()) &&
        item->containsWindowPoint(touch->location())) {
        item->activate();
    }
}

void Menu::onEnterStage() {
    Node::onEnterStage();
    Stage::instance().events().addTouchListener(touchListener_.get(), this);
}

void Menu::onLeaveStage() {
    // With the listener removed, the end of a press can no longer arrive. The press is dropped
    // here, as a tracking_ left true would make onBegan refuse later touches.
    Stage::instance().events().removeListener(touchListener_.get());
    if (tracked_) tracked_->unselected();
    tracked_.reset();
    tracking_ = false;
    touchId_ = -1;
    Node::onLeaveStage();
}

}  // namespace engine
