// The save rows of the table. Ours goes through the game's own save button handler with the
// desktop activity's gallery copy behind the bridge, as a player's save does; the reference is the
// table's bare capture (glReadPixels, TurboJPEG, fwrite) of a target holding the same picture.
#include "SaveRows.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "AssetNames.h"
#include "DesktopActivity.h"
#include "MakeUpView.h"
#include "NativeInterface.h"
#include "References.h"
#include "engine/engine.h"
#include "port/gles2/gles2_backend.h"
#include "port/sdl/sdl_surface.h"

namespace bench {

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;
constexpr int kW = 720, kH = 1280;
// A save calls back within this many frames; more means it was lost.
constexpr int kMaxSaveFrames = 30;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Empty when `path` is a 720 x 1280 JPEG that is not all black; else what is wrong with it.
std::string wholePicture(const std::string& path) {
    int w = 0, h = 0;
    const ChannelSums sums = jpegSums(path, w, h);
    if (w != kW || h != kH) return "no 720x1280 JPEG at " + path;
    return sums.r + sums.g + sums.b > 0 ? "" : "a black picture";
}

}  // namespace

bool saveRows(const SaveRowsSetup& setup) {
    SurfaceOptions o;
    o.width = kW;
    o.height = kH;
    o.headless = true;
    std::string why;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    std::unique_ptr<SdlSurface> surface = SdlSurface::open(o, &why);
    if (!surface) {
        std::fprintf(stderr, "save rows: no %dx%d surface: %s\n", kW, kH, why.c_str());
        return false;
    }
    auto& stage = Stage::instance();
    stage.shutdown();
    stage.setWindowSize(Size(kW, kH));
    stage.setBackend(&surface->backend());
    Files::instance().setSearchPaths({setup.art + "/"});
    const std::string data = "/tmp/glimmer-bench-save";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data + "/pics");
    Files::instance().setWritableDirectory(data + "/");
    for (const char* s :
         {glimmer::assets::kSheetMakeup, glimmer::assets::kSheetMakeupBtn, glimmer::assets::kSheetEyeShadows})
        stage.frames().addSheet(s);

    // The gallery copy is the desktop activity's, as in the game on the desktop.
    host::DesktopActivity activity;
    activity.setPicturesDirectory(data + "/pics");
    setBridgePort(&activity);
    int gallery = 0;
    activity.setImageReport([&gallery](bool ok) { gallery += ok; });

    auto frame = [&] {
        stage.frame(1.0f / 60);
        finishGl();
    };
    auto timedFrame = [&] {
        const auto t0 = Clock::now();
        frame();
        return since(t0);
    };

    Scene* scene = MakeUpView::createScene();
    stage.runScene(scene);
    for (int i = 0; i < 30; ++i) frame();
    MakeUpView* view = static_cast<MakeUpView*>(scene->children().at(0));
    // A player saves from the settings panel: it is opened, and has slid out, before the first save.
    view->gameMenu.toggleSettings();
    for (int i = 0; i < 60; ++i) frame();
    if (!view->gameMenu.isMenuOpen) std::fprintf(stderr, "save rows: the settings panel did not open\n");

    // The frames from the save button's handler to the gallery copy's report, each timed.
    auto saveFrames = [&] {
        const int before = gallery;
        std::vector<double> t;
        const auto t0 = Clock::now();
        view->gameMenu.capture(SceneMenu::Capture::Save);
        frame();
        t.push_back(since(t0));
        while (gallery == before && int(t.size()) < kMaxSaveFrames) t.push_back(timedFrame());
        if (gallery == before) t.push_back(1e9);  // never reported: the row shows it
        return t;
    };

    // The longest of as many normal frames as the save took is the fair reference: frame times
    // jitter, and the longest of ten is longer than a typical one even with no save at all.
    // On two cores llvmpipe's frames fall in two modes (8 and 14 ms here), so the longest of a
    // few frames is either; four times the repetitions keep the median from landing on a mode.
    size_t saveLength = 1;
    setup.compare("720x1280 make-up scene, saved from the settings panel: the longest frame of a save vs the longest "
                  "of as many normal frames",
                  "<= 1.3", setup.reps * 4,
                  [&] {
                      const std::vector<double> t = saveFrames();
                      saveLength = t.size();
                      return *std::max_element(t.begin(), t.end());
                  },
                  [&] {
                      double longest = 0;
                      for (size_t i = 0; i < saveLength; ++i) longest = std::max(longest, timedFrame());
                      return longest;
                  },
                  [&] {
                      // The save wrote the scene's picture, and the gallery holds a copy of it.
                      std::string wrong = wholePicture(Files::instance().writablePath(NativeInterface::kPictureFile));
                      if (wrong.empty() && gallery == 0) wrong = "no gallery copy reported";
                      return wrong.empty() ? wrong : "ours: " + wrong;
                  });

    // Besides drawing: the target already holds the make-up picture and the stage shows an empty
    // scene, so every frame of the save less an empty frame is what the save adds. Frames are
    // paced as the game's are, so the worker has the time a frame gives it.
    RefPtr<RenderTarget> kept(RenderTarget::create(kW, kH));
    kept->begin();
    kept->visit(scene);
    kept->end();
    frame();
    stage.replaceScene(Scene::create(), 0);
    for (int i = 0; i < 3; ++i) frame();
    const auto pace = std::chrono::milliseconds(12);
    auto pacedFrame = [&] {
        std::this_thread::sleep_for(pace);
        return timedFrame();
    };
    PlainCapture plain(kW, kH);
    const std::string plainFile = data + "/plain.jpg";
    auto* gles = dynamic_cast<GlesRenderBackend*>(&surface->backend());
    setup.compare("720x1280 save besides its drawing (target, buffer, read, encode, write, gallery copy) vs bare "
                  "read+encode+write",
                  "<= 1.2", setup.reps,
                  [&] {
                      std::vector<double> empty;
                      for (int i = 0; i < 5; ++i) empty.push_back(pacedFrame());
                      const double base = median(empty);
                      bool called = false;
                      std::this_thread::sleep_for(pace);
                      const auto t0 = Clock::now();
                      // What the game's completion does on a written file.
                      kept->saveJpeg(NativeInterface::kPictureFile, [&](RenderTarget*, const std::string&, bool ok) {
                          called = true;
                          if (ok) NativeInterface::SaveImageToGallery();
                      });
                      frame();
                      double extra = since(t0) - base;
                      for (int i = 0; !called && i < kMaxSaveFrames; ++i) extra += pacedFrame() - base;
                      extra += pacedFrame() - base;  // the activity's report comes a frame later
                      return called ? std::max(1e-6, extra) : 1e9;
                  },
                  [&] {
                      const auto t0 = Clock::now();
                      plain.capture(plainFile);
                      const double t = since(t0);
                      if (gles) gles->forgetContextState();
                      return t;
                  },
                  [&] {
                      const std::string mine = wholePicture(Files::instance().writablePath(NativeInterface::kPictureFile));
                      const std::string theirs = wholePicture(plainFile);
                      std::string out;
                      if (!mine.empty()) out = "ours: " + mine;
                      if (!theirs.empty()) out += (out.empty() ? "" : "; ") + std::string("reference: ") + theirs;
                      return out;
                  });

    setBridgePort(nullptr);
    kept.reset();
    stage.shutdown();
    stage.setBackend(nullptr);
    surface.reset();
    if (previousWindow && previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
    std::filesystem::remove_all(data);
    return true;
}

}  // namespace bench
