// The drawing surface on desktop: an SDL2 window with an OpenGL ES 2 context, or, with no display,
// SDL's offscreen video driver with Mesa's EGL, so headless runs take the real GL path.
// The surface owns the window (resizable when shown on the desktop), the context and the GLES2
// render backend drawing into it.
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

    // What a phone does to a game in the background, done here: deletes the GL context with
    // everything in it, makes a new one current and posts SDL_RENDER_DEVICE_RESET, as SDL does
    // when it finds the phone's context lost. False with a reason when no new context can be made.
    bool loseContext(std::string* error);
    // After SDL_RENDER_DEVICE_RESET: the context SDL made and made current is the surface's now.
    void adoptCurrentContext();
    // Asks for a drawing surface of width x height pixels: a shown window is resized (its size
    // event follows), a headless one, whose offscreen buffer has a fixed size, is moved to a new
    // offscreen window of that size with the same context. False with a reason.
    bool resize(int width, int height, std::string* error);
    // Reads the drawable size again (after a size event).
    void refreshSize();

private:
    SdlSurface() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
