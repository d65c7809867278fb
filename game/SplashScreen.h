// The splash: one full-height picture shown for 2.0 s after launch, then a fade to the main menu.
// It takes touches only to keep them from anything behind it (a tap neither skips nor delays it)
// and does not listen for keys. The picture is a child of the layer and dies with it.
#pragma once

#include "engine/engine.h"

class SplashScreen : public engine::Layer {
public:
    // The layer, set up and autoreleased; nullptr when set-up fails.
    static SplashScreen* create();
    // A scene holding a new splash layer as its only child.
    static engine::Scene* createScene();
    bool init() override;
    // The one-shot timer's end of the splash: fades over to the main menu (no texture purge).
    void Deleteclass(float dt);

    // The splash picture, scaled by the window height.
    engine::Sprite* splashPicture = nullptr;
};
