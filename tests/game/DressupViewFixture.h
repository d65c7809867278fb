// The dress-up scene on the recording backends, for the DressupView tests, with the design points
// of its bottom panel's buttons (768 x 1024 window).
#pragma once

#include "ActivitySceneFixture.h"
#include "DressupView.h"

namespace dressup_test {

class DressupFixture : public scene_test::ActivitySceneFixture<DressupView> {};

// The design point of each category button, by category number; 1 to 6 and 11 on page 1.
inline engine::Vec2 buttonAt(int category) {
    const float x[12] = {0, 135, 550, 506, 237, 642, 448, 160, 272, 390, 620, 340};
    return {x[category], 158};
}
inline int pageOf(int category) { return (category == 3 || (category >= 7 && category <= 10)) ? 2 : 1; }

}  // namespace dressup_test
