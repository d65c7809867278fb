// The SDL2 drawing surface: a GL ES 2 context in a window, or in SDL's offscreen driver headless.
#include "port/sdl/sdl_surface.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/log.h"
#include "port/gles2/gles2_backend.h"

namespace engine {

// Brings up a GL ES 2 context through SDL and ties everything it needs to one object. open() fills
// an Impl step by step: video subsystem, window, context, then render backend, each resting on the
// one before. When a step fails, open() returns null, and dropping the half-built surface runs
// ~Impl, which undoes just the steps that were reached, in reverse order. Once open, present()
// ends a frame by swapping buffers or, headless, by finishing queued work.
struct SdlSurface::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlesRenderBackend> backend;
    bool headless = false;
    // Set only after SDL_InitSubSystem succeeds, so a failed start is not matched by a quit. SDL
    // counts these calls, so quitting here leaves video running for another user of it.
    bool videoStarted = false;
    int width = 0, height = 0;

    ~Impl() {
        // The backend frees its GL objects while the context is still current.
        if (backend) {
            // GL deletes act on whichever context is current, and another surface may have bound
            // its own since.
            if (window && context) SDL_GL_MakeCurrent(window, context);
            backend->shutdown();
            backend.reset();
        }
        // The context goes before the window it was made for, and video goes last because both
        // depend on it.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

bool hasDisplay() {
#ifdef __ANDROID__
    return true;  // the activity's surface, never the offscreen driver
#else
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
#endif
}

// Appends SDL's current error text, so it has to run right after the failing call, before cleanup
// can replace that text.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
}

}  // namespace

std::unique_ptr<SdlSurface> SdlSurface::open(const SurfaceOptions& options, std::string* error) {
    if (options.width <= 0 || options.height <= 0) {
        if (error) *error = "bad surface size " + std::to_string(options.width) + "x" + std::to_string(options.height);
        return nullptr;
    }
    std::unique_ptr<SdlSurface> surface(new SdlSurface());
    surface->impl_.reset(new Impl());
    Impl& im = *surface->impl_;
    im.headless = options.headless || !hasDisplay();

    // The offscreen driver renders through EGL pbuffers (Mesa's llvmpipe when there is no GPU).
    // The variable is read when video starts, so it must be set first.
    if (im.headless && !SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail(error, "SDL video did not start");
        return nullptr;
    }
    im.videoStarted = true;

    const SurfaceAttributes& a = options.attributes;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= im.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
#ifndef __ANDROID__
    // A desktop window may be resized as a phone's split screen resizes its surface (a phone's
    // changes size without the flag, which there would only weigh in on the orientation).
    if (!im.headless) flags |= SDL_WINDOW_RESIZABLE;
#endif
    im.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, flags);
    if (!im.window) {
        fail(error, std::string("no ") + (im.headless ? "offscreen " : "") + "window");
        return nullptr;
    }
    im.context = SDL_GL_CreateContext(im.window);
    if (!im.context) {
        fail(error, "no OpenGL ES 2.0 context");
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(im.window, im.context) != 0) {
        fail(error, "the OpenGL ES context cannot be made current");
        return nullptr;
    }
    SDL_GL_GetDrawableSize(im.window, &im.width, &im.height);
    if (im.width <= 0 || im.height <= 0) {
        im.width = options.width;
        im.height = options.height;
    }

    im.backend.reset(new GlesRenderBackend());
    if (!im.backend->ready()) {
        if (error) *error = "the GL ES render backend did not start (see the log)";
        return nullptr;
    }
    static bool described = false;
    if (!described) {
        described = true;
        logLine("GL: %s (%s, %dx%d)", im.backend->describe().c_str(), SDL_GetCurrentVideoDriver(), im.width,
                im.height);
    }
    return surface;
}

bool SdlSurface::loseContext(std::string* error) {
    Impl& im = *impl_;
    // The objects die with the context: the backend must not free them, only forget them when
    // the reset event comes.
    SDL_GL_MakeCurrent(im.window, nullptr);
    if (im.context) SDL_GL_DeleteContext(im.context);
    im.context = SDL_GL_CreateContext(im.window);
    if (!im.context || SDL_GL_MakeCurrent(im.window, im.context) != 0) return fail(error, "no new OpenGL ES context");
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    return true;
}

void SdlSurface::adoptCurrentContext() {
    Impl& im = *impl_;
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    // On a phone SDL replaced the lost context with this one; the old handle names nothing now.
    if (current) im.context = current;
}

bool SdlSurface::resize(int width, int height, std::string* error) {
    Impl& im = *impl_;
    if (width <= 0 || height <= 0) {
        if (error) *error = "bad surface size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    if (!im.headless) {
        // The window system may take a while; its size event corrects what is asked for here.
        SDL_SetWindowSize(im.window, width, height);
        im.width = width;
        im.height = height;
        return true;
    }
    SDL_Window* moved = SDL_CreateWindow(SDL_GetWindowTitle(im.window), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, width, height,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!moved) return fail(error, "no offscreen window of " + std::to_string(width) + "x" + std::to_string(height));
    if (SDL_GL_MakeCurrent(moved, im.context) != 0) {
        SDL_DestroyWindow(moved);
        SDL_GL_MakeCurrent(im.window, im.context);
        return fail(error, "the OpenGL ES context cannot be moved to the resized surface");
    }
    SDL_DestroyWindow(im.window);
    im.window = moved;
    im.width = width;
    im.height = height;
    refreshSize();
    return true;
}

void SdlSurface::refreshSize() {
    Impl& im = *impl_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(im.window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(im.window, &w, &h);
    if (w <= 0 || h <= 0) return;
    im.width = w;
    im.height = h;
}

// The init and quit calls are a counted pair, so this works both before a surface exists and while
// one is open. On failure width and height keep their old values.
bool SdlSurface::usableDisplayArea(int& width, int& height) {
    if (!hasDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_Rect area{};
    const bool ok = SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (ok) width = area.w, height = area.h;
    return ok;
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
SdlSurface::~SdlSurface() = default;

RenderBackend& SdlSurface::backend() { return *impl_->backend; }

void SdlSurface::present() {
    if (impl_->headless) impl_->backend->finishQueuedWork();
    else SDL_GL_SwapWindow(impl_->window);
}

int SdlSurface::width() const { return impl_->width; }
int SdlSurface::height() const { return impl_->height; }
bool SdlSurface::isHeadless() const { return impl_->headless; }
SDL_Window* SdlSurface::window() const { return impl_->window; }

void SdlSurface::setTitle(const std::string& title) {
    if (impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

}  // namespace engine
