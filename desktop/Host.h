// The desktop host: fits the window to the display (or runs headless with SDL's offscreen driver),
// sets up the files, installs the platform services and launches the game on the engine's shared
// run loop, which opens the surface, maps the window's events and draws the frames. Beside it the
// host plays scripts and the monkey, writes screenshots and dumps, and turns SIGINT and SIGTERM
// into the end of a run. The host owns the loop, the fallback backend and the services; the game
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
#include "port/recording/recording_render.h"
#include "port/sdl/sdl_app.h"

namespace host {

class Host {
public:
    Host(const Options& options, std::ostream& out, std::ostream& err);
    ~Host();

    // Opens the surface and services and launches the game; false with a message when it cannot.
    bool start(std::string& error);
    // Plays the script (or the demo) or, in a window without one, runs until the game ends.
    // Returns the process exit code: 0 done, 1 could not start, 2 script error, 3 the monkey
    // found a broken rule, 128 + the signal's number when SIGINT (130) or SIGTERM (143) stopped it.
    int run();

    // ---- what scripts drive ----
    // One frame of the run loop: window events, advance by the fixed step, draw (and, in a
    // window, show and pace).
    void frame() { loop_.frame(); }
    // Design point of the 768 x 1024 canvas to window pixels (origin bottom left): the point of
    // the running scene's canvas, where that scene shows in the window.
    engine::Vec2 toWindow(float x, float y) const;
    // Script input, given to the loop: touches and keys are dropped while in the background.
    void touchBegan(engine::Vec2 p) { loop_.touchBegan(p); }
    void touchMoved(engine::Vec2 p) { loop_.touchMoved(p); }
    void touchEnded(engine::Vec2 p) { loop_.touchEnded(p); }
    // A press and release of the back key.
    void backKey() { loop_.backKey(); }
    void background() { loop_.background(); }
    void foreground() { loop_.foreground(); }
    // The GL context is dropped and made again, as a phone does; false when that failed.
    bool loseContext() { return loop_.loseContext(); }
    // The surface takes a new size in pixels mid-play; false when it cannot.
    bool resize(int width, int height) { return loop_.resize(width, height); }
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
    void setFrameObserver(std::function<bool()> observer) { loop_.setFrameObserver(std::move(observer)); }
    float step() const { return loop_.step(); }

    const Options& options() const { return options_; }

private:
    bool openSurface(std::string& error);
    void setUpFiles();
    // run() without the stop signals' exit code.
    int play();
    void catchStopSignals();
    void releaseStopSignals();

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    GameApp app_;
    // Draws headless runs where no GL surface opens; outlives the loop that draws with it.
    engine::RecordingRenderBackend fallback_;
    engine::SdlApp loop_;
    PlatformServicesPtr services_;
    bool catchingSignals_ = false;
};

// Checks the folders and files the options name: the art and data folders are folders, the
// script is not one. False with a message naming the option.
bool checkPaths(const Options& options, std::string& error);

// The whole program: parses arguments, runs the host, returns the exit code. Messages go to
// `out` (progress) and `err` (problems). With `endsProcess` the process ends right after, so the
// host leaves its audio device for the exit to take down instead of waiting for it to close.
int hostMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool endsProcess = false);

// The folder holding the running executable, with a trailing '/'.
std::string executableDir();

}  // namespace host
