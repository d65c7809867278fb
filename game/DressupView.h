// The dress-up scene. For now only its background and a key listener that ignores every key, so
// the option screen has somewhere to go; the wardrobe and the doll come with the scene itself.
#pragma once

#include "engine/engine.h"

class DressupView : public engine::Layer {
public:
    // The layer, set up and autoreleased; nullptr when set-up fails.
    static DressupView* create();
    // A scene holding a new dress-up layer as its only child.
    static engine::Scene* createScene();
    bool init() override;

    // Full-window background, scaled (sx, sy).
    engine::Sprite* background = nullptr;
};
