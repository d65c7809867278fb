/*
 * Divides the window size by the design size per axis: a 1536 x 1024 window gives sx 2 and sy 1.
 */
#include "DesignCanvas.h"

#include "engine/stage.h"

DesignCanvas DesignCanvas::of(engine::Size window) {
    DesignCanvas c;
    c.window = window;
    c.sx = window.width / kWidth;
    c.sy = window.height / kHeight;
    return c;
}

DesignCanvas DesignCanvas::ofWindow() { return of(engine::Stage::instance().windowSize()); }
