// The portrait design canvas every screen is laid out on: 768 x 1024 units, stretched to the
// window with one factor per axis (sx, sy). Screens read it once when they are built.
// A window up to 9:16 tall (to the whole pixel) is laid out edge to edge. A taller one is laid
// out as the 9:16 area it contains, centred (sy stays 4/3 of sx, so nothing sized by sy outgrows
// the width), while full-window pictures stretch by the fill factors to reach every edge.
// It only converts numbers; it owns nothing and keeps no state beyond the factors.
#pragma once

#include "engine/math.h"

struct DesignCanvas {
    static constexpr float kWidth = 768.0f;
    static constexpr float kHeight = 1024.0f;
    // The tallest shape laid out to the whole window: height / width of 9:16.
    static constexpr float kTallest = 16.0f / 9.0f;

    engine::Size window;
    float sx = 1, sy = 1;        // design units to window pixels, for positions and scales
    engine::Vec2 origin;         // the window point of the design point (0, 0)
    float fillX = 1, fillY = 1;  // stretch the whole canvas over the whole window (backgrounds)

    // The factors of a window of this size.
    static DesignCanvas of(engine::Size window);
    // The factors of the stage's window now.
    static DesignCanvas ofWindow();
    // The factors the running scene was built with: a scene keeps the size it was built at
    // through a resize (the window's size when no scene runs).
    static DesignCanvas ofRunningScene();

    // The window point of the design point (x, y).
    engine::Vec2 at(float x, float y) const { return {origin.x + x * sx, origin.y + y * sy}; }
    // The window point under the design x on the window's bottom edge: where a picture standing
    // on the canvas's bottom edge stands, so it stays on the floor of a stretched background.
    engine::Vec2 onBottomEdge(float x) const { return {origin.x + x * sx, 0}; }
    // The design point of the window point `p` (the inverse of `at`).
    engine::Vec2 toDesign(engine::Vec2 p) const { return {(p.x - origin.x) / sx, (p.y - origin.y) / sy}; }
    // The middle of the window.
    engine::Vec2 centre() const { return {window.width / 2, window.height / 2}; }
};
