// The main menu screen. For now only its background, so the splash has somewhere to go; the
// buttons, the doll and the music come with the menu itself.
#pragma once

#include "engine/engine.h"

class MainScreen : public engine::Layer {
public:
    // The layer, set up and autoreleased; nullptr when set-up fails.
    static MainScreen* create();
    // A scene holding a new main-menu layer as its only child.
    static engine::Scene* createScene();
    bool init() override;

    // Full-window background, scaled (sx, sy).
    engine::Sprite* background = nullptr;
};
