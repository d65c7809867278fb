// The shared run loop: surface, launch, SDL events to engine input, fixed-step frames.
#include "port/sdl/sdl_app.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/log.h"
#include "engine/platform_bridge.h"
#include "engine/stage.h"

namespace engine {

namespace {

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool isBackKey(SDL_Keycode k, bool keyboardBack) {
    return k == SDLK_AC_BACK || (keyboardBack && (k == SDLK_ESCAPE || k == SDLK_BACKSPACE));
}

}  // namespace

SdlApp::SdlApp(App& app, SdlAppOptions options) : app_(app), options_(std::move(options)) {}

SdlApp::~SdlApp() { shutdown(); }

void SdlApp::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    waiting_.clear();
    due_.clear();
    auto& stage = Stage::instance();
    if (launched_ || surface_ || givenBackend_) {
        stage.shutdown();
        stage.setBackend(nullptr);
    }
    surface_.reset();
}

bool SdlApp::openSurface(const SurfaceOptions& surface, std::string* error) {
    SurfaceOptions so = surface;
    so.attributes = app_.surfaceAttributes();
    surface_ = SdlSurface::open(so, error);
    if (!surface_) return false;
    auto& stage = Stage::instance();
    stage.setWindowSize(Size(float(surface_->width()), float(surface_->height())));
    stage.setBackend(&surface_->backend());
    return true;
}

void SdlApp::useBackend(RenderBackend* backend, Size pixels) {
    givenBackend_ = backend;
    auto& stage = Stage::instance();
    stage.setWindowSize(pixels);
    stage.setBackend(backend);
}

RenderBackend* SdlApp::backend() const { return surface_ ? &surface_->backend() : givenBackend_; }

bool SdlApp::hasView() const { return surface_ || givenBackend_; }

void SdlApp::createView(const char* title) {
    // The surface is open before the launch, so a view exists already: this only names it.
    if (surface_) surface_->setTitle(title);
}

void SdlApp::afterFrameShown(std::function<void()> fn) {
    if (fn) waiting_.push_back(std::move(fn));
}

bool SdlApp::launch() {
    if (launched_) return true;
    // A run begins: the platform's answers reach the game again; those that came late are gone.
    if (const int late = openPostedTasks())
        logLine("%d answer%s of the platform came after the last run had ended: dropped", late, late == 1 ? "" : "s");
    if (!app_.onLaunched(*this)) return false;
    launched_ = true;
    nextFrameAt_ = nowSeconds();
    return true;
}

int SdlApp::run() {
    while (!finished()) frame();
    return 0;
}

float SdlApp::step() const {
    const float s = Stage::instance().frameInterval();
    return s > 0 ? s : 1.0f / 60.0f;
}

bool SdlApp::finished() const { return ended_ || stopped_ || Stage::instance().hasEnded(); }

void SdlApp::frame() {
    // Work that waited for the last frame to reach the screen, before this one is made.
    std::vector<std::function<void()>> due;
    due.swap(due_);
    for (auto& fn : due) fn();
    pollEvents();
    auto& stage = Stage::instance();
    stage.advance(step());
    // Every frame is drawn, in the background and headless too: render-target work queued by the
    // game completes only through a drawn frame. Presenting ends the frame's GL work, so it cannot
    // pile up over a long run.
    stage.render();
    if (surface_) {
        surface_->present();
        if (options_.paced && !surface_->isHeadless()) pace();
    }
    for (auto& fn : waiting_) due_.push_back(std::move(fn));
    waiting_.clear();
    if (frameObserver_ && !frameObserver_()) stopped_ = true;
}

void SdlApp::pace() {
    // Real time only decides when the next frame is drawn; game time always moves by the fixed step.
    const double period = 1.0 / 60.0;
    nextFrameAt_ += period;
    const double now = nowSeconds();
    if (nextFrameAt_ > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now));
    } else if (now - nextFrameAt_ > 0.25) {
        nextFrameAt_ = now;  // after a stall, do not rush to catch up
    }
}

void SdlApp::pollEvents() {
    // Without a surface SDL's event queue was never started.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

Vec2 SdlApp::fromWindowPoints(int x, int y) const {
    const Size px = Stage::instance().windowSize();
    int ww = 0, wh = 0;
    if (surface_ && surface_->window()) SDL_GetWindowSize(surface_->window(), &ww, &wh);
    if (ww <= 0 || wh <= 0) ww = int(px.width), wh = int(px.height);
    return Vec2(x * px.width / ww, px.height - y * px.height / wh);
}

Vec2 SdlApp::fromFinger(float x, float y) const {
    const Size px = Stage::instance().windowSize();
    return Vec2(x * px.width, px.height - y * px.height);
}

void SdlApp::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: ended_ = true; break;

        // The mouse copies SDL makes of touches are dropped: the finger events carry them.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (pointer_ != Pointer::None) break;
            // A press in the background starts no touch, so its release ends none either.
            if (!background_) pointer_ = Pointer::Mouse;
            touchBegan(fromWindowPoints(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && pointer_ == Pointer::Mouse)
                touchMoved(fromWindowPoints(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (pointer_ != Pointer::Mouse) break;
            pointer_ = Pointer::None;
            touchEnded(fromWindowPoints(e.button.x, e.button.y));
            break;

        // The touch copies SDL makes of the mouse are dropped: the mouse events carry them.
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || pointer_ != Pointer::None) break;
            if (!background_) {
                pointer_ = Pointer::Finger;
                fingerDevice_ = e.tfinger.touchId;
                fingerId_ = e.tfinger.fingerId;
            }
            touchBegan(fromFinger(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool tracked = pointer_ == Pointer::Finger && e.tfinger.touchId == fingerDevice_ &&
                                 e.tfinger.fingerId == fingerId_;
            if (!tracked) break;
            const Vec2 p = fromFinger(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERMOTION) {
                touchMoved(p);
            } else {
                pointer_ = Pointer::None;
                touchEnded(p);
            }
            break;
        }

        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!isBackKey(e.key.keysym.sym, options_.keyboardBack) || e.key.repeat) break;
            // Like a touch: a release whose press came in the background is dropped too.
            if (e.type == SDL_KEYDOWN) {
                backDown_ = !background_;
                backKeyDown();
            } else if (backDown_) {
                backDown_ = false;
                backKeyUp();
            }
            break;

        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) ended_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) background();
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED) foreground();
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && surface_) {
                surface_->refreshSize();
                surfaceResized();
            }
            break;
        case SDL_RENDER_DEVICE_RESET: contextReset(); break;
        case SDL_APP_WILLENTERBACKGROUND: background(); break;
        case SDL_APP_DIDENTERFOREGROUND: foreground(); break;
        case SDL_APP_LOWMEMORY:
            // Pictures on screen hold their own textures; the next screens load theirs again.
            logLine("low memory: texture cache purged (%zu pictures)", Stage::instance().textures().count());
            Stage::instance().textures().removeAll();
            break;
        default: break;
    }
}

void SdlApp::contextReset() {
    RenderBackend* b = backend();
    if (!b) return;
    if (surface_) surface_->adoptCurrentContext();
    b->contextReset();
    logLine("GL context lost; textures, programs, render targets and buffers are made again (reset %llu)",
            static_cast<unsigned long long>(b->contextResets()));
}

bool SdlApp::loseContext() {
    if (!surface_) {
        contextReset();
        return backend() != nullptr;
    }
    std::string why;
    if (!surface_->loseContext(&why)) {
        logLine("lose-context: %s", why.c_str());
        return false;
    }
    // The reset event is handled now, as a phone's is before its next frame is drawn.
    pollEvents();
    return true;
}

bool SdlApp::resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        logLine("resize: bad size %dx%d", width, height);
        return false;
    }
    if (surface_) {
        std::string why;
        if (!surface_->resize(width, height, &why)) {
            logLine("resize: %s", why.c_str());
            return false;
        }
        surfaceResized();
        return true;
    }
    Stage::instance().setWindowSize(Size(float(width), float(height)));
    logLine("surface resized to %dx%d", width, height);
    return true;
}

// Does nothing when the stage has that size already.
void SdlApp::surfaceResized() {
    const Size now(float(surface_->width()), float(surface_->height()));
    auto& stage = Stage::instance();
    if (stage.windowSize().width == now.width && stage.windowSize().height == now.height) return;
    stage.setWindowSize(now);
    logLine("surface resized to %dx%d", surface_->width(), surface_->height());
}

// A phone delivers no touch or key to an app in the background, and neither does this loop. The
// first dropped input of each kind in a stay says so; the rest go quietly.
bool SdlApp::dropsInput(bool& logged, const char* kind) {
    if (!background_) return false;
    if (!logged) logLine("in the background; %s dropped until the foreground", kind);
    logged = true;
    return true;
}

void SdlApp::touchBegan(Vec2 p) {
    if (dropsInput(touchDropLogged_, "touches")) return;
    touchAt_ = p;
    Stage::instance().events().touchBegan(0, p);
}
void SdlApp::touchMoved(Vec2 p) {
    if (dropsInput(touchDropLogged_, "touches")) return;
    touchAt_ = p;
    Stage::instance().events().touchMoved(0, p);
}
void SdlApp::touchEnded(Vec2 p) {
    if (!dropsInput(touchDropLogged_, "touches")) Stage::instance().events().touchEnded(0, p);
}

void SdlApp::backKey() {
    backKeyDown();
    backKeyUp();
}
void SdlApp::backKeyDown() {
    if (!dropsInput(keyDropLogged_, "keys")) Stage::instance().events().keyPressed(KeyCode::Back);
}
void SdlApp::backKeyUp() {
    if (!dropsInput(keyDropLogged_, "keys")) Stage::instance().events().keyReleased(KeyCode::Back);
}

void SdlApp::background() {
    if (background_) return;
    // A finger held on the way out is lifted where the game cannot see it: the touch is cancelled
    // now, where it last was, so none stays open and nothing takes it for a tap.
    if (pointer_ != Pointer::None) {
        pointer_ = Pointer::None;
        Stage::instance().events().touchCancelled(0, touchAt_);
    }
    background_ = true;
    touchDropLogged_ = keyDropLogged_ = false;
    app_.onBackground();
}

void SdlApp::foreground() {
    if (!background_) return;
    background_ = false;
    app_.onForeground();
}

}  // namespace engine
