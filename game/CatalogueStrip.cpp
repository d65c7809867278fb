/*
 * Builds each thumbnail button once, then shows one category at a time by scaling buttons between
 * 0 and sx_. build runs first, because make reads the view's size and adds buttons to it, and a
 * strip must go through make before open indexes its array. made_ lists the filled arrays, which
 * is how opening one strip collapses the others.
 */
#include "CatalogueStrip.h"

#include <string>

#include "engine/sprite.h"

engine::ScrollView* CatalogueStrip::build(engine::Node* parent, const engine::Sprite* panel,
                                          const DesignCanvas& canvas, float viewRows) {
    sx_ = canvas.sx;
    sy_ = canvas.sy;
    rowHeight_ = 130 * canvas.sy;
    width_ = panel->contentSize().width * canvas.sx;
    view_ = engine::ScrollView::create(engine::Size(width_, viewRows * rowHeight_));
    view_->setName("thumbScroll");
    view_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    view_->setPosition(panel->position().x + 10 * canvas.sx, panel->position().y);
    view_->setKeyboardNavigation(false);
    parent->addChild(view_, 200);
    return view_;
}

void CatalogueStrip::make(const Strip& strip, const engine::Button::ClickListener& onClick) {
    const engine::Size size = view_->viewSize();
    Thumbs& thumbs = *strip.thumbs;
    thumbs.assign(size_t(strip.items.last + 1), nullptr);
    // The column grows upwards: in a view 481 design units high, divisor 5 and step 150 put the
    // first two buttons at about 96 and 246, times sy.
    float y = size.height / strip.firstDivisor;
    for (int i = strip.items.first; i <= strip.items.last; ++i, y += strip.step * sy_) {
        const std::string file = glimmer::assets::format(strip.pattern, i);
        engine::Button* b = engine::Button::create(file, file, file);
        // The loop header still advances y, so a failed button leaves a gap and a null slot, which
        // collapseAll and open skip.
        if (!b) continue;
        b->setName(std::string(strip.member) + "/" + std::to_string(i));
        b->setPosition(size.width / 2, y);
        b->setTag(strip.tagBase + i);
        b->setClickListener(onClick);
        b->setScale(0);
        view_->addChild(b, 100);
        thumbs[size_t(i)] = b;
    }
    made_.push_back({strip.thumbs, strip.items});
}

void CatalogueStrip::collapseAll() {
    for (const Made& m : made_)
        for (int i = m.items.first; i <= m.items.last; ++i)
            if (engine::Button* b = (*m.thumbs)[size_t(i)]) b->setScale(0);
}

void CatalogueStrip::open(const Strip& strip) {
    collapseAll();
    for (int i = strip.items.first; i <= strip.items.last; ++i)
        if (engine::Button* b = (*strip.thumbs)[size_t(i)]) b->setScale(sx_);
    view_->setInnerSize(engine::Size(width_, strip.rows * rowHeight_));
    view_->scrollToBottom(1.5f, true);
}
