// The run loop every platform shares: it opens the GL surface through SDL, launches the App on it,
// then draws frames on the stage's fixed step and turns SDL's events into the engine's input and
// lifecycle calls. The desktop host and the phone entry both drive the game through it; what is
// theirs alone (options, scripts, window fitting, the platform services) stays with them.
//
// Input: one touch at a time. The first finger down, or the left mouse button, is touch 0 until it
// lifts; other fingers and the mouse are ignored meanwhile. Finger positions come normalised from
// SDL and are scaled by the window size; the mouse's window points are scaled to pixels; both are
// given to the engine with the origin at the bottom left. The copies SDL makes of one kind from the
// other (mouse events from touches, touches from the mouse) are dropped, so nothing arrives twice.
// The back key is SDLK_AC_BACK, and with `keyboardBack` also Escape and Backspace; key repeats
// and other keys are ignored.
// Lifecycle: SDL's will-enter-background and did-enter-foreground (and, on the desktop, minimising
// and restoring the window) call the App's background and foreground hooks; a touch held then is
// cancelled first, and touches and keys that arrive in the background are dropped, with one log
// line per kind and stay. SDL_APP_LOWMEMORY
// purges the texture cache. SDL_APP_TERMINATING, SDL_QUIT and closing the window end the run.
// A lost context (SDL_RENDER_DEVICE_RESET, sent when SDL had to make a new one) has the backend
// make its own objects again, and with them every texture, program and render target on its next
// use, so the next frame is the same picture. A size change (SDL_WINDOWEVENT_SIZE_CHANGED, also a
// phone's split screen or fold) becomes the stage's window size: the viewport, touch mapping and
// the next screens follow it, and the running scene is fitted into it (Stage::placement).
//
// Use: construct with the App, `openSurface()` (or `useBackend()` where no GL can start),
// install the platform services, `launch()`, then `run()` until the end, which gives the exit
// code. A host that plays its own frames (scripts) calls `frame()` and the input calls instead.
// What the first frame does not need (the audio device, pictures of later screens) is handed to
// `afterFrameShown()`: it runs as the frame after that one begins, so it never holds up a frame
// on its way to the screen.
// The loop owns the surface; it does not own the App, the stage or the platform services.
// Destroying it (or `shutdown()`) ends the stage while the surface's backend still exists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/math.h"
#include "port/sdl/sdl_surface.h"

union SDL_Event;

namespace engine {

struct SdlAppOptions {
#if defined(__ANDROID__)
    bool keyboardBack = false;
#else
    bool keyboardBack = true;  // Escape and Backspace are the back key too
#endif
    bool paced = true;  // in a shown window, wait out the rest of each 1/60 s
};

class SdlApp : public SurfaceHost {
public:
    explicit SdlApp(App& app, SdlAppOptions options = {});
    ~SdlApp() override;
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Opens the window (or offscreen surface) and GL context of `surface` with the App's
    // attributes, and sets the stage's window size and backend; false with a reason.
    bool openSurface(const SurfaceOptions& surface, std::string* error);
    // Draws with `backend` (not owned) at `pixels` instead of a surface.
    void useBackend(RenderBackend* backend, Size pixels);
    // Calls the App's launch hook once; false when it declines.
    bool launch();
    // Frames until the run ends; returns the exit code (0).
    int run();
    // One frame: what waited for the last frame to be shown, pending events, advance by the fixed
    // step, draw, present (and pace in a window), then the frame observer.
    void frame();
    // Turns one SDL event into input or a lifecycle call.
    void handleEvent(const SDL_Event& event);

    // Touch 0 in window pixels, origin bottom left.
    void touchBegan(Vec2 pixels);
    void touchMoved(Vec2 pixels);
    void touchEnded(Vec2 pixels);
    // A press and release of the back key.
    void backKey();
    void background();
    void foreground();
    bool isBackground() const { return background_; }
    // Drops the GL context and everything in it and makes a new one, as a phone does, then
    // handles the reset event that follows at once. False (logged) when no new context came;
    // without a surface only the backend's objects are reset.
    bool loseContext();
    // Gives the surface a new size and the stage with it; false (logged) when it cannot be.
    bool resize(int width, int height);

    // The game ended itself, the platform ended the run, or the frame observer stopped it.
    bool finished() const;
    // Called after every frame; returning false ends the run after that frame. Empty removes it.
    void setFrameObserver(std::function<bool()> observer) { frameObserver_ = std::move(observer); }
    // The stage's frame interval (1/60 s until the game sets one).
    float step() const;
    // The open surface, or null (none yet, or `useBackend`).
    SdlSurface* surface() const { return surface_.get(); }
    // What the stage draws with: the surface's backend or the one given; null before either.
    RenderBackend* backend() const;
    // Ends the stage (scenes, textures, programs) while the backend still exists. Idempotent.
    void shutdown();

    // ---- SurfaceHost ----
    bool hasView() const override;
    void createView(const char* title) override;
    // Runs `fn` at the start of the frame after the next one presented; dropped by shutdown()
    // if that frame never comes.
    void afterFrameShown(std::function<void()> fn) override;

private:
    void pollEvents();
    // The context was replaced: the backend and everything made with it are built again.
    void contextReset();
    // The surface's size (already read) becomes the stage's, when it differs.
    void surfaceResized();
    void pace();
    void backKeyDown();
    void backKeyUp();
    // True while in the background, logging the first drop of `kind` once per stay.
    bool dropsInput(bool& logged, const char* kind);
    // Window points (top-left origin) to stage pixels from the bottom.
    Vec2 fromWindowPoints(int x, int y) const;
    Vec2 fromFinger(float x, float y) const;

    App& app_;
    SdlAppOptions options_;
    std::unique_ptr<SdlSurface> surface_;
    RenderBackend* givenBackend_ = nullptr;
    std::function<bool()> frameObserver_;
    std::vector<std::function<void()>> waiting_;  // for the next present
    std::vector<std::function<void()>> due_;      // their frame was presented: run next frame
    // Who holds touch 0: nobody, the mouse, or one finger (by device and finger id).
    enum class Pointer { None, Mouse, Finger } pointer_ = Pointer::None;
    int64_t fingerDevice_ = 0, fingerId_ = 0;
    Vec2 touchAt_;  // where the touch in progress last was (window pixels)
    bool background_ = false, ended_ = false, stopped_ = false, launched_ = false, shutDown_ = false;
    bool backDown_ = false, touchDropLogged_ = false, keyDropLogged_ = false;
    double nextFrameAt_ = 0;
};

}  // namespace engine
