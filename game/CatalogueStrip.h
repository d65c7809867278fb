// The side panel's strip of catalogue thumbnails, shared by both activity scenes: one vertical
// scroll view holding the thumbnails of every category in one column, each category's buttons
// made once when the scene is built and afterwards only collapsed to scale 0 or opened at full
// scale, with the inner height set for the open category.
// The scroll view and the buttons are children of the scene's side-panel layer (the node tree
// owns them); the scene owns the arrays the buttons are filled into. Nothing is loaded or freed
// when a category opens.
#pragma once

#include <vector>

#include "AssetNames.h"
#include "DesignCanvas.h"
#include "engine/button.h"
#include "engine/scroll_view.h"

// Thumbnail buttons indexed by item number; the slots below the strip's first item stay null.
using Thumbs = std::vector<engine::Button*>;

// One strip: the thumbnails of one picture pattern. The look value a click sets follows from the
// tag base, and the tags it takes from the item range, so they cannot disagree with the
// thumbnails; some strips also take tags past their own up to `acceptTo`, and socks from 600.
struct Strip {
    Thumbs* thumbs;           // the scene's array, filled when the strip is made
    const char* member;       // node names are "member/i"
    const char* pattern;      // the thumbnail picture of item i
    glimmer::assets::ItemRange items;
    int tagBase;              // thumbnail i carries tag tagBase + i
    float firstDivisor;       // the first thumbnail sits at y = view height / this
    float step;               // design units from one thumbnail to the next, upwards
    float rows;               // the inner height while the strip is open, in rows
    int acceptTo = 0;         // the last tag a click takes; 0: the last thumbnail's
    int valueOffset = 0;      // thumbnail i sets the look value i + valueOffset
    int acceptFrom = 0;       // the first tag a click takes; 0: the first thumbnail's

    int firstTag() const { return acceptFrom ? acceptFrom : tagBase + items.first; }
    int lastTag() const { return acceptTo ? acceptTo : tagBase + items.last; }
    bool accepts(int tag) const { return tag >= firstTag() && tag <= lastTag(); }
    Strip& acceptingFrom(int tag) {
        acceptFrom = tag;
        return *this;
    }
    // The look value a click on the thumbnail tagged `tag` sets.
    int valueOf(int tag) const { return tag - tagBase + valueOffset; }
};

class CatalogueStrip {
public:
    // Makes the scroll view, `viewRows` rows of 130 sy high and as wide as `panel` shows at sx,
    // centred 10 sx right of the panel, and adds it to `parent` at z 200.
    engine::ScrollView* build(engine::Node* parent, const engine::Sprite* panel, const DesignCanvas& canvas,
                              float viewRows);
    // Makes every thumbnail of `strip` at scale 0 (tag, name, place, click listener).
    void make(const Strip& strip, const engine::Button::ClickListener& onClick);
    // Every thumbnail of every strip to scale 0: none shows or takes taps.
    void collapseAll();
    // Collapses all, opens `strip` at scale sx, sets the inner height to its rows and scrolls to
    // the bottom in 1.5 s, decelerating, so its first items show first.
    void open(const Strip& strip);

    engine::ScrollView* view() const { return view_; }
    // The unit of the inner heights: 130 sy.
    float rowHeight() const { return rowHeight_; }

private:
    struct Made {
        Thumbs* thumbs;
        glimmer::assets::ItemRange items;
    };
    engine::ScrollView* view_ = nullptr;
    float rowHeight_ = 0, width_ = 0, sx_ = 1, sy_ = 1;
    std::vector<Made> made_;
};
