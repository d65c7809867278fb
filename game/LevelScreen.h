// The option screen: the player picks make-up or dress-up, or goes home to the main menu.
// Home leaves at once; a choice bursts on its button and leaves 1.0 s later, the chosen scene
// carried only by this screen's two flags. Any press removes every listener first, so the screen
// serves one choice. Key input is on but every key, the back key too, is ignored here.
// Every picture and effect is a child of the layer and dies with it.
#pragma once

#include "engine/engine.h"

class LevelScreen : public engine::Layer {
public:
    // The layer, set up and autoreleased; nullptr when set-up fails.
    static LevelScreen* create();
    // A scene holding a new option-screen layer as its only child.
    static engine::Scene* createScene();
    bool init() override;
    // A choice's one-shot timer: purges the texture cache and fades over to the chosen scene.
    void RedirectLevel(float dt);

    // Layout factors of the 768 x 1024 canvas.
    float sx = 1, sy = 1;
    engine::Sprite* background = nullptr;
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* makeupButton = nullptr;
    engine::Sprite* dressupButton = nullptr;
    // Which scene RedirectLevel goes to.
    bool isMakeupChosen = false;
    bool isDressupChosen = false;

private:
    bool onTouchBegan(engine::Touch* touch);
    void goHome();
    // The shared steps of both choices: listeners off, click, pulse, burst; then the timer.
    void choose(engine::Sprite* button, bool& flag);
    // A centred picture at design point (x, y), scaled `scale`, at z-order `z`.
};
