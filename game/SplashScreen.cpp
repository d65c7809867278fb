#include "SplashScreen.h"

#include "AssetNames.h"
#include "DesignCanvas.h"
#include "MenuEffects.h"
#include "ScreenRouter.h"

SplashScreen* SplashScreen::create() { return engine::makeAutoreleased<SplashScreen>(); }

engine::Scene* SplashScreen::createScene() { return engine::Scene::holding(create()); }

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    auto& stage = engine::Stage::instance();
    const DesignCanvas canvas = DesignCanvas::ofWindow();
    const engine::Size win = canvas.window;
    const float sy = canvas.sy;

    splashPicture = engine::Sprite::create(glimmer::assets::kSplash);
    if (!splashPicture) return false;
    splashPicture->setName("splashPicture");
    // The picture stands on the window's bottom edge, as the doll in it does; on a window taller
    // than 9:16 its first row, the background's vertical stripes, is stretched up to the top edge.
    splashPicture->setPosition(win.width / 2, DesignCanvas::kHeight / 2 * sy);
    splashPicture->setScale(sy);
    addChild(splashPicture);
    menu::carryEdgeToWindow(splashPicture, 1, menu::Edge::Top, menu::Carry::Stretch);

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

// Deletes nothing itself: it only requests the next scene with a half-second fade, and ignores the
// elapsed time.
void SplashScreen::Deleteclass(float /*dt*/) {
    goTo(Screen::Main, 0.5f);
}
