/*
 * Maps each Screen value to its class's createScene, so a further screen needs both an enumerator
 * and a case here; goTo builds the new scene before the stage is asked to replace the old.
 */
#include "ScreenRouter.h"

#include "DressupView.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "MakeUpView.h"
#include "SplashScreen.h"

engine::Scene* makeScreen(Screen screen) {
    switch (screen) {
        case Screen::Splash: return SplashScreen::createScene();
        case Screen::Main: return MainScreen::createScene();
        case Screen::Options: return LevelScreen::createScene();
        case Screen::MakeUp: return MakeUpView::createScene();
        case Screen::DressUp: return DressupView::createScene();
    }
    // Reached only when the value matches no enumerator, such as a cast integer.
    return nullptr;
}

void goTo(Screen screen, float seconds) { engine::Stage::instance().replaceScene(makeScreen(screen), seconds); }
