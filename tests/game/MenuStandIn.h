// A stand-in activity scene for the in-scene menu's tests: a background, a doll with four blinking
// eyes, a hidden title and a few pieces of interface, each a solid square of its own colour, with
// the menu wired the way the activity scenes wire it (handlers forwarding to the component).
// Sizes are in design units across (scaled by sx), so the pieces keep apart on any window.
#pragma once

#include <string>

#include "SceneMenu.h"
#include "engine/engine.h"
#include "support/FixtureFiles.h"

namespace menu_testing {

// The colours of the pieces, straight RGBA.
inline const engine::Color4B kBackgroundColour(60, 60, 60, 255), kDollColour(255, 255, 255, 255),
    kTitleColour(255, 0, 0, 255), kSliderColour(0, 255, 0, 255), kSidePanelColour(0, 0, 255, 255),
    kBottomPanelColour(255, 255, 0, 255), kHintColour(0, 255, 255, 255), kEyeColour(20, 20, 20, 255);

// Magenta is shared by none of the pieces above, so a menu item can't be mistaken for part of the
// scene.
inline const engine::Color4B kMenuItemColour(255, 0, 255, 255);

// Writes the menu's seven button pictures (80 x 80, one colour) into `dir`.
inline void writeMenuPictures(const std::string& dir) {
    for (const char* f : {"btn_game_settings_normal.png", "btn_game_menu_normal.png", "btn_game_music_on_normal.png",
                          "btn_game_music_off_normal.png", "btn_game_save_sel.png", "btn_game_share_normal.png",
                          "btn_game_preview_normal.png"})
        testing_support::writePicture(dir + "/" + f, 80, 80, kMenuItemColour);
}

// Everything is built in init(). The pieces are added as children of the layer, and the public
// pointers only let a test reach them afterwards to hide, recolour or inspect them.
class StandInScene : public engine::Layer {
public:
    static StandInScene* create() { return engine::makeAutoreleased<StandInScene>(); }
    // The pieces come first because the menu is then handed pointers to them. A failed menu build
    // fails the whole scene.
    bool init() override {
        if (!Layer::init()) return false;
        const engine::Size win = engine::Stage::instance().windowSize();
        // Positions scale per axis from a 768 x 1024 design: a 720 x 1280 window gives sx 0.9375
        // and sy 1.25. Sizes use sx alone, which keeps the pieces square.
        sx = win.width / 768.0f;
        sy = win.height / 1024.0f;
        using engine::Vec2;
        background = piece("background", Vec2(win.width / 2, win.height / 2), 2, kBackgroundColour, -2);
        // Replaces the even scale set by piece(). The picture is 2 pixels across, so half the
        // window stretches it over the whole window: 768 / 2 = 384, and 2 x 384 = 768.
        background->setScale(win.width / 2, win.height / 2);
        doll = piece("doll", Vec2(win.width / 2, win.height / 2), 200 * sx, kDollColour);
        for (int i = 0; i < 4; ++i) {
            // All four eyes share one spot near the doll's top edge. At 1024 high they sit at
            // 614.4 and reach down to 594.4, clear of the middle (512) where a test reads the
            // doll's colour.
            eyes[i] = piece("eye" + std::to_string(i), Vec2(win.width / 2, win.height * 0.6f), 40 * sx, kEyeColour);
            // Each round shows the eye for 3 s and hides it for 0.2 s. The delay comes first, so
            // an eye is visible from the start.
            eyes[i]->run(engine::actions::repeatForever(engine::actions::sequence(
                {engine::actions::delay(3), engine::actions::hide(), engine::actions::delay(0.2f), engine::actions::show()})));
        }
        title = piece("title", Vec2(170 * sx, 914 * sy), 160 * sx, kTitleColour);
        title->setVisible(false);
        slider = piece("slider", Vec2(55 * sx, 582 * sy), 120 * sx, kSliderColour, 8);
        sidePanelLayer = piece("sidePanelLayer", Vec2(702 * sx, 574 * sy), 150 * sx, kSidePanelColour);
        bottomPanel = piece("bottomPanel", Vec2(win.width / 2, 87 * sy), 300 * sx, kBottomPanelColour);
        hintHand = piece("hintHand", Vec2(129 * sx, 300 * sy), 100 * sx, kHintColour);

        SceneMenu::Setup setup;
        setup.layer = this;
        setup.canvas = DesignCanvas::ofWindow();
        setup.onSettings = [this](engine::MenuItem* s) { menuSettingsCallback(s); };
        setup.onHome = [this](engine::MenuItem* s) { menuChooseOptionCallback(s); };
        setup.onMusic = [this](engine::MenuItem* s) { menuMusicCallback(s); };
        setup.onSave = [this](engine::MenuItem* s) { menuShareCallbackAndroid(s); };
        setup.onShare = [this](engine::MenuItem* s) { menuShareCallback(s); };
        setup.onPreview = [this](engine::MenuItem* s) { menuPreviewCallback(s); };
        // The home test looks for this line in the log to see that the hook ran.
        setup.beforeHome = [] { engine::logLine("before home"); };
        if (!menu.build(setup)) return false;
        // With no rule given, a piece returns after preview even if it was hidden before, as the
        // preview test expects of the slider.
        menu.addInterface(slider);
        menu.addInterface(bottomPanel);
        // The flag is read when the menu asks, not here, so a test can still change it after the
        // scene is open.
        menu.addInterface(sidePanelLayer, SceneMenu::Back::WhenAllowed, [this] { return sidePanelMayReturn; });
        menu.addInterface(hintHand, SceneMenu::Back::Never);
        menu.setCaptureParts(title, {eyes[0], eyes[1], eyes[2], eyes[3]});
        return true;
    }
    void menuSettingsCallback(engine::MenuItem*) { menu.toggleSettings(); }
    void menuChooseOptionCallback(engine::MenuItem*) { menu.goHome(); }
    void menuMusicCallback(engine::MenuItem*) { menu.switchMusic(); }
    void menuPreviewCallback(engine::MenuItem*) { menu.togglePreview(); }
    // Handles the save button, whatever its name suggests; sharing goes through menuShareCallback.
    void menuShareCallbackAndroid(engine::MenuItem*) { menu.capture(SceneMenu::Capture::Save); }
    void menuShareCallback(engine::MenuItem*) { menu.capture(SceneMenu::Capture::Share); }

    SceneMenu menu;
    engine::Sprite *background = nullptr, *doll = nullptr, *title = nullptr, *slider = nullptr,
                   *sidePanelLayer = nullptr, *bottomPanel = nullptr, *hintHand = nullptr;
    engine::Sprite* eyes[4] = {};
    bool sidePanelMayReturn = true;
    float sx = 1, sy = 1;

private:
    // Makes a square `side` units across from a 2 x 2 picture, hence the scale of side / 2: 200
    // gives 100. The node's name matters, as tests look up what a capture drew by it.
    engine::Sprite* piece(const std::string& name, engine::Vec2 at, float side, engine::Color4B colour, int z = 0) {
        engine::Image img = testing_support::solidImage(2, 2, colour);
        engine::Sprite* s = engine::Sprite::createWithTexture(engine::Texture::createFromImage(img, name));
        s->setName(name);
        s->setPosition(at);
        s->setScale(side / 2);
        addChild(s, z);
        return s;
    }
};

}  // namespace menu_testing
