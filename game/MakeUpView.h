// The make-up scene: the doll's face built from one picture per kind of make-up, seven tool pages
// turned with two arrows, a strip of catalogue thumbnails, two shimmer sponges, a remover, the hue
// slider and the button that moves on to dressing up.
// The scene reads the look state (LookState.h) once when it is built and writes it as the player
// chooses, rubs or wipes. The scene owns every picture, widget and
// effect it makes (children of the layer); the in-scene menu is the shared SceneMenu.
// The catalogue, busy guard, flights, bursts, slider and carousel are the shared ones of
// ActivityScene; this scene gives them its category table and adds its tools.
#pragma once

#include <cstdint>
#include <string>

#include "ActivityScene.h"
#include "AssetNames.h"
#include "LookState.h"
#include "SceneMenu.h"
#include "engine/engine.h"

class MakeUpView : public ActivityScene {
public:
    MakeUpView() : ActivityScene(huemanger) {}
    // The layer, built and autoreleased; nullptr when the layer itself fails to initialise.
    static MakeUpView* create();
    // A scene holding a new make-up layer as its only child.
    static engine::Scene* createScene();
    bool init() override;

    // ---- catalogue and pages ----
    // Click handler of every thumbnail: sets the look value and schedules the application.
    void onOptionButtonCallback(engine::Button* sender) override;
    // Collapses every thumbnail to scale 0.
    void HideAllscrolls(float);
    // Per-frame step: dims the previous arrow on page 1, swaps the next arrow away on page 7.
    void update(float dt) override;

    // ---- application ----
    // Puts the chosen item of the category remembered at the choice on the doll.
    void ApplyItem(float) override;
    // A tinted copy of the chosen earring or necklace flying from the thumbnail to the centre.
    void MoveItem(float) override;
    // Ends the busy time after a thumbnail click.
    void ApplyEnable(float) override;

    // ---- effects ----
    void MoveParticle(float) override;
    // The application's burst with its sound, for the pending category.
    void ApplyParticle(float);
    // The remover's completion sparkle.
    void ToolCompleteParticle(float);
    void EyeCloseAnimation(float);
    void EyeOpenAnimation(float);

    // ---- input ----
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    // The hue slider's listener: recolours the open category's layers.
    void sliderEvent(engine::Slider* sender, engine::SliderEvent type);

    // ---- the in-scene menu (the items call these; each forwards to gameMenu) ----
    void menuSettingsCallback(engine::MenuItem* sender);
    void menuChooseOptionCallback(engine::MenuItem* sender);
    void menuMusicCallback(engine::MenuItem* sender);
    void menuPreviewCallback(engine::MenuItem* sender);
    // Save: the picture without the interface, then the gallery copy.
    void menuShareCallbackAndroid(engine::MenuItem* sender);
    // Share: the same picture with the title, then the share dialog.
    void menuShareCallback(engine::MenuItem* sender);

    // ---- the doll ----
    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* dollBody = nullptr;
    engine::Sprite* hairBack = nullptr;
    engine::Sprite* cloth = nullptr;
    engine::Sprite* eyeShadow = nullptr;
    engine::Sprite* eyeGlow = nullptr;
    engine::Sprite* baseEyebrow = nullptr;
    engine::Sprite* eyebrow = nullptr;
    engine::Sprite* eyes = nullptr;
    engine::Sprite* eyeColor = nullptr;
    engine::Sprite* baseLashes = nullptr;
    engine::Sprite* lashesOpen = nullptr;
    engine::Sprite* lashesClosed = nullptr;
    engine::Sprite* baseLips = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* cheekGlow = nullptr;
    engine::Sprite* cheekShine = nullptr;
    engine::Sprite* necklace = nullptr;
    engine::Sprite* eyeZone = nullptr;
    engine::Sprite* cheekZone = nullptr;
    engine::Sprite* lipsZone = nullptr;
    engine::Sprite* hair = nullptr;
    engine::Sprite* earrings = nullptr;

    // ---- panels and tools ----
    engine::Sprite* toolProbe = nullptr;
    engine::Node* toolPages[9] = {};
    engine::Sprite* hairButton = nullptr;
    engine::Sprite* eyeColorButton = nullptr;
    engine::Sprite* removerButtons[6] = {};   // 1..5 (pages 2..6)
    engine::Sprite* pencilButtons[glimmer::assets::kEyebrows + 1] = {};       // 1..kEyebrows
    engine::Sprite* mascaraButtons[glimmer::assets::kLashFamilies + 1] = {};  // lash families from 1
    engine::Sprite* eyeShadowButton = nullptr;
    engine::Sprite* eyeGlowButton = nullptr;
    engine::Sprite* cheekGlowButton = nullptr;
    engine::Sprite* cheekShineButton = nullptr;
    engine::Sprite* lipstickButton = nullptr;
    engine::Sprite* lipGlossButton = nullptr;
    engine::Sprite* earringsButton = nullptr;
    engine::Sprite* necklaceButton = nullptr;
    engine::Sprite* nextSceneButton = nullptr;
    engine::Sprite* eyeGlowSponge = nullptr;
    engine::Sprite* cheekShineSponge = nullptr;
    engine::Sprite* removerSponge = nullptr;

    // ---- catalogue: thumbnails indexed by item number ----
    Thumbs hairThumbs, eyeColorThumbs, lashThumbs1, lashThumbs2, lashThumbs3, lashThumbs4, eyeShadowThumbs,
        cheekGlowThumbs, lipstickThumbs, lipGlossThumbs;
    Thumbs earringThumbs;   // 0 takes the earrings off
    Thumbs necklaceThumbs;  // 0 takes the necklace off

    // ---- state ----
    // The lash family of the brush last tapped; a lash thumbnail sets WhichEyelash to it together
    // with EyelashNo, so the look never names a family the doll does not show.
    int lashFamily = 1;
    bool isEyeGlowHeld = false, isCheekShineHeld = false, isRemoverHeld = false;
    bool isEyeGlowDone = false, isCheekShineDone = false;

private:
    void buildTable();
    void buildDoll();
    void buildTools();
    engine::Sprite* addToolButton(int page, const std::string& name, const std::string& frame, float x, float y);

    void takeOff(const Category& c) override;
    engine::Vec2 effectPoint(Spot s) const override;
    void applicationBurst() override { ApplyParticle(0); }
    // A tool button of `page` is live when its page sits on screen and the bottom panel shows.
    bool pageOnScreen(int page) const;
    bool toolHit(engine::Sprite* button, int page, engine::Vec2 p) const;
    void turnToolPage(int direction);
    void stopToolPulses();
    void putSpongeBack(engine::Sprite* sponge, engine::Vec2 park);
    void showRemoverButtons(bool full);
    void rubRemover(engine::Vec2 p);
    engine::Sprite* eyeLayers(int i) const;
};
