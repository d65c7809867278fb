// The stage: frame loop, scene changes through a black fade, and the shared services.
#include "engine/stage.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/dialogs.h"
#include "engine/log.h"
#include "engine/platform_bridge.h"
#include "engine/ref.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "serial_worker.h"

namespace engine {

struct Stage::Fade {
    Scene* from = nullptr;  // retained until the fade ends
    float duration = 0;
    double elapsed = 0;  // a sum of float steps; compared with kTimeSlack
};

Stage& Stage::instance() {
    // Never destroyed: textures and programs must not be released after the backend at exit.
    static Stage* stage = new Stage();
    return *stage;
}

// ---- loop ----

void Stage::advance(float dt) {
    if (!looping_ || ended_) return;
    if (!(dt >= 0) || std::isinf(dt)) {
        logLine("Stage::advance: bad frame step %f ignored", double(dt));
        return;
    }
    // What the platform handed over from its own threads runs first, here on the game thread.
    runPostedTasks();
    Audio::instance().frameEnded();
    gameTime_ += dt;
    ++frames_;
    // Saves the worker has written (or is about to) call back at the frame fixed for them.
    SerialWorker::instance().deliver(frames_);

    // Hold what runs now: a handler may replace the scene mid-tick. A fade that starts during this
    // frame's ticks starts counting from the next frame, and the incoming scene ticks from then too.
    RefPtr<Scene> current(scene_);
    Fade* fade = fade_.get();
    const unsigned serial = fadeSerial_;
    RefPtr<Scene> outgoing(fade ? fade->from : nullptr);
    if (outgoing) outgoing->tick(dt);
    if (current) current->tick(dt);
    if (overlay_) RefPtr<Node>(overlay_)->tick(dt);
    if (fade && fadeSerial_ == serial) {
        fade->elapsed += dt;
        if (fade->elapsed >= fade->duration - kTimeSlack) finishFade();
    }
    current.reset();
    outgoing.reset();
    AutoreleasePool::instance().drain();
}

uint8_t Stage::fadeAlpha() const {
    if (!fade_ || fade_->duration <= 0) return 0;
    const double half = fade_->duration * 0.5;
    double a = fade_->elapsed < half ? fade_->elapsed / half : (fade_->duration - fade_->elapsed) / half;
    a = std::min(1.0, std::max(0.0, a));
    return uint8_t(std::lround(a * 255.0));
}

Transform Stage::placement(const Node* root) const {
    const Scene* scene = dynamic_cast<const Scene*>(root);
    if (!scene || root->parent()) return Transform::identity();
    const Size built = scene->contentSize(), win = windowSize_;
    if (built.width <= 0 || built.height <= 0 || (built.width == win.width && built.height == win.height))
        return Transform::identity();
    const float s = std::min(win.width / built.width, win.height / built.height);
    Transform t;
    t.a = t.d = s;
    t.tx = std::round((win.width - built.width * s) / 2);
    t.ty = std::round((win.height - built.height * s) / 2);
    return t;
}

bool Stage::fittedArea(const Node* root, Rect& area) const {
    const Transform place = placement(root);
    if (place.a == 1 && place.d == 1 && place.tx == 0 && place.ty == 0) return false;
    const Size built = root->contentSize();
    area = place.apply(Rect(0, 0, built.width, built.height));
    return true;
}

Vec2 Stage::windowToScene(Vec2 p) const { return placement(scene_).inverted().apply(p); }

Vec2 Stage::sceneToWindow(Vec2 p) const { return placement(scene_).apply(p); }

void Stage::visitFrame(RenderQueue& queue, Scene* shown, int width, int height) {
    queue.beginFrame(width, height);
    if (shown) {
        // A fitted scene stays inside its own area: what lies off its canvas stays off screen.
        Rect area;
        const bool fitted = fittedArea(shown, area);
        if (fitted) queue.pushClip(area);
        shown->visit(queue, placement(shown));
        if (fitted) queue.popClip();
    }
    if (fade_) {
        const uint8_t a = fadeAlpha();
        if (a > 0) queue.addColorRect(nullptr, Rect(0, 0, windowSize_.width, windowSize_.height), Color4B(0, 0, 0, a));
    }
    if (overlay_) overlay_->visit(queue, Transform::identity());
}

FrameStats Stage::render() {
    const int w = int(windowSize_.width), h = int(windowSize_.height);
    // First half of a fade shows the old scene darkening, the second the new one brightening.
    Scene* shown = scene_;
    if (fade_ && fade_->elapsed < fade_->duration * 0.5 - kTimeSlack) shown = fade_->from;
    RefPtr<Scene> hold(shown);
    // Every frame visits the scene afresh: after the splash every screen has particles that move.
    queue_.setKeepsOwners(!backend_ || backend_->readsOwners());
    visitFrame(queue_, shown, w, h);
    const double fragments = measuresOverdraw_ ? queue_.screenFragmentsPerPixel() : 0;
    FrameStats stats;
    if (backend_) {
        backend_->render(queue_, stats);
    } else {
        for (auto& pass : queue_.passes()) {
            stats.passes++;
            stats.quads += pass.quads.size();
            stats.drawCalls += pass.batches.size();
        }
    }
    queue_.clear();
    stats.fragmentsPerPixel = fragments;
    lastStats_ = stats;
    if (statsShown_) logStats();
    hold.reset();
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(afterFrame_);
    for (auto& fn : callbacks)
        if (fn) fn();
    return stats;
}

void Stage::logStats() {
    const uint64_t perSecond = frameInterval_ > 0 ? uint64_t(std::lround(1.0 / frameInterval_)) : 60;
    // Once per second of frames; a frame drawn twice (a screenshot) logs once.
    if (frames_ == 0 || frames_ % std::max<uint64_t>(1, perSecond) != 0 || frames_ == statsLoggedAt_) return;
    statsLoggedAt_ = frames_;
    logLine("frame %llu: %zu draw calls, %zu quads", static_cast<unsigned long long>(frames_), lastStats_.drawCalls,
            lastStats_.quads);
}

void Stage::afterNextFrame(std::function<void()> fn) {
    if (!fn) {
        logLine("Stage::afterNextFrame: empty callback ignored");
        return;
    }
    afterFrame_.push_back(std::move(fn));
}

// ---- scenes ----

void Stage::runScene(Scene* scene) {
    if (!scene) {
        logLine("Stage::runScene: scene is null");
        return;
    }
    if (scene_) {
        logLine("Stage::runScene: a scene already runs; replacing it at once");
        replaceScene(scene, 0);
        return;
    }
    scene->retain();
    scene_ = scene;
    scene->onEnterStage();
}

void Stage::replaceScene(Scene* next, float seconds) {
    if (!next) {
        logLine("Stage::replaceScene: scene is null");
        return;
    }
    if (next == scene_ || (fade_ && fade_->from == next)) {
        logLine("Stage::replaceScene: the scene is already on stage");
        return;
    }
    if (!scene_) {
        runScene(next);
        return;
    }
    if (fade_) finishFade();
    if (!(seconds >= 0) || std::isinf(seconds)) {
        logLine("Stage::replaceScene: bad fade length %f, replacing at once", double(seconds));
        seconds = 0;
    }
    next->retain();
    Scene* old = scene_;
    scene_ = next;
    if (seconds <= 0) {
        old->onLeaveStage();
        old->release();
        next->onEnterStage();
        return;
    }
    fade_.reset(new Fade{old, seconds, 0});
    ++fadeSerial_;
    // Touches wait for the fade's end; the incoming screen hears keys at once (a back key on it
    // must not be lost to the fade).
    events_.setEnabled(false, next);
    next->onEnterStage();
}

void Stage::finishFade() {
    if (!fade_) return;
    Scene* old = fade_->from;
    fade_.reset();
    ++fadeSerial_;
    events_.setEnabled(true);
    if (old) {
        old->onLeaveStage();
        old->release();
    }
}

Scene* Stage::runningScene() const { return scene_; }

Node* Stage::overlay() {
    if (!overlay_) {
        overlay_ = Node::create();
        overlay_->retain();
        overlay_->setName("overlay");
        overlay_->onEnterStage();
    }
    return overlay_;
}

bool Stage::isFading() const { return fade_ != nullptr; }

std::vector<Scene*> Stage::scenesOnStage() const {
    std::vector<Scene*> out;
    if (fade_ && fade_->from) out.push_back(fade_->from);
    if (scene_) out.push_back(scene_);
    return out;
}

// ---- teardown ----

void Stage::shutdown() {
    // Every save under way is drawn, written and called back before anything goes.
    shuttingDown_ = true;
    RenderTarget::finishSaves();
    if (fade_) {
        Scene* old = fade_->from;
        fade_.reset();
        if (old) {
            if (old->isRunning()) old->onLeaveStage();
            old->release();
        }
    }
    if (scene_) {
        Scene* s = scene_;
        scene_ = nullptr;
        if (s->isRunning()) s->onLeaveStage();
        s->release();
    }
    // Boxes shown or waiting go unanswered: there is no frame left to answer them in.
    if (DialogPort* dialogs = dialogPort()) dialogs->dismissAll();
    if (overlay_) {
        Node* o = overlay_;
        overlay_ = nullptr;
        o->onLeaveStage();
        o->release();
    }
    events_.reset();
    queue_.clear();
    afterFrame_.clear();
    closePostedTasks();
    // Releasing one object can autorelease others; drain until nothing is left (bounded).
    for (int i = 0; i < 16 && AutoreleasePool::instance().size() > 0; ++i) AutoreleasePool::instance().drain();
    textures_.reset();
    frameCache_.reset();
    programs_.reset();
    for (int i = 0; i < 16 && AutoreleasePool::instance().size() > 0; ++i) AutoreleasePool::instance().drain();
    Audio::instance().reset();
    forgetFileProblems();
    ReviewPrompt::instance().reset();
    gameTime_ = 0;
    frames_ = 0;
    statsLoggedAt_ = 0;
    lastStats_ = FrameStats();
    frameInterval_ = 1.0f / 60.0f;
    statsShown_ = false;
    measuresOverdraw_ = false;
    looping_ = true;
    ended_ = false;
    shuttingDown_ = false;
}

}  // namespace engine
