#include "SplashScreen.h"

#include "AssetNames.h"
#include "MainScreen.h"

SplashScreen* SplashScreen::create() { return engine::makeAutoreleased<SplashScreen>(); }

engine::Scene* SplashScreen::createScene() { return engine::Scene::holding(create()); }

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    auto& stage = engine::Stage::instance();
    const engine::Size win = stage.windowSize();
    const float sy = win.height / 1024.0f;

    splashPicture = engine::Sprite::create(glimmer::assets::kSplash);
    if (!splashPicture) return false;
    splashPicture->setName("splashPicture");
    splashPicture->setPosition(win.width / 2, win.height / 2);
    splashPicture->setScale(sy);
    addChild(splashPicture);

    callOnce(&SplashScreen::Deleteclass, 2.0f);

    // Claims every touch so nothing behind reacts; only the end of a touch is logged.
    engine::TouchListener* listener = engine::TouchListener::create();
    if (!listener) return false;
    listener->swallowTouches = false;
    listener->began = [](engine::Touch*) { return true; };
    listener->moved = [](engine::Touch*) {};
    listener->ended = [](engine::Touch*) { engine::logLine("touch ended"); };
    stage.events().addTouchListener(listener, this);
    return true;
}

void SplashScreen::Deleteclass(float /*dt*/) {
    engine::Stage::instance().replaceScene(MainScreen::createScene(), 0.5f);
}
