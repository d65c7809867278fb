// The drawing surface on desktop: an SDL2 window with an OpenGL ES 2 context, or, with no display,
// SDL's offscreen video driver with Mesa's EGL, so headless runs take the real GL path.
// The surface owns the window, the context and the GLES2 render backend drawing into it.
// It does not read input: the host polls SDL events itself.
#pragma once

#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/render.h"

struct SDL_Window;

namespace engine {

struct SurfaceOptions {
    int width = 768, height = 1024;
    bool headless = false;  // offscreen driver, no window shown
    std::string title;      // the window's title (the host names it)
    SurfaceAttributes attributes;
};

class SdlSurface {
public:
    // Opens the surface; nullptr and a reason when SDL or GL cannot start.
    static std::unique_ptr<SdlSurface> open(const SurfaceOptions& options, std::string* error);
    // The first display's area left to windows (without panels and docks), in window points;
    // false when there is no display to ask.
    static bool usableDisplayArea(int& width, int& height);
    ~SdlSurface();
    // The GLES2 backend drawing into this surface (owned by the surface).
    RenderBackend& backend();
    // Ends the frame just drawn: swaps buffers in a window; headless, where nothing is shown,
    // waits for the frame's GL work so it does not pile up from frame to frame.
    void present();
    // Window size in pixels.
    int width() const;
    int height() const;
    bool isHeadless() const;
    SDL_Window* window() const;
    void setTitle(const std::string& title);

private:
    SdlSurface() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
