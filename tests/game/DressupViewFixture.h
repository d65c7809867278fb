// The dress-up scene on the recording backends, for the DressupView tests, with the design points
// of its bottom panel's buttons (768 x 1024 window).
#pragma once

#include "ActivitySceneFixture.h"
#include "DressupView.h"

namespace dressup_test {

class DressupFixture : public scene_test::ActivitySceneFixture<DressupView> {};

// The design point of each category button, by category number.
inline engine::Vec2 buttonAt(int category) {
    const float x[12] = {0, 135, 550, 506, 237, 642, 448, 160, 272, 390, 620, 340};
    return {x[category], 158};
}
// The page category `category`'s button sits on, as the scene's rows say; 0 for no such row.
inline int pageOf(const ActivityScene* view, int category) {
    for (const Category& c : view->table())
        if (c.number == category) return c.page;
    return 0;
}

}  // namespace dressup_test
