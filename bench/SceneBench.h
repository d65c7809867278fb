// The shared body of the activity scene benchmarks: building a scene from the generated art pack,
// and one frame of it on the recording backend. The scene empties the texture cache as it is
// built, so its own pictures are always read again; what differs is the sprite sheets: loaded
// once already (the launch sheets, as in the game), or dropped and reloaded too (a cold start
// after a full purge). Each benchmark owns its backend and leaves the stage shut down.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include <sys/stat.h>

#include "engine/engine.h"
#include "port/recording/recording_render.h"

namespace scene_bench {

using CreateScene = engine::Scene* (*)();

inline const char* const kSheets[] = {"ZephyneMakeUp.plist", "ZephyneMakeupBtn.plist", "EyeShadows.plist"};

// A fresh stage on `backend` reading the art pack with the launch sheets; false (and the
// benchmark skipped) when the pack lacks `probe`, one of the scene's own sheets.
inline bool setUpStage(benchmark::State& state, engine::RenderBackend& backend, const char* probe) {
    const std::string art = GLIMMER_ART_DIR;
    struct stat st {};
    if (stat((art + "/" + probe).c_str(), &st) != 0) {
        state.SkipWithError("no art pack: build the art_pack target first");
        return false;
    }
    auto& stage = engine::Stage::instance();
    stage.shutdown();
    stage.setWindowSize(engine::Size(768, 1024));
    stage.setBackend(&backend);
    engine::Files::instance().setSearchPaths({art + "/"});
    for (const char* sheet : kSheets) stage.frames().addSheet(sheet);
    return true;
}

// Building the scene with the sheets loaded.
inline void build(benchmark::State& state, CreateScene create, const char* probe) {
    engine::RecordingRenderBackend backend;
    engine::ScopedLogCapture quiet;
    if (!setUpStage(state, backend, probe)) return;
    engine::AutoreleasePool::instance().drain();
    for (auto _ : state) {
        engine::Scene* scene = create();
        benchmark::DoNotOptimize(scene);
        engine::AutoreleasePool::instance().drain();
    }
    engine::Stage::instance().shutdown();
}

// Building the scene after every sheet and texture was dropped, reloading the sheets.
inline void buildAfterPurge(benchmark::State& state, CreateScene create, const char* probe) {
    engine::RecordingRenderBackend backend;
    engine::ScopedLogCapture quiet;
    if (!setUpStage(state, backend, probe)) return;
    auto& stage = engine::Stage::instance();
    for (auto _ : state) {
        state.PauseTiming();
        stage.frames().reset();
        stage.textures().reset();
        state.ResumeTiming();
        for (const char* sheet : kSheets) stage.frames().addSheet(sheet);
        engine::Scene* scene = create();
        benchmark::DoNotOptimize(scene);
        engine::AutoreleasePool::instance().drain();
    }
    stage.shutdown();
}

// One frame of the running scene, with its quad and draw-call counts.
inline void frame(benchmark::State& state, CreateScene create, const char* probe) {
    engine::RecordingRenderBackend backend;
    engine::ScopedLogCapture quiet;
    if (!setUpStage(state, backend, probe)) return;
    auto& stage = engine::Stage::instance();
    stage.runScene(create());
    stage.frame(1.0f / 60);
    for (auto _ : state) stage.frame(1.0f / 60);
    state.counters["quads"] = double(backend.lastFrame().quads.size());
    state.counters["drawCalls"] = double(backend.lastFrame().drawCalls);
    stage.shutdown();
}

}  // namespace scene_bench

// The three benchmarks of one scene class, BM_<View>Build, BM_<View>BuildAfterPurge and
// BM_<View>Frame; `probe` is one of the scene's own sheets.
#define GLIMMER_SCENE_BENCHMARKS(View, probe)                                                              \
    void BM_##View##Build(benchmark::State& state) { scene_bench::build(state, View::createScene, probe); } \
    BENCHMARK(BM_##View##Build)->Unit(benchmark::kMillisecond);                                            \
    void BM_##View##BuildAfterPurge(benchmark::State& state) {                                             \
        scene_bench::buildAfterPurge(state, View::createScene, probe);                                     \
    }                                                                                                      \
    BENCHMARK(BM_##View##BuildAfterPurge)->Unit(benchmark::kMillisecond);                                  \
    void BM_##View##Frame(benchmark::State& state) { scene_bench::frame(state, View::createScene, probe); } \
    BENCHMARK(BM_##View##Frame)->Unit(benchmark::kMicrosecond);
