/*
 * Turns pages by sliding nodes, and reads its state back from them: a page is current when its x
 * is 0, and a turn is in progress while an arrow has a running action. makePages and setArrows
 * must come before any touch is handled, since the arrows are used without a null check. A touch
 * goes to pressedArrow, whose nonzero result is the direction to give turn.
 */
#include "PageCarousel.h"

#include <string>

#include "SceneEffects.h"
#include "engine/action.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace act = engine::actions;

void PageCarousel::makePages(engine::Node* parent, engine::Node** pages, const char* member, int first, int last,
                             int shown) {
    // Slots are indexed by page number: first 1 and last 3 make four slots, with slot 0 left null.
    // The caller's array needs last + 1 entries too.
    pages_.assign(size_t(last + 1), nullptr);
    for (int i = first; i <= last; ++i) {
        engine::Node* page = engine::Node::create();
        page->setName(std::string(member) + "/" + std::to_string(i));
        page->setPosition(3000, 0);
        parent->addChild(page);
        pages[i] = pages_[size_t(i)] = page;
    }
    pages_[size_t(shown)]->setPosition(0, 0);
}

std::vector<engine::Node*> PageCarousel::pages() const {
    std::vector<engine::Node*> out;
    for (engine::Node* p : pages_)
        if (p) out.push_back(p);
    return out;
}

void PageCarousel::setArrows(engine::Sprite* next, engine::Sprite* prev) {
    next_ = next;
    prev_ = prev;
}

bool PageCarousel::onScreen(int page) const {
    // The comparison is exact, so a page that is off 0 in mid-slide does not count.
    return page >= 0 && size_t(page) < pages_.size() && pages_[size_t(page)] &&
           pages_[size_t(page)]->position().x == 0.0f;
}

bool PageCarousel::arrowsIdle() const {
    return next_->runningActionCount() == 0 && prev_->runningActionCount() == 0;
}

int PageCarousel::pressedArrow(engine::Vec2 p) const {
    if (!arrowsIdle()) return 0;
    // A dimmed arrow is at its last page; a hidden one (preview) is not there at all.
    const auto live = [&](const engine::Sprite* arrow) {
        // The threshold of 199 separates the 150 and 255 that dimWhileShown sets.
        return arrow->isVisible() && arrow->opacity() > 199 && arrow->boundingBox().contains(p);
    };
    if (live(next_)) return +1;
    if (live(prev_)) return -1;
    return 0;
}

bool PageCarousel::turn(int from, int direction, float park, float restScale) {
    const int to = from + direction;
    const auto exists = [this](int page) {
        return page >= 0 && size_t(page) < pages_.size() && pages_[size_t(page)] != nullptr;
    };
    if (!exists(from) || !exists(to)) return false;
    engine::Sprite* arrow = direction > 0 ? next_ : prev_;
    // While this runs neither arrow answers, so a double tap turns one page.
    arrow->run(act::moveBy(1, engine::Vec2(0, 0)));
    scene_effects::pressPulse(arrow, 0.9f, restScale, restScale);
    // With direction +1 and park 800 the old page ends at x -800; turning back slides it in from
    // there.
    pages_[size_t(from)]->run(act::moveTo(0.5f, engine::Vec2(-float(direction) * park, 0)));
    pages_[size_t(to)]->run(act::easeBackInOut(act::moveTo(0.5f, engine::Vec2(0, 0))));
    return true;
}

void PageCarousel::dimWhileShown(engine::Sprite* arrow, int page) const {
    arrow->setOpacity(onScreen(page) ? 150 : 255);
}
