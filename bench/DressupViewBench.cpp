// Building the dress-up scene from the generated art pack, cold and warm, and one frame of it.
#include "DressupView.h"
#include "SceneBench.h"

namespace {

const char* const kProbe = "DressupZephyne.plist";

void BM_DressupViewBuild(benchmark::State& state) { scene_bench::build(state, DressupView::createScene, kProbe); }
BENCHMARK(BM_DressupViewBuild)->Unit(benchmark::kMillisecond);

void BM_DressupViewBuildAfterPurge(benchmark::State& state) {
    scene_bench::buildAfterPurge(state, DressupView::createScene, kProbe);
}
BENCHMARK(BM_DressupViewBuildAfterPurge)->Unit(benchmark::kMillisecond);

void BM_DressupViewFrame(benchmark::State& state) { scene_bench::frame(state, DressupView::createScene, kProbe); }
BENCHMARK(BM_DressupViewFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
