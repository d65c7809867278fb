// The portrait design canvas every screen is laid out on: 768 x 1024 units, stretched to the
// window with one factor per axis (sx, sy). Screens read it once when they are built.
// It only converts numbers; it owns nothing and keeps no state beyond the factors.
#pragma once

#include "engine/math.h"

struct DesignCanvas {
    static constexpr float kWidth = 768.0f;
    static constexpr float kHeight = 1024.0f;

    engine::Size window;
    float sx = 1, sy = 1;

    // The factors of a window of this size.
    static DesignCanvas of(engine::Size window);
    // The factors of the stage's window now.
    static DesignCanvas ofWindow();

    // The window point of the design point (x, y).
    engine::Vec2 at(float x, float y) const { return {x * sx, y * sy}; }
    // The middle of the window.
    engine::Vec2 centre() const { return {window.width / 2, window.height / 2}; }
};
