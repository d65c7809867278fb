// Building the make-up scene from the generated art pack, cold and warm, and one frame of it.
#include "MakeUpView.h"
#include "SceneBench.h"

namespace {

const char* const kProbe = "ZephyneMakeUp.plist";

void BM_MakeUpViewBuild(benchmark::State& state) { scene_bench::build(state, MakeUpView::createScene, kProbe); }
BENCHMARK(BM_MakeUpViewBuild)->Unit(benchmark::kMillisecond);

void BM_MakeUpViewBuildAfterPurge(benchmark::State& state) {
    scene_bench::buildAfterPurge(state, MakeUpView::createScene, kProbe);
}
BENCHMARK(BM_MakeUpViewBuildAfterPurge)->Unit(benchmark::kMillisecond);

void BM_MakeUpViewFrame(benchmark::State& state) { scene_bench::frame(state, MakeUpView::createScene, kProbe); }
BENCHMARK(BM_MakeUpViewFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
