// Building the dress-up scene from the generated art pack, cold and warm, and one frame of it.
#include "DressupView.h"
#include "SceneBench.h"

namespace {

GLIMMER_SCENE_BENCHMARKS(DressupView, "DressupZephyne.plist")

}  // namespace
