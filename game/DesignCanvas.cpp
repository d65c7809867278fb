/*
 * Derives the scale factors and origin in one function, of, which the other two feed with a window
 * or scene size.
 */
#include "DesignCanvas.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/stage.h"

DesignCanvas DesignCanvas::of(engine::Size window) {
    DesignCanvas c;
    c.window = window;
    c.fillX = window.width / kWidth;
    c.fillY = window.height / kHeight;
    c.sx = c.fillX;
    c.sy = c.fillY;
    // A 9:16 phone whose height was rounded up to whole pixels (750 x 1334) still counts as 9:16.
    if (double(window.height) <= std::ceil(double(window.width) * 16.0 / 9.0)) return c;
    // A 900 x 2000 window gets an area 1600 high: sy 1.5625, origin.y 200, while fillY still spans
    // all 2000.
    const float areaHeight = window.width * kTallest;
    c.sy = areaHeight / kHeight;
    c.origin = engine::Vec2(0, (window.height - areaHeight) / 2);
    return c;
}

DesignCanvas DesignCanvas::ofWindow() { return of(engine::Stage::instance().windowSize()); }

DesignCanvas DesignCanvas::ofRunningScene() {
    const auto& stage = engine::Stage::instance();
    const engine::Scene* scene = stage.runningScene();
    const engine::Size built = scene ? scene->contentSize() : engine::Size();
    // A zero size would give zero factors, and toDesign divides by them.
    return of(built.width > 0 && built.height > 0 ? built : stage.windowSize());
}
