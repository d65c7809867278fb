// The small menu in the top right corner of both activity scenes, and the picture capture its save
// and share buttons start.
// A settings button slides a row of five buttons (home, music, save, share, preview) out to its
// left and back. Home leads to the option screen, music switches music and effects together,
// preview hides the interface until it is tapped again, save and share draw the scene without its
// interface into the activity's picture file and then hand over to the activity (gallery copy or share dialog).
// What the interface is, which parts of it may come back and when, the title picture and the
// doll's eyes are handed in by the scene; the menu knows no scene class. The scene keeps its own
// handler methods and forwards them here, so the items call into the scene first.
// The items and their container are children of the scene's layer; this object only points at
// them and lives as a member of the scene. Captures draw into one window-sized render target that
// the menu keeps from the first capture on (remade when the window size changes, released with the
// scene). A capture in flight holds its render target, not the scene: the scene may be gone when
// the picture is written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DesignCanvas.h"
#include "engine/engine.h"

class SceneMenu {
public:
    // Which of the two capture flows runs.
    enum class Capture { Save, Share };
    // Whether a hidden part of the interface comes back after a preview or a capture.
    enum class Back { Always, Never, WhenAllowed };
    // One part of the interface that preview and capture hide, with when it shows again.
    struct HiddenPart {
        engine::Node* node = nullptr;   // null parts are skipped
        Back back = Back::Always;
        std::function<bool()> allowed;  // asked at show-again time, for Back::WhenAllowed
        bool onPreview = true;          // false: hidden only for captures (the preview toggle)
    };

    // What the scene hands over when the menu is built.
    struct Setup {
        engine::Node* layer = nullptr;  // the scene layer the container joins, at z-order 100
        DesignCanvas canvas;            // the scene's design canvas
        // The scene's handlers, called by the items (the toggles have advanced first).
        std::function<void(engine::MenuItem*)> onSettings, onHome, onMusic, onSave, onShare, onPreview;
        // Runs first thing when home is tapped (the make-up scene's hair percent line).
        std::function<void()> beforeHome;
    };

    // A setup whose item handlers call the scene's methods of the same names
    // (menuSettingsCallback, menuChooseOptionCallback, menuMusicCallback, menuShareCallbackAndroid,
    // menuShareCallback, menuPreviewCallback).
    template <class Scene>
    static Setup wiredTo(Scene* scene, const DesignCanvas& canvas, std::function<void()> beforeHome = nullptr) {
        Setup s;
        s.layer = scene;
        s.canvas = canvas;
        s.onSettings = [scene](engine::MenuItem* m) { scene->menuSettingsCallback(m); };
        s.onHome = [scene](engine::MenuItem* m) { scene->menuChooseOptionCallback(m); };
        s.onMusic = [scene](engine::MenuItem* m) { scene->menuMusicCallback(m); };
        s.onSave = [scene](engine::MenuItem* m) { scene->menuShareCallbackAndroid(m); };
        s.onShare = [scene](engine::MenuItem* m) { scene->menuShareCallback(m); };
        s.onPreview = [scene](engine::MenuItem* m) { scene->menuPreviewCallback(m); };
        s.beforeHome = std::move(beforeHome);
        return s;
    }

    // The interface both activity scenes have, handed over in one piece once it is built.
    struct SceneInterface {
        std::vector<engine::Node*> arrows;  // the two catalogue arrows
        engine::Node* hueSlider = nullptr;  // comes back whatever it showed before
        std::vector<engine::Node*> pages;   // the pages of buttons the arrows turn
        engine::Node* bottomPanel = nullptr;
        engine::Node* sidePanelLayer = nullptr;
        std::function<bool()> sidePanelBack;  // when the side-panel layer may come back; null: always
        engine::Node* hintHand = nullptr;     // never comes back
    };

    // Builds the six items at the closed place, the container, and the initial fades; the
    // music toggle starts on the picture of `Sound_flag`. Returns false when `layer` is missing.
    bool build(const Setup& setup);
    // Adds a part of the scene's interface (after the menu's own items).
    void addInterface(engine::Node* node, Back back = Back::Always, std::function<bool()> allowed = nullptr);
    // Adds the parts of a scene's interface, in the order listed.
    void addInterface(const SceneInterface& parts);
    // The title picture shown on shares only, and the doll's eye sprites paused while drawing.
    void setCaptureParts(engine::Node* title, std::vector<engine::Node*> eyes);

    // ---- what the scene's handlers forward to ----
    // Opens or closes the panel: the five items slide out with a fade-in or back with a fade-out,
    // from wherever a slide still running has brought them.
    void toggleSettings();
    // Empties the texture cache and fades to the option screen; the look and hues stay as they are.
    void goHome();
    // Switches music and effects off or on together, with `Sound_flag`.
    void switchMusic();
    // Hides the interface (toggle on its second picture) or shows it again (first picture).
    void togglePreview();
    // Preview is on: nothing of the interface but the preview toggle may show.
    bool previewing() const;
    // Draws the scene without its interface into a window-sized picture and writes it; on a
    // written file save asks for the gallery copy and share for the share dialog. A failed write
    // shows the gallery failure message (save) or only logs (share).
    void capture(Capture flow);
    // Frames a capture's drawing is spread over, so the frame after the tap is not drawn twice over.
    static constexpr int kCaptureDrawingFrames = 12;
    // The render target kept for captures; null before the first one.
    engine::RenderTarget* captureTarget() const { return target_.get(); }

    // ---- the items and their places (window pixels) ----
    engine::Menu* container = nullptr;
    engine::ImageItem* settingsItem = nullptr;
    engine::ImageItem* homeItem = nullptr;
    engine::ToggleItem* musicToggle = nullptr;
    engine::ImageItem* saveItem = nullptr;
    engine::ImageItem* shareItem = nullptr;
    engine::ToggleItem* previewToggle = nullptr;
    bool isMenuOpen = false;
    engine::Vec2 menuClosedPos, homeOpenPos, musicOpenPos, saveOpenPos, shareOpenPos, previewOpenPos;

private:
    // Hides every row that the moment hides (preview: not the toggle itself).
    void hideInterface(bool forCapture);
    // Shows again every row whose rule lets it back.
    void showInterface(bool forCapture);
    // The panel items in their closing and opening order, with their open places.
    struct Slot {
        engine::MenuItem* item;
        engine::Vec2 openAt;
    };
    std::vector<Slot> panelSlots() const;
    // The target a capture of a w x h window draws into: the kept one, made or remade for this
    // size; a one-off while the kept one still holds a picture that is not read yet.
    engine::RenderTarget* targetFor(int width, int height);

    std::vector<HiddenPart> parts_;
    std::function<void()> beforeHome_;
    engine::Node* title_ = nullptr;
    std::vector<engine::Node*> eyes_;
    engine::RefPtr<engine::RenderTarget> target_;
};
