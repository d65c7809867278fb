/*
 * Builds a menu of three tappable pictures and turns the first press on one into a scene change.
 * init lays out the pictures and registers one touch listener, whose began handler tests the touch
 * point against each button. Home calls goTo in the same call, while the other two buttons go
 * through choose, which sets a member flag by reference and starts a one-shot timer. RedirectLevel
 * then reads the flags, so a flag must be set before that timer fires.
 */
#include "LevelScreen.h"

#include "AssetNames.h"
#include "DesignCanvas.h"
#include "MenuEffects.h"
#include "ScreenRouter.h"

using namespace engine::actions;
namespace A = glimmer::assets;

LevelScreen* LevelScreen::create() { return engine::makeAutoreleased<LevelScreen>(); }

engine::Scene* LevelScreen::createScene() { return engine::Scene::holding(create()); }

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    const DesignCanvas canvas = menu::beginScreen(true);
    auto& stage = engine::Stage::instance();
    sx = canvas.sx;
    sy = canvas.sy;
    const engine::Vec2 centre = canvas.centre();

    background = engine::Sprite::create(A::kOptionBackground);
    if (!background) return false;
    background->setName("background");
    background->setPosition(centre);
    background->setScale(canvas.fillX, canvas.fillY);
    addChild(background, -2);

    menu::addParticles(this, A::kParticlesBgSparkle, centre, canvas.fillX, canvas.fillY);
    menu::addParticles(this, A::kParticlesBg, centre, canvas.fillX, canvas.fillY);
    menu::addParticles(this, A::kParticlesOptionGlitter, canvas.at(167, 925), sx, sx);
    menu::addParticles(this, A::kParticlesOptionGlitter, canvas.at(317, 325), sx, sx);

    // Both choice buttons start at scale 0 and are grown to sx by the half-second actions below,
    // while the home button is at its full size sy from the start.
    dressupButton = menu::addPictureAt(this, A::kBtnOptionDressup, "dressupButton", canvas.at(167.586f, 924.333f), 0.0f);
    makeupButton = menu::addPictureAt(this, A::kBtnOptionMakeup, "makeupButton", canvas.at(317.516f, 352.407f), 0.0f);
    homeButton = menu::addPictureAt(this, A::kBtnOptionHome, "homeButton", canvas.at(733.0f, 992.0f), sy);
    if (!dressupButton || !makeupButton || !homeButton) return false;

    dressupButton->run(scaleTo(0.5f, sx));
    makeupButton->run(scaleTo(0.5f, sx));
    // Each call draws its own random pause, so the buttons need not nudge at the same moment. The
    // scale passed is the button's resting one: sx for the two choices, sy for home.
    menu::runIdleNudge(dressupButton, sx, menu::randomPause(4, 5));
    menu::runIdleNudge(makeupButton, sx, menu::randomPause(4, 5));
    menu::runIdleNudge(homeButton, sy, menu::randomPause(2, 4));

    engine::TouchListener* touches = engine::TouchListener::create();
    if (!touches) return false;
    touches->swallowTouches = false;
    touches->began = [this](engine::Touch* t) { return onTouchBegan(t); };
    touches->moved = [this](engine::Touch* t) {
        const engine::Vec2 p = menu::touchInLayer(this, t);
        engine::logLine("x=%f  y=%f", p.x, p.y);
    };
    touches->ended = [](engine::Touch*) {};
    stage.events().addTouchListener(touches, this);
    menu::listenForKeys(this, nullptr);
    return true;
}

bool LevelScreen::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 p = menu::touchInLayer(this, touch);
    if (menu::hits(homeButton, p)) goHome();
    if (menu::hits(dressupButton, p)) choose(dressupButton, isDressupChosen);
    if (menu::hits(makeupButton, p)) choose(makeupButton, isMakeupChosen);
    return true;
}

void LevelScreen::goHome() {
    auto& stage = engine::Stage::instance();
    stage.events().removeAllListeners();
    engine::Audio::instance().playEffect(A::kSoundClick);
    menu::runPressPulse(homeButton, sy, 0.5f);
    menu::purgeTextures();
    goTo(Screen::Main, 0.5f);
}

// The caller passes the member flag itself, so setting it here is what RedirectLevel sees 1.0 s
// later. The pulse is given 0.5 and the resting scale sx, which fits only the two choice buttons;
// home pulses around sy in goHome.
void LevelScreen::choose(engine::Sprite* button, bool& flag) {
    engine::Stage::instance().events().removeAllListeners();
    engine::Audio::instance().playEffect(A::kSoundClick);
    menu::runPressPulse(button, sx, 0.5f);
    menu::addParticles(this, A::kParticlesSelect, button->position(), sx, sy);
    flag = true;
    callOnce(&LevelScreen::RedirectLevel, 1.0f);
}

void LevelScreen::RedirectLevel(float /*dt*/) {
    menu::purgeTextures();
    if (isMakeupChosen) goTo(Screen::MakeUp, 0.5f);
    if (isDressupChosen) goTo(Screen::DressUp, 0.5f);
}
