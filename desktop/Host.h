// The desktop host: opens the drawing surface (a window, or SDL's offscreen driver when headless),
// installs the platform services, launches the game and drives the frame loop on the stage's
// fixed step. Input comes from the window (mouse as touch 0, Escape or Backspace as the back key)
// or from a script. The host owns the surface, the fallback backend and the services; the game
// owns its scenes through the stage.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "GameApp.h"
#include "Options.h"
#include "PlatformServices.h"
#include "engine/engine.h"

union SDL_Event;

namespace host {

class Host : public engine::SurfaceHost {
public:
    Host(const Options& options, std::ostream& out, std::ostream& err);
    ~Host() override;

    // Opens the surface and services and launches the game; false with a message when it cannot.
    bool start(std::string& error);
    // Plays the script (or the demo) or, in a window without one, runs until the game ends.
    // Returns the process exit code: 0 done, 1 could not start, 2 script error, 128 + the
    // signal's number when SIGINT (130) or SIGTERM (143) stopped it.
    int run();

    // ---- what scripts drive ----
    // One frame: window events, advance by the fixed step, draw (and, in a window, show and pace).
    void frame();
    // Design point of the 768 x 1024 canvas to window pixels (origin bottom left).
    engine::Vec2 toWindow(float x, float y) const;
    void touchBegan(engine::Vec2 p);
    void touchMoved(engine::Vec2 p);
    void touchEnded(engine::Vec2 p);
    // A press and release of the back key.
    void backKey();
    // Touches and keys are dropped while the game is in the background.
    void background();
    void foreground();
    // Draws the current frame and writes it as PNG; false with a reason.
    bool writeShot(const std::string& path, std::string& error);
    bool writeDump(const std::string& path, std::string& error);
    // Relative paths go under the output folder.
    std::string outputPath(const std::string& file) const;
    // The game ended itself, the window was closed, SIGINT or SIGTERM arrived, or the frame
    // observer stopped the run.
    bool finished() const;
    // The SIGINT or SIGTERM that stopped the run; 0 when none came.
    int stopSignal() const;
    // Called after every frame; returning false ends the run after that frame (the monkey's
    // rule checks). An empty function removes it.
    void setFrameObserver(std::function<bool()> observer) { frameObserver_ = std::move(observer); }
    float step() const;

    // ---- engine::SurfaceHost ----
    bool hasView() const override;
    void createView(const char* title) override;

    const Options& options() const { return options_; }

    // Turns one window event into game input: the left mouse button as touch 0 (window points to
    // pixels, origin bottom left), Escape or Backspace as the back key, closing, minimising and
    // restoring. Key repeats and other keys are ignored, and so is a release whose press was not
    // delivered. `event` is an SDL_Event.
    void handleWindowEvent(const SDL_Event& event);

private:
    bool openSurface(std::string& error);
    void setUpFiles();
    void pollWindow();
    void backKeyDown();
    void backKeyUp();
    // True while in the background, logging the first drop of `kind` once per stay.
    bool dropsInput(bool& logged, const char* kind);
    void pace();
    // run() without the stop signals' exit code.
    int play();
    void catchStopSignals();
    void releaseStopSignals();

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    GameApp app_;
    struct Surface;
    std::unique_ptr<Surface> surface_;
    PlatformServicesPtr services_;
    bool closed_ = false, backgrounded_ = false, mouseDown_ = false, launched_ = false, stopped_ = false;
    bool backDown_ = false, touchDropLogged_ = false, keyDropLogged_ = false;
    std::function<bool()> frameObserver_;
    double nextFrameAt_ = 0;
    bool catchingSignals_ = false;
};

// Checks the folders and files the options name: the art and data folders are folders, the
// script is not one. False with a message naming the option.
bool checkPaths(const Options& options, std::string& error);

// The whole program: parses arguments, runs the host, returns the exit code. Messages go to
// `out` (progress) and `err` (problems).
int hostMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The folder holding the running executable, with a trailing '/'.
std::string executableDir();

}  // namespace host
