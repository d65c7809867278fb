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
#include <vector>

#include "ActivityScene.h"
#include "AssetNames.h"
#include "LookState.h"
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
    // Logs "onOptionButtonCallback tag : " with the tag, then hands the click to the shared catalogue.
    void onOptionButtonCallback(engine::Button* sender) override;
    // Per-frame step: dims the previous arrow on page 1, swaps the next arrow away on page 7.
    void update(float dt) override;

    // ---- effects ----
    // The application's burst with its sound, for the pending category.
    void ApplyParticle(float);
    // The remover's completion sparkle.
    void ToolCompleteParticle(float);
    void EyeCloseAnimation(float);
    void EyeOpenAnimation(float);

    // ---- input ----
    // Arrows, category tools, pencils, brushes, sponges, the remover and the next-scene button.
    bool onTouchBegan(engine::Touch* touch) override;
    // Rubs a held sponge or the remover.
    void onTouchMoved(engine::Touch* touch) override;
    // Lets go of whatever is held.
    void onTouchEnded(engine::Touch* touch) override;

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
    // A tool button that opens a category (strip `strip` of it); its page is the category's.
    struct CategoryTool {
        engine::Sprite* button;
        int category;
        size_t strip;
    };
    // A shimmer sponge: held from its button on `page`, rubbed over `zone` it raises `layer` by
    // `step` per move; at full opacity the look flag goes on with a burst at design `burstAt`.
    struct Sponge {
        engine::Sprite* sponge;
        engine::Sprite* button;
        int page;
        engine::Sprite* layer;
        engine::Sprite* zone;
        bool* held;
        bool* done;
        bool* lookFlag;
        float spongeDx, probeDx;  // design x of the sponge and of the probe from the touch
        int step;
        Spot burstAt;
        bool closesEyes;  // the doll closes her eyes while the probe is over the zone
    };
    // What the remover wipes on one page: `wiped` fades over `zone` (with `fadedAlong`), the
    // natural layer comes back, and when it is gone the category's item and stored hue go to 0.
    struct Wipe {
        int page;
        int category;                // the catalogue category whose item it wipes
        engine::Sprite* zone;
        engine::Sprite* wiped;
        engine::Sprite* fadedAlong;  // or null
        engine::Sprite* natural;     // or null
        bool* flag;                  // set false with the category's item and hue, or null
        bool closesEyes;             // the doll closes her eyes under the remover
        bool endsPulses;             // the pencils' and brushes' pulses stop
        bool naturalLashes;          // every lash layer goes back to family 1, style 1
    };

    void buildTable();
    void buildDoll();
    void buildTools();
    void buildToolTables();
    engine::Sprite* addToolButton(int page, const std::string& name, const std::string& frame, float x, float y);

    void takeOff(const Category& c) override;
    engine::Vec2 effectPoint(Spot s) const override;
    void applicationBurst() override { ApplyParticle(0); }
    // A tool button of `page` is live when its page sits on screen and the bottom panel shows.
    bool pageOnScreen(int page) const;
    bool toolHit(engine::Sprite* button, int page, engine::Vec2 p) const;
    void turnToolPage(int direction);
    void stopToolPulses();
    void putSpongeBack(engine::Sprite* sponge, engine::Vec2 at);
    void showRemoverButtons(bool full);
    void rubSponge(const Sponge& s, engine::Vec2 p);
    void rubRemover(engine::Vec2 p);
    engine::Sprite* eyeLayers(int i) const;

    std::vector<CategoryTool> categoryTools_;
    std::vector<Sponge> sponges_;
    std::vector<Wipe> wipes_;
};
