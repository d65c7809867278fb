// Building the dress-up scene from the generated art pack, and one frame of it on the recording
// backend. The scene empties the texture cache as it is built, so its own pictures are always
// read again; what differs is the sprite sheets: loaded already (the launch sheets and the scene's
// own from an earlier visit), or dropped and reloaded too (a cold start after a full purge).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include "DressupView.h"
#include "engine/engine.h"
#include "port/null/recording_render.h"

namespace {

using namespace engine;

const char* const kSheets[] = {"ZephyneMakeUp.plist", "ZephyneMakeupBtn.plist", "EyeShadows.plist"};

bool setUpStage(benchmark::State& state, RenderBackend& backend) {
    const std::string art = GLIMMER_ART_DIR;
    struct stat st {};
    if (stat((art + "/DressupZephyne.plist").c_str(), &st) != 0) {
        state.SkipWithError("no art pack: build the art_pack target first");
        return false;
    }
    auto& stage = Stage::instance();
    stage.shutdown();
    stage.setWindowSize(Size(768, 1024));
    stage.setBackend(&backend);
    Files::instance().setSearchPaths({art + "/"});
    for (const char* sheet : kSheets) stage.frames().addSheet(sheet);
    return true;
}

void BM_DressupViewBuild(benchmark::State& state) {
    RecordingRenderBackend backend;
    ScopedLogCapture quiet;
    if (!setUpStage(state, backend)) return;
    AutoreleasePool::instance().drain();
    for (auto _ : state) {
        Scene* scene = DressupView::createScene();
        benchmark::DoNotOptimize(scene);
        AutoreleasePool::instance().drain();
    }
    Stage::instance().shutdown();
}
BENCHMARK(BM_DressupViewBuild)->Unit(benchmark::kMillisecond);

void BM_DressupViewBuildAfterPurge(benchmark::State& state) {
    RecordingRenderBackend backend;
    ScopedLogCapture quiet;
    if (!setUpStage(state, backend)) return;
    auto& stage = Stage::instance();
    for (auto _ : state) {
        state.PauseTiming();
        stage.frames().reset();
        stage.textures().reset();
        state.ResumeTiming();
        for (const char* sheet : kSheets) stage.frames().addSheet(sheet);
        Scene* scene = DressupView::createScene();
        benchmark::DoNotOptimize(scene);
        AutoreleasePool::instance().drain();
    }
    stage.shutdown();
}
BENCHMARK(BM_DressupViewBuildAfterPurge)->Unit(benchmark::kMillisecond);

void BM_DressupViewFrame(benchmark::State& state) {
    RecordingRenderBackend backend;
    ScopedLogCapture quiet;
    if (!setUpStage(state, backend)) return;
    auto& stage = Stage::instance();
    stage.runScene(DressupView::createScene());
    stage.frame(1.0f / 60);
    for (auto _ : state) stage.frame(1.0f / 60);
    state.counters["quads"] = double(backend.lastFrame().quads.size());
    state.counters["drawCalls"] = double(backend.lastFrame().drawCalls);
    stage.shutdown();
}
BENCHMARK(BM_DressupViewFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
