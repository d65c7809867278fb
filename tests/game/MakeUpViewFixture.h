// The make-up scene on the recording backends, for the MakeUpView tests.
#pragma once

#include "ActivitySceneFixture.h"
#include "MakeUpView.h"

namespace makeup_test {

class MakeUpFixture : public scene_test::ActivitySceneFixture<MakeUpView> {};

}  // namespace makeup_test
