#include "MakeUpView.h"

MakeUpView* MakeUpView::create() { return engine::makeAutoreleased<MakeUpView>(); }

engine::Scene* MakeUpView::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MakeUpView* layer = create()) scene->addChild(layer);
    return scene;
}

bool MakeUpView::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Stage::instance().windowSize();
    const float sx = win.width / 768.0f, sy = win.height / 1024.0f;

    background = engine::Sprite::create("background_2.jpg");
    if (!background) return false;
    background->setName("background");
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(sx, sy);
    addChild(background, -2);
    return true;
}
