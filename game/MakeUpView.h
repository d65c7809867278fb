// The make-up scene. For now only its background, so the option screen has somewhere to go; the
// doll, the catalogue and the tools come with the scene itself.
#pragma once

#include "engine/engine.h"

class MakeUpView : public engine::Layer {
public:
    // The layer, set up and autoreleased; nullptr when set-up fails.
    static MakeUpView* create();
    // A scene holding a new make-up layer as its only child.
    static engine::Scene* createScene();
    bool init() override;

    // Full-window background, scaled (sx, sy).
    engine::Sprite* background = nullptr;
};
