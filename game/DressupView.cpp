#include "DressupView.h"

#include "AssetNames.h"
#include "DesignCanvas.h"

DressupView* DressupView::create() { return engine::makeAutoreleased<DressupView>(); }

engine::Scene* DressupView::createScene() { return engine::Scene::holding(create()); }

bool DressupView::init() {
    if (!Layer::init()) return false;
    auto& stage = engine::Stage::instance();
    const DesignCanvas canvas = DesignCanvas::ofWindow();
    const engine::Size win = canvas.window;
    const float sx = canvas.sx, sy = canvas.sy;

    background = engine::Sprite::create(glimmer::assets::format(glimmer::assets::kBackground, 1));
    if (!background) return false;
    background->setName("background");
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(sx, sy);
    addChild(background, -2);

    // Key input is on so the back key is taken here, and then ignored.
    engine::KeyListener* keys = engine::KeyListener::create();
    if (!keys) return false;
    keys->released = [](engine::KeyCode) {};
    stage.events().addKeyListener(keys, this);
    return true;
}
