// The application interface the host drives, and the drawing-surface attributes it asks for.
// The game implements one App; the host (desktop or Android glue) creates the surface, calls the
// launch hook once, then the background and foreground hooks as the platform reports them.
#pragma once

#include <functional>

namespace engine {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// What the host offers the launching game about the drawing surface.
class SurfaceHost {
public:
    virtual ~SurfaceHost() = default;
    virtual bool hasView() const = 0;
    // Makes a view with a title when the platform has not made one.
    virtual void createView(const char* title) = 0;
    // Runs `fn` once on the game thread after the next frame is on screen (before the one after it
    // is made), so work the first frame does not need waits until it is shown. A host without
    // frames of its own runs it at once.
    virtual void afterFrameShown(std::function<void()> fn) {
        if (fn) fn();
    }
};

class App {
public:
    virtual ~App() = default;
    // Asked before the surface is made.
    virtual SurfaceAttributes surfaceAttributes() { return {}; }
    // The engine has launched; returns true to go on.
    virtual bool onLaunched(SurfaceHost& host) = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
};

}  // namespace engine
