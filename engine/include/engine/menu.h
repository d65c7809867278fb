// Menus: a container node that routes touches to the items inside it, and the items themselves
// (a picture item with normal, selected and disabled pictures, and a toggle that cycles through
// sub-items).
// The menu claims and swallows a touch that begins on one of its enabled, visible items; the item
// shows selected while the finger is on it and runs its callback when the touch is released on
// it. Where items overlap, the one drawn in front (higher z-order, or added later at the same
// z-order) takes the touch. Items are centred on their position (anchor 0.5, 0.5) and pass their
// opacity on to their pictures, so fades on an item fade what it shows.
// A menu does not lay its items out, scroll, or take keyboard focus.
// The menu owns its items (children); an item owns its pictures or sub-items (children).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/node.h"

namespace engine {

class Sprite;

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* sender)>;

    bool init() override;
    // Runs on activation; replaces any earlier callback.
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    // Show the pressed look / the normal look (also usable from code).
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // What a release on the item does: runs the callback.
    virtual void activate();
    // True when the window point lies on the item's content rectangle (through its world transform).
    bool containsWindowPoint(Vec2 p) const;

protected:
    MenuItem() = default;

private:
    Callback callback_;
    bool enabled_ = true, selected_ = false;
};

class ImageItem : public MenuItem {
public:
    // From local image files; an empty selected or disabled name reuses the normal picture. A
    // missing picture gives an empty item (0 x 0, never hit); the failure is logged.
    static ImageItem* create(const std::string& normalFile, const std::string& selectedFile = "",
                             const std::string& disabledFile = "", Callback cb = nullptr);
    bool init() override;
    bool init(const std::string& normalFile, const std::string& selectedFile, const std::string& disabledFile);

    void setEnabled(bool on) override;
    void selected() override;
    void unselected() override;
    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return selectedPic_; }
    Sprite* disabledImage() const { return disabledPic_; }

protected:
    ImageItem() = default;

private:
    void showState();
    Sprite* normal_ = nullptr;  // children; the tree retains them
    Sprite* selectedPic_ = nullptr;
    Sprite* disabledPic_ = nullptr;
};

class ToggleItem : public MenuItem {
public:
    // From sub-items (retained as children; null entries are skipped with a log line). Shows the first.
    static ToggleItem* create(const std::vector<MenuItem*>& items, Callback cb = nullptr);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    size_t subItemCount() const { return items_.size(); }
    MenuItem* subItem(size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
    // Index of the sub-item shown; 0 for an empty toggle.
    size_t selectedIndex() const { return index_; }
    // Shows sub-item i (out of range: ignored with a log line). Runs no callback.
    void setSelectedIndex(size_t i);
    MenuItem* selectedItem() const { return subItem(index_); }

    // Advances to the next sub-item (wrapping) first, then runs the callback.
    void activate() override;
    void setEnabled(bool on) override;
    void selected() override;
    void unselected() override;

protected:
    ToggleItem() = default;

private:
    void showCurrent();
    std::vector<MenuItem*> items_;  // children; the tree retains them
    size_t index_ = 0;
};

class Menu : public Node {
public:
    // An empty menu at the origin; items may be passed here or added later with addChild.
    static Menu* create(const std::vector<MenuItem*>& items = {});
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // The item a touch at this window point would take: front-most enabled, visible item hit.
    MenuItem* itemAt(Vec2 windowPoint);
    // The item the current touch holds, if any.
    MenuItem* trackedItem() const { return tracked_.get(); }

    void onEnterStage() override;
    void onLeaveStage() override;

protected:
    Menu() = default;

private:
    bool onBegan(Touch* touch);
    void onMoved(Touch* touch);
    void onEnded(Touch* touch, bool cancelled);

    RefPtr<TouchListener> touchListener_;
    RefPtr<MenuItem> tracked_;
    bool enabled_ = true, tracking_ = false;
    int touchId_ = -1;
};

}  // namespace engine
