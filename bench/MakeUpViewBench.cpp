// Building the make-up scene from the generated art pack, cold and warm, and one frame of it.
#include "MakeUpView.h"
#include "SceneBench.h"

namespace {

GLIMMER_SCENE_BENCHMARKS(MakeUpView, "ZephyneMakeUp.plist")

}  // namespace
