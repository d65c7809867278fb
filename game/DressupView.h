// The dress-up scene: the made-up doll built from 25 stacked layers (body, clothes, shoes,
// jewellery, hair and the face carried over from the make-up scene), pages of category buttons
// (as many as the rows use) turned with two arrows, the side panel's strip of 149 thumbnails, the hue slider and
// a bobbing hint hand.
// The scene reads the look state and the stored hues once when it is built and writes the
// dress-up values as the player chooses (LookState.h). The catalogue,
// busy guard, flights, bursts, slider and carousel are the shared ones of ActivityScene, fed with
// this scene's category table. The scene owns every picture, widget and effect it makes
// (children of the layer); the in-scene menu is the shared SceneMenu.
#pragma once

#include "ActivityScene.h"
#include "LookState.h"
#include "engine/engine.h"

class DressupView : public ActivityScene {
public:
    DressupView() : ActivityScene(huemanger1) {}
    // The layer, built and autoreleased; nullptr when the layer itself fails to initialise.
    static DressupView* create();
    // A scene holding a new dress-up layer as its only child.
    static engine::Scene* createScene();
    bool init() override;

    // ---- catalogue and pages ----
    // Logs "cammmr" with the tag, then hands the click to the shared catalogue.
    void onOptionButtonCallback(engine::Button* sender) override;
    // Opens category n: panel, slider at its stored hue, wiggling button, its thumbnails.
    void openCategory(int n);
    // Per-frame step: each arrow dims while its end page is on screen.
    void update(float dt) override;

    // ---- effects ----
    // The sparkle burst with its sound where the item lands.
    void ToolCompleteParticle(float);

    // ---- input ----
    // Arrows turn the page; a category button on the page on screen opens its category.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // ---- the doll, back to front ----
    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* handItemBack = nullptr;
    engine::Sprite* dollBody = nullptr;
    engine::Sprite* socks = nullptr;
    engine::Sprite* sandals = nullptr;
    engine::Sprite* hairBack = nullptr;
    engine::Sprite* dress = nullptr;
    engine::Sprite* bottom = nullptr;
    engine::Sprite* top = nullptr;
    engine::Sprite* eyeShadow = nullptr;
    engine::Sprite* eyeGlow = nullptr;
    engine::Sprite* eyebrow = nullptr;
    engine::Sprite* eyes = nullptr;
    engine::Sprite* eyeColor = nullptr;
    engine::Sprite* lashesOpen = nullptr;
    engine::Sprite* lashesClosed = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* cheekGlow = nullptr;
    engine::Sprite* cheekShine = nullptr;
    engine::Sprite* necklace = nullptr;
    engine::Sprite* dressFront = nullptr;
    engine::Sprite* topFront = nullptr;
    engine::Sprite* bracelet = nullptr;
    engine::Sprite* handItem = nullptr;
    engine::Sprite* hair = nullptr;
    engine::Sprite* earrings = nullptr;

    // ---- panels ----
    std::vector<engine::Node*> categoryPages;       // by page number, from 1; as many as the rows use
    std::vector<engine::Sprite*> categoryButtons;   // by category number, from 1; made from the table

    // ---- catalogue: thumbnails indexed by item number ----
    Thumbs dressThumbs, sandalThumbs, braceletThumbs, topThumbs, hairThumbs, socksThumbs, earringThumbs,
        handItemThumbs, necklaceThumbs, backgroundThumbs, bottomThumbs;

private:
    void buildDoll();
    void buildTable();
    void buildCategoryButtons();
    void wiggle(int n);

    void takeOff(const Category& c) override;
    engine::Vec2 effectPoint(Spot s) const override;
    void applicationBurst() override { ToolCompleteParticle(0); }
};
