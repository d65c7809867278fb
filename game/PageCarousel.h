// The bottom panel's pages of buttons, shown one at a time and turned with two arrows, shared by
// both activity scenes. The page on screen sits at (0, 0); the others are parked sideways. A
// pressed arrow holds both arrows deaf for 1 s, so a double tap turns one page.
// The scene makes the page nodes and the arrows and owns them through its node tree; the carousel
// only keeps pointers to them and starts actions on them. Which page is current stays with the
// scene (its `currentPage`).
#pragma once

#include <vector>

#include "engine/math.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class PageCarousel {
public:
    // Makes pages first..last named "member/i", adds them to `parent` at (3000, 0) and moves page
    // `shown` to (0, 0); fills `pages[i]` with them.
    void makePages(engine::Node* parent, engine::Node** pages, const char* member, int first, int last, int shown);
    // Every page made, in page order.
    std::vector<engine::Node*> pages() const;
    // The arrows, made by the scene.
    void setArrows(engine::Sprite* next, engine::Sprite* prev);

    // The page's node sits at x = 0 (page tests of touches and clicks).
    bool onScreen(int page) const;
    // Neither arrow is running an action (the 1 s hold, a pulse).
    bool arrowsIdle() const;
    // +1 when the touch point hits a bright, idle next arrow, -1 for the previous arrow, else 0.
    int pressedArrow(engine::Vec2 p) const;
    // Turns from page `from` by `direction`: holds the pressed arrow for 1 s, pulses it down to
    // 0.9 x `restScale` and back to `restScale`, moves the leaving page `direction x park` pixels
    // the other way in 0.5 s and slides the new page to (0, 0) with back-in-out easing. False, and
    // nothing moves, when either page does not exist.
    bool turn(int from, int direction, float park, float restScale);
    // The arrow shows at 150 while `page` is on screen (it answers no touch then), else at 255.
    void dimWhileShown(engine::Sprite* arrow, int page) const;

private:
    std::vector<engine::Node*> pages_;  // by page number
    engine::Sprite* next_ = nullptr;
    engine::Sprite* prev_ = nullptr;
};
