// Menus and their items: which item takes a touch, what a release does, toggles advancing before
// their callbacks, and opacity passed on to the pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "WidgetFixture.h"

using engine::ImageItem;
using engine::Menu;
using engine::MenuItem;
using engine::ToggleItem;
using engine::Vec2;

namespace {

// Each test touches window points over one menu in the scene, then reads three records: the names
// in `calls`, the visible pictures, and `touchesBehind`, which counts touches the menu let
// through. The base SetUp has to run first, because the scene and the picture writer come from it.
// Items stay live between steps, so later checks in a test build on the state that earlier taps
// left.
class MenuTest : public testing_support::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        menu = Menu::create();
        ASSERT_NE(menu, nullptr);
        scene->addChild(menu, 100);
        normal = png("item.png", 60, 60);
        selected = png("item_sel.png", 60, 60, {10, 20, 30, 255});
    }
    // An item centred at `at` that appends `name` to `calls` when activated.
    ImageItem* addItem(const std::string& name, Vec2 at, int z = 0) {
        // `name` is captured by copy because the callback runs long after this call's argument may
        // be gone.
        ImageItem* item = ImageItem::create(normal, selected, "", [this, name](MenuItem*) { calls.push_back(name); });
        item->setPosition(at);
        menu->addChild(item, z);
        return item;
    }
    Menu* menu = nullptr;
    std::string normal, selected;
    std::vector<std::string> calls;
};

TEST_F(MenuTest, AReleaseOnTheItemRunsItsCallbackAndShowsSelectedWhileHeld) {
    ImageItem* item = addItem("home", Vec2(200, 900));
    // The item spans x 170 to 230 and y 870 to 930, so this point is off centre but inside.
    press(Vec2(210, 890));
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->selectedImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
    release(Vec2(210, 890));
    EXPECT_EQ(calls, std::vector<std::string>{"home"});
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->isVisible());
    EXPECT_EQ(touchesBehind, 0) << "the menu swallows what it takes";

    // Sliding off before the release cancels, however far the finger goes on over nothing.
    press(Vec2(200, 900));
    // x 400 is 170 pixels past the item's right edge.
    move(Vec2(400, 900));
    EXPECT_FALSE(item->isSelected());
    move(Vec2(450, 800));
    release(Vec2(450, 800));
    // The one entry is still the "home" of the first release.
    EXPECT_EQ(calls.size(), 1u);

    // The selected picture can be shown from code.
    item->selected();
    EXPECT_TRUE(item->selectedImage()->isVisible());
    item->unselected();
    EXPECT_FALSE(item->selectedImage()->isVisible());
}

TEST_F(MenuTest, LaterAddedItemsWinTouchesAtTheSameSpot) {
    addItem("under", Vec2(700, 960));
    ImageItem* top = addItem("settings", Vec2(700, 960));
    tap(Vec2(700, 960));
    // Comparing the whole list also proves that the item underneath did not run as well.
    EXPECT_EQ(calls, std::vector<std::string>{"settings"});

    // A hidden item is passed over; a higher z-order beats arrival.
    top->setVisible(false);
    tap(Vec2(700, 960));
    EXPECT_EQ(calls.back(), "under");
    top->setVisible(true);
    // This is the newest arrival, so arrival alone would pick it; its z of -1 puts it behind the
    // two items at 0.
    addItem("raised", Vec2(700, 960), -1);
    tap(Vec2(700, 960));
    EXPECT_EQ(calls.back(), "settings");
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndDisabledMenusIgnoreTouches) {
    struct Case {
        const char* what;
        bool itemEnabled, itemVisible, menuEnabled, menuVisible;
        bool runs;
    } cases[] = {
        {"enabled item", true, true, true, true, true},
        {"disabled item", false, true, true, true, false},
        {"hidden item", true, false, true, true, false},
        {"disabled menu", true, true, false, true, false},
        {"hidden menu", true, true, true, false, false},
    };
    ImageItem* item = addItem("share", Vec2(300, 300));
    for (const Case& c : cases) {
        calls.clear();
        touchesBehind = 0;
        // Every row sets all four flags, so none inherits a state from the row before.
        item->setEnabled(c.itemEnabled);
        item->setVisible(c.itemVisible);
        menu->setEnabled(c.menuEnabled);
        menu->setVisible(c.menuVisible);
        tap(Vec2(300, 300));
        EXPECT_EQ(calls.size(), c.runs ? 1u : 0u) << c.what;
        EXPECT_EQ(touchesBehind, c.runs ? 0 : 1) << c.what << ": an ignored touch goes on";
    }
    item->setEnabled(false);
    // The last row left the menu hidden, so this passes only because isVisible answers for the
    // picture's own flag and not for its ancestors.
    EXPECT_TRUE(item->disabledImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());

    // An item disabled while held does not run on release.
    item->setEnabled(true);
    item->setVisible(true);
    menu->setEnabled(true);
    // Without undoing the last row's hidden menu, the press would reach nothing and the empty
    // `calls` would prove nothing.
    menu->setVisible(true);
    calls.clear();
    press(Vec2(300, 300));
    // The press has already been taken here, so the enabled state must be honoured again at
    // release.
    item->setEnabled(false);
    release(Vec2(300, 300));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuTest, AToggleAdvancesWithWrapBeforeItsCallback) {
    ImageItem* on = ImageItem::create(png("on.png", 50, 50));
    ImageItem* off = ImageItem::create(png("off.png", 40, 40));
    std::vector<size_t> seen;
    // Recording the index inside the callback makes the order visible: advancing first gives 1, 0,
    // 1 over three taps, while calling back first would give 0, 1, 0.
    ToggleItem* toggle = ToggleItem::create({on, off}, [&seen](MenuItem* sender) {
        seen.push_back(static_cast<ToggleItem*>(sender)->selectedIndex());
    });
    ASSERT_NE(toggle, nullptr);
    toggle->setPosition(300, 960);
    menu->addChild(toggle);
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());

    tap(Vec2(300, 960));
    tap(Vec2(300, 960));
    tap(Vec2(300, 960));
    EXPECT_EQ(seen, (std::vector<size_t>{1, 0, 1}));
    EXPECT_EQ(toggle->selectedItem(), off);
    EXPECT_TRUE(off->isVisible());
    EXPECT_FALSE(on->isVisible());

    // Setting the index from code shows that item and runs no callback; a bad index is ignored.
    toggle->setSelectedIndex(0);
    // With two items only 0 and 1 are valid, so 7 leaves the index at 0 and is logged.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    EXPECT_TRUE(on->isVisible());
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(log.sink.contains("out of range"));

    // Disabled, it neither advances nor calls back.
    toggle->setEnabled(false);
    tap(Vec2(300, 960));
    // An advance would have given 1.
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MenuTest, AnItemPassesItsOpacityToItsPictures) {
    ImageItem* item = addItem("preview", Vec2(600, 960));
    ImageItem* sub = ImageItem::create(normal);
    ToggleItem* toggle = ToggleItem::create({sub});
    menu->addChild(toggle);
    item->run(engine::actions::fadeOut(0));
    // This opacity has two levels to pass, from the toggle to `sub` and from there to its picture,
    // while `item` gets its own through an action.
    toggle->setOpacity(0);
    // The fade has no length but is still an action, so a frame must run before its result is
    // read.
    frames(1);
    EXPECT_EQ(item->opacity(), 0);
    EXPECT_EQ(item->normalImage()->displayedOpacity(), 0);
    EXPECT_EQ(sub->normalImage()->displayedOpacity(), 0);
    item->run(engine::actions::fadeIn(0.1f));
    // Twice the fade's length, so it has surely ended at full opacity.
    seconds(0.2f);
    EXPECT_EQ(item->normalImage()->displayedOpacity(), 255);
}

}  // namespace
