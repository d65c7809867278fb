// The stage: the frame loop and everything one run of the game shares (running scene, caches,
// input dispatcher, render backend, game time).
// The host owns the loop: it calls `advance(dt)` with the fixed frame step and `render()` when a
// frame must be drawn; nothing here reads a clock. `stopLoop()` freezes game time (background),
// `startLoop()` resumes it with no jump.
// Scene changes: `replaceScene(next, seconds)` fades through black: the next scene enters the stage
// at once, the first half darkens the old scene, the second half brightens the new one, and at the
// end the old scene leaves the stage and is released. Touches are dropped during the fade; keys
// reach only the incoming scene's listeners.
// The overlay is a node of the stage's own, drawn over the scenes and their fade and advanced with
// them: what the engine shows above every screen (its message box) lives there, outside any scene,
// so scene changes and captures of a scene leave it alone.
// The stage retains the running scene(s) and the overlay. `shutdown()` tears everything down.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/math.h"
#include "engine/program.h"
#include "engine/render.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace engine {

class Scene;

class Stage {
public:
    static Stage& instance();

    // ---- window ----
    // The drawing surface's size; it may change during play (split screen, a freeform window).
    void setWindowSize(Size pixels) { windowSize_ = pixels; }
    // The window (drawing surface) size in pixels.
    Size windowSize() const { return windowSize_; }
    // How a scene shows in the window. A scene keeps the window size it was built at (its content
    // size); at another window size it is drawn uniformly scaled to fit and centred on whole
    // pixels, the rest of the window black. Identity for one built at this size and for any node
    // that is not a scene. New scenes are built at the window size of their making.
    Transform placement(const Node* root) const;
    // The window area a scene built for another size is fitted into (drawing is clipped to it);
    // false for a root drawn as built.
    bool fittedArea(const Node* root, Rect& area) const;
    // Window pixels to the running scene's own pixels and back, through its placement.
    Vec2 windowToScene(Vec2 p) const;
    Vec2 sceneToWindow(Vec2 p) const;

    // ---- loop ----
    void setFrameInterval(float seconds) { frameInterval_ = seconds; }
    float frameInterval() const { return frameInterval_; }
    // Frame statistics: while on, a log line with the draw calls and quads of the frame drawn
    // once a second of game time (the engine has no text to show them on screen). Off at start.
    void setStatsShown(bool on) { statsShown_ = on; }
    bool statsShown() const { return statsShown_; }
    // Overdraw: while on, each frame's statistics carry its fragments per window pixel, worked out
    // from every screen quad (a tenth of what a moving sprite costs the stage); off, they carry 0.
    // Off at start: only a host that reports it (dumps, the benchmarks) asks for it.
    void setMeasuresOverdraw(bool on) { measuresOverdraw_ = on; }
    bool measuresOverdraw() const { return measuresOverdraw_; }
    // Advances game time by dt: per-frame updates, timers, actions, the fade; drains the
    // autorelease pool. Does nothing while the loop is stopped or after end().
    void advance(float dt);
    // Visits the scene graph and draws a frame with the backend (if one is set); runs after-frame
    // callbacks. Returns the frame's statistics.
    FrameStats render();
    // advance + render.
    void frame(float dt) { advance(dt); render(); }
    void stopLoop() { looping_ = false; }
    void startLoop() { looping_ = true; }
    bool isLooping() const { return looping_; }
    // Game time in seconds since the stage was made (or reset).
    double gameTime() const { return gameTime_; }
    uint64_t frameCount() const { return frames_; }
    const FrameStats& lastFrameStats() const { return lastStats_; }

    // ---- scenes ----
    // Runs the first scene directly.
    void runScene(Scene* scene);
    // Replaces the running scene inside a fade through black of `seconds` (0: at once).
    void replaceScene(Scene* next, float seconds);
    // The scene the game is in: during a fade, the incoming one.
    Scene* runningScene() const;
    bool isFading() const;
    // The scenes on stage in drawing order: the running one, or during a fade the outgoing one
    // then the incoming one.
    std::vector<Scene*> scenesOnStage() const;
    // Overlay alpha of the fade now (0..255; 0 when there is no fade).
    uint8_t fadeAlpha() const;
    // The overlay, made and put on stage on first use; it stays until shutdown().
    Node* overlay();
    // The overlay when it has been made, else null.
    Node* overlayIfAny() const { return overlay_; }
    // Asks the application to end; the host leaves its loop.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    // ---- shared services ----
    EventDispatcher& events() { return events_; }
    TextureCache& textures() { return textures_; }
    FrameCache& frames() { return frameCache_; }
    ProgramCache& programs() { return programs_; }
    // The render backend (not owned); null means nothing is drawn.
    void setBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* backend() const { return backend_; }
    // Runs `fn` on the game thread after the next rendered frame (render-target completions).
    void afterNextFrame(std::function<void()> fn);

    // Releases the scenes, listeners, caches and pool, and resets time and flags. Work the
    // platform posts from then on is dropped until a host launches the next run.
    void shutdown();
    // True while shutdown() runs: what finishes then (a save's callback) has no frame left to show
    // anything in.
    bool isShuttingDown() const { return shuttingDown_; }

private:
    Stage() = default;
    struct Fade;
    Size windowSize_{768, 1024};
    float frameInterval_ = 1.0f / 60.0f;
    bool statsShown_ = false, measuresOverdraw_ = false, looping_ = true, ended_ = false, shuttingDown_ = false;
    double gameTime_ = 0;
    uint64_t frames_ = 0;
    uint64_t statsLoggedAt_ = 0;  // frame of the last statistics line
    FrameStats lastStats_;
    Scene* scene_ = nullptr;  // retained
    Node* overlay_ = nullptr;  // retained
    std::unique_ptr<Fade> fade_;
    unsigned fadeSerial_ = 0;  // changes whenever a fade starts or ends
    EventDispatcher events_;
    TextureCache textures_;
    FrameCache frameCache_;
    ProgramCache programs_;
    RenderBackend* backend_ = nullptr;
    RenderQueue queue_;
    // Starts the frame in `queue` and queues the shown scene (fitted to the window) and the fade.
    void visitFrame(RenderQueue& queue, Scene* shown, int width, int height);
    std::vector<std::function<void()>> afterFrame_;
    void finishFade();
    void logStats();
};

}  // namespace engine
