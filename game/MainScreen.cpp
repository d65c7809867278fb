#include "MainScreen.h"

MainScreen* MainScreen::create() { return engine::makeAutoreleased<MainScreen>(); }

engine::Scene* MainScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MainScreen* layer = create()) scene->addChild(layer);
    return scene;
}

bool MainScreen::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Stage::instance().windowSize();
    const float sx = win.width / 768.0f, sy = win.height / 1024.0f;

    background = engine::Sprite::create("default_bg-01.jpg");
    if (!background) return false;
    background->setName("background");
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(sx, sy);
    addChild(background);
    return true;
}
