// The main menu: the title, the doll breathing and blinking over a sparkling background, and four
// buttons. Play leads 1.0 s later to the option screen, More opens the store link, Rate shows the
// review prompt, the music switch flips Sound_flag with both volumes. It starts the looping
// background music when it enters the stage and is the one screen where the back key ends the run.
// Buttons are plain sprites hit-tested by bounding box when a touch begins. Every picture and
// effect is a child of the layer and dies with it; the sound switch itself lives in GameApp.
#pragma once

#include "engine/engine.h"

class MainScreen : public engine::Layer {
public:
    // The layer, set up and autoreleased; nullptr when set-up fails.
    static MainScreen* create();
    // A scene holding a new main-menu layer as its only child.
    static engine::Scene* createScene();
    bool init() override;
    // Starts the background music once the engine has put the screen on stage.
    void onEnterStage() override;
    // Play's one-shot timer: purges the texture cache and fades over to the option screen.
    void RedirectLevel(float dt);

    // The music switch's picture for the current Sound_flag.
    static const char* musicPicture();

    // Layout factors of the 768 x 1024 canvas; sa scales the three small buttons.
    float sx = 1, sy = 1, sa = 1;
    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    // Holds the doll; the closed-eyes overlay is a child of the doll with no member of its own.
    engine::Layer* dollLayer = nullptr;
    engine::Sprite* doll = nullptr;
    engine::Sprite* eyesOpen = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* rateButton = nullptr;
    engine::Sprite* musicButton = nullptr;
    engine::Sprite* moreButton = nullptr;

private:
    bool onTouchBegan(engine::Touch* touch);
    void pressPlay();
    void toggleSound();
    // A centred picture at design point (x, y), scaled `scale`, added at z-order 0.
};
