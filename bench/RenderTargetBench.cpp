// Saving a 720 x 1280 render target as JPEG, the capture the scenes make: the whole flow from the
// save request through the next frame's read-back, the worker's encoding and atomic write (waited
// for here) to the callback.
// Once on the real GL ES path (offscreen driver headless) and once on the recording backend, to
// tell the read-back apart from encoding and writing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/engine.h"
#include "port/recording/recording_render.h"
#include "port/sdl/sdl_surface.h"

namespace {

using namespace engine;

constexpr int kW = 720, kH = 1280;

// A gradient picture filling the target, so the encoder has real content.
Texture* gradient() {
    Image img;
    img.width = kW;
    img.height = kH;
    img.pixels.resize(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &img.pixels[(size_t(y) * kW + x) * 4];
            p[0] = uint8_t(x * 255 / kW), p[1] = uint8_t(y * 255 / kH), p[2] = uint8_t((x ^ y) & 255), p[3] = 255;
        }
    return Texture::createFromImage(std::move(img), "gradient");
}

void saveLoop(benchmark::State& state, RenderBackend& backend) {
    auto& stage = Stage::instance();
    stage.shutdown();
    stage.setWindowSize(Size(kW, kH));
    stage.setBackend(&backend);
    const std::string dir = (std::filesystem::temp_directory_path() / "glimmer_bench_rt/").string();
    std::filesystem::create_directories(dir);
    Files::instance().setWritableDirectory(dir);

    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(gradient());
    s->setAnchorPoint(Vec2(0, 0));
    scene->addChild(s);
    stage.runScene(scene);
    RenderTarget* target = RenderTarget::create(kW, kH);
    target->retain();
    target->begin();
    target->visit(scene);
    target->end();
    stage.render();

    size_t saved = 0;
    for (auto _ : state) {
        target->saveJpeg("bench.jpg", [&saved](RenderTarget*, const std::string&, bool ok) { saved += ok; });
        stage.render();
        RenderTarget::finishSaves();  // the save worker's encoding and write, waited for
    }
    if (saved != size_t(state.iterations())) state.SkipWithError("a save failed or did not call back");
    target->release();
    stage.shutdown();
    stage.setBackend(nullptr);
    state.SetItemsProcessed(int64_t(saved));
}

void BM_RenderTargetJpegSaveGl(benchmark::State& state) {
    SurfaceOptions o;
    o.width = kW;
    o.height = kH;
    o.headless = true;
    std::string why;
    std::unique_ptr<SdlSurface> surface = SdlSurface::open(o, &why);
    if (!surface) {
        state.SkipWithError(("no GL ES surface: " + why).c_str());
        for (auto _ : state) {
        }
        return;
    }
    saveLoop(state, surface->backend());
}
BENCHMARK(BM_RenderTargetJpegSaveGl)->Unit(benchmark::kMillisecond);

void BM_RenderTargetJpegSaveRecording(benchmark::State& state) {
    RecordingRenderBackend backend;
    saveLoop(state, backend);
}
BENCHMARK(BM_RenderTargetJpegSaveRecording)->Unit(benchmark::kMillisecond);

}  // namespace
