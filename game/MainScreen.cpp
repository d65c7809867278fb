/*
 * Builds an animated menu and answers touches by testing the touch point against each picture.
 * init creates the pictures, starts their endless actions and registers the touch and key
 * handlers; after that onTouchBegan drives everything. The state of the pictures doubles as the
 * input lock: the count of running actions or the opacity tells whether a press is still being
 * answered, so adding an action to a button changes when it accepts touches. Play alone leaves for
 * another screen, through a timer that calls RedirectLevel.
 */
#include "MainScreen.h"

#include "AssetNames.h"
#include "DesignCanvas.h"
#include "GameApp.h"
#include "MenuEffects.h"
#include "NativeInterface.h"
#include "ScreenRouter.h"

using namespace engine::actions;
namespace A = glimmer::assets;

MainScreen* MainScreen::create() { return engine::makeAutoreleased<MainScreen>(); }

engine::Scene* MainScreen::createScene() { return engine::Scene::holding(create()); }

// Used both when the screen is built and after each toggle, so the picture always follows the flag
// and is never tracked separately.
const char* MainScreen::musicPicture() { return Sound_flag ? A::kBtnMusicOn : A::kBtnMusicOff; }

bool MainScreen::init() {
    if (!Layer::init()) return false;
    const DesignCanvas canvas = menu::beginScreen(false);
    auto& stage = engine::Stage::instance();
    sx = canvas.sx;
    sy = canvas.sy;
    // The mean of the two factors, a compromise for pictures scaled evenly on a stretched canvas:
    // sx 1.0 and sy 1.5 give 1.25.
    sa = (sx + sy) / 2.0f;
    const engine::Vec2 centre = canvas.centre();

    background = engine::Sprite::create(A::kMenuBackground);
    if (!background) return false;
    background->setName("background");
    background->setPosition(centre);
    background->setScale(canvas.fillX, canvas.fillY);
    addChild(background);

    menu::addParticles(this, A::kParticlesBgSparkle, centre, canvas.fillX, canvas.fillY);

    title = menu::addPictureAt(this, A::kTitle, "title", canvas.at(229.815f, 864.0f), 0.0f);
    menu::addParticles(this, A::kParticlesBg, centre, canvas.fillX, canvas.fillY);

    dollLayer = engine::Layer::create();
    if (!dollLayer) return false;
    dollLayer->setName("dollLayer");
    addChild(dollLayer);

    doll = engine::Sprite::create(A::kMenuDoll);
    if (!doll) return false;
    doll->setName("doll");
    // Anchored at the middle of the bottom edge, so the breathing scale moves the top of the doll
    // while her base stays on the screen's edge.
    doll->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    doll->setPosition(canvas.onBottomEdge(559.0f));
    doll->setScale(sy);
    dollLayer->addChild(doll, 1);

    // The overlays sit in the doll's own unscaled space, so they follow its breathing.
    eyesOpen = engine::Sprite::create(A::kMenuEyesOpen);
    engine::Sprite* eyesClosed = engine::Sprite::create(A::kMenuEyesClosed);
    if (!eyesOpen || !eyesClosed) return false;
    eyesOpen->setName("eyesOpen");
    eyesOpen->setPosition(259.0f, 513.0f);
    doll->addChild(eyesOpen, 1);
    eyesClosed->setName("eyesClosed");
    eyesClosed->setPosition(259.0f, 512.0f);
    // Starts hidden because the open eyes are showing; the two blink loops below swap them from
    // here on.
    eyesClosed->setVisible(false);
    doll->addChild(eyesClosed, 1);

    playButton = menu::addPictureAt(this, A::kBtnPlay, "playButton", canvas.at(180.0f, 470.306f), sy);
    rateButton = menu::addPictureAt(this, A::kBtnRate, "rateButton", canvas.at(284.0f, 61.101f), sa);
    musicButton = menu::addPictureAt(this, A::kBtnMusicOn, "musicButton", canvas.at(705.0f, 61.101f), sa);
    moreButton = menu::addPictureAt(this, A::kBtnMore, "moreButton", canvas.at(175.0f, 61.101f), sa);
    // The pictures are checked together here, before the first action is run on any of them.
    if (!title || !playButton || !rateButton || !musicButton || !moreButton) return false;

    // Two full turns while the title grows from scale 0 to sx, both over one second. Until this
    // ends the title has a running action, so onTouchBegan ignores taps on it.
    title->run(spawn({easeCircInOut(rotateBy(1.0f, 720.0f)), easeElasticInOut(scaleTo(1.0f, sx), 0.3f)}));
    // One breath takes 3.0 s: down to 99 percent of the resting size in 1.5 s and back in another
    // 1.5 s.
    doll->run(repeatForever(sequence({scaleTo(1.5f, sy, 0.99f * sy), scaleTo(1.5f, sy, sy)})));
    // The two loops are mirror images with the same 3.2 s period: at 3.0 s the open eyes hide and
    // the closed ones show, and 0.2 s later they swap back. Change the delays in both or the blink
    // drifts apart.
    eyesOpen->run(repeatForever(sequence({delay(3.0f), hide(), delay(0.2f), show()})));
    eyesClosed->run(repeatForever(sequence({delay(3.0f), show(), delay(0.2f), hide()})));
    // The second rotation undoes the first, so each 2.5 s round ends at the angle it began with.
    playButton->run(repeatForever(sequence(
        {delay(0.5f), easeCircIn(rotateBy(1.0f, 720.0f)), easeCircIn(rotateBy(1.0f, -720.0f))})));
    // Each button draws its own pause once, so the three never nudge in step.
    for (engine::Sprite* b : {moreButton, musicButton, rateButton}) menu::runIdleNudge(b, sa, menu::randomPause(2, 4));

    // The button was created with the "on" picture. This replaces it with the one for Sound_flag,
    // which outlives the screen and may already be off.
    musicButton->setTexture(stage.textures().add(musicPicture()));

    // The prompt's rate answer opens the game's own store page, where it can be rated.
    engine::ReviewPrompt::instance().onRate = [] { NativeInterface::OpenURL(rateLink().c_str()); };

    engine::TouchListener* touches = engine::TouchListener::create();
    if (!touches) return false;
    touches->swallowTouches = false;
    touches->began = [this](engine::Touch* t) { return onTouchBegan(t); };
    touches->moved = [](engine::Touch*) {};
    touches->ended = [](engine::Touch*) {};
    stage.events().addTouchListener(touches, this);
    menu::listenForKeys(this, [] { engine::Stage::instance().end(); });
    return true;
}

void MainScreen::onEnterStage() {
    Layer::onEnterStage();
    // The music is started whatever Sound_flag says, as muting is done through the volumes in
    // toggleSound and not by stopping playback.
    engine::Audio::instance().playMusic(A::kMusic, true);
}

bool MainScreen::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 p = menu::touchInLayer(this, touch);
    auto& audio = engine::Audio::instance();

    // Every test runs for every touch: a point could sit on more than one picture.
    if (menu::hits(title, p) && title->runningActionCount() == 0) {
        // Shrinks to 70 percent of the resting size and springs back, 1.0 s in all. Meanwhile the
        // action count is not 0, so further taps do not stack a second bounce.
        title->run(sequence({scaleTo(0.5f, 0.7f * sx), easeElasticOut(scaleTo(0.5f, sx), 0.3f)}));
    }
    // Opacity 254 marks Play as pressed.
    if (menu::hits(playButton, p) && playButton->opacity() == 255) pressPlay();
    // One running action is the idle nudge alone; a second one is a press pulse still running.
    if (menu::hits(moreButton, p) && moreButton->runningActionCount() == 1) {
        audio.playEffect(A::kSoundClick);
        NativeInterface::OpenURL(storeLink().c_str());
        menu::runPressPulse(moreButton, sa, 0.1f);
    }
    if (menu::hits(rateButton, p) && rateButton->runningActionCount() == 1) {
        audio.playEffect(A::kSoundClick);
        engine::ReviewPrompt::instance().show(true);
        menu::runPressPulse(rateButton, sa, 0.1f);
    }
    // Unlike More and Rate, this button has no action-count test, so every tap flips the sound,
    // even while the last pulse is running.
    if (menu::hits(musicButton, p)) {
        audio.playEffect(A::kSoundClick);
        menu::runPressPulse(musicButton, sa, 0.1f);
        toggleSound();
    }
    return true;
}

void MainScreen::pressPlay() {
    engine::Audio::instance().playEffect(A::kSoundClickMain);
    // Nothing more reaches this screen, neither touches nor the back key, until it is gone.
    engine::Stage::instance().events().removeAllListeners();
    playButton->setOpacity(254);
    menu::addParticles(this, A::kParticlesSelect, playButton->position(), sx, sy);
    menu::runPressPulse(playButton, sy, 0.1f);
    // The 1.0 s wait leaves time for the pulse and the burst to be seen before the textures are
    // purged and the fade begins.
    callOnce(&MainScreen::RedirectLevel, 1.0f);
}

void MainScreen::toggleSound() {
    auto& audio = engine::Audio::instance();
    // The volume is worked out from the flag before it flips, the picture after. With sound on,
    // the volume becomes 0, the flag false and the picture the "off" one; moving the flip up would
    // reverse the volumes.
    const float volume = Sound_flag ? 0.0f : 1.0f;
    audio.setMusicVolume(volume);
    audio.setEffectsVolume(volume);
    Sound_flag = !Sound_flag;
    musicButton->setTexture(engine::Stage::instance().textures().add(musicPicture()));
}

void MainScreen::RedirectLevel(float /*dt*/) {
    menu::purgeTextures();
    // The fade takes 0.5 s and starts when the timer fires, so the option screen is fully in about
    // 1.5 s after the press.
    goTo(Screen::Options, 0.5f);
}
