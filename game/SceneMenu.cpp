#include "SceneMenu.h"

#include "AssetNames.h"
#include "LookState.h"
#include "MenuEffects.h"
#include "NativeInterface.h"
#include "SceneEffects.h"
#include "ScreenRouter.h"

namespace {

namespace act = engine::actions;
namespace A = glimmer::assets;
using engine::Vec2;

engine::ImageItem* makeImage(const char* file, const char* name, std::function<void(engine::MenuItem*)> handler) {
    engine::ImageItem* item = engine::ImageItem::create(file, file);
    if (!item) return nullptr;
    item->setName(name);
    item->setCallback(std::move(handler));
    return item;
}

engine::ToggleItem* makeToggle(std::vector<engine::MenuItem*> states, const char* name,
                               std::function<void(engine::MenuItem*)> handler) {
    engine::ToggleItem* toggle = engine::ToggleItem::create(states, std::move(handler));
    if (toggle) toggle->setName(name);
    return toggle;
}

// What the completion of a capture does once the file is (or is not) written. It holds nothing of
// the scene, which may have been replaced by then. A capture finished while the game ends still
// gets its gallery copy (the player asked for the picture), but no share dialog opens after the
// game has gone.
void finishCapture(SceneMenu::Capture flow, engine::RenderTarget* target, const std::string& path, bool saved) {
    if (saved) {
        engine::logLine("Image finally saved\u2026");
        engine::logLine("filepath : %s", path.c_str());
        if (flow == SceneMenu::Capture::Save)
            NativeInterface::SaveImageToGallery();
        else if (engine::Stage::instance().isShuttingDown())
            engine::logLine("share: the game is ending; the share dialog stays closed");
        else
            NativeInterface::OpenShareActivityWithScore(0);
    } else {
        // The file on disk is an older picture or none: the activity must not be sent for it.
        engine::logLine("Image not saved\u2026");
        engine::logLine("filepath : %s", path.c_str());
        if (flow == SceneMenu::Capture::Save)
            NativeInterface::nativeImageDownloaded(false);
        else
            engine::logLine("share: no picture to share; the share dialog stays closed");
    }
    target->release();  // the reference taken before drawing
}

}  // namespace

bool SceneMenu::build(const Setup& setup) {
    if (!setup.layer) {
        engine::logLine("SceneMenu::build: no layer to add the menu to");
        return false;
    }
    const DesignCanvas& c = setup.canvas;
    menuClosedPos = c.at(709.875f, 966.278f);
    previewOpenPos = c.at(607.406f, 966.278f);
    shareOpenPos = c.at(504.938f, 966.278f);
    saveOpenPos = c.at(402, 966.278f);
    musicOpenPos = c.at(300, 966.278f);
    homeOpenPos = c.at(200, 966.278f);
    isMenuOpen = false;
    beforeHome_ = setup.beforeHome;

    settingsItem = makeImage(A::kMenuItemSettings, "settingsItem", setup.onSettings);
    homeItem = makeImage(A::kMenuItemHome, "homeItem", setup.onHome);
    shareItem = makeImage(A::kMenuItemShare, "shareItem", setup.onShare);
    saveItem = makeImage(A::kMenuItemSave, "saveItem", setup.onSave);
    previewToggle = makeToggle({engine::ImageItem::create(A::kMenuItemPreview, A::kMenuItemPreview),
                                engine::ImageItem::create(A::kMenuItemPreview, A::kMenuItemPreview)},
                               "previewToggle", setup.onPreview);
    // The toggle starts on the picture of the sound as it is now.
    engine::MenuItem* on = engine::ImageItem::create(A::kMenuItemMusicOn, A::kMenuItemMusicOn);
    engine::MenuItem* off = engine::ImageItem::create(A::kMenuItemMusicOff, A::kMenuItemMusicOff);
    if (on) on->setName("musicOn");
    if (off) off->setName("musicOff");
    musicToggle = makeToggle(Sound_flag ? std::vector<engine::MenuItem*>{on, off} : std::vector<engine::MenuItem*>{off, on},
                             "musicToggle", setup.onMusic);
    if (!settingsItem || !homeItem || !shareItem || !previewToggle || !musicToggle) {
        engine::logLine("SceneMenu::build: a menu item could not be made");
        return false;
    }

    // Drawing order is touch order: settings, added last, covers the others while closed.
    container = engine::Menu::create();
    container->setName("gameMenu");
    container->setPosition(0, 0);
    for (engine::MenuItem* item : std::initializer_list<engine::MenuItem*>{
             homeItem, saveItem, musicToggle, shareItem, previewToggle, settingsItem}) {
        if (!item) continue;
        item->setScale(c.sx);
        item->setPosition(menuClosedPos);
        container->addChild(item);
    }
    setup.layer->addChild(container, 100);

    // The save item is left opaque: it stays under the settings button until the first close.
    for (engine::MenuItem* item : std::initializer_list<engine::MenuItem*>{previewToggle, shareItem, musicToggle, homeItem}) {
        item->setCascadeOpacity(true);
        item->run(act::fadeOut(0));
    }

    parts_.clear();
    for (engine::Node* item : std::initializer_list<engine::Node*>{settingsItem, homeItem, musicToggle, shareItem, saveItem})
        addInterface(item);
    parts_.push_back(HiddenPart{previewToggle, Back::Always, nullptr, false});
    return true;
}

void SceneMenu::addInterface(engine::Node* node, Back back, std::function<bool()> allowed) {
    parts_.push_back(HiddenPart{node, back, std::move(allowed), true});
}

void SceneMenu::addInterface(const SceneInterface& parts) {
    for (engine::Node* arrow : parts.arrows) addInterface(arrow);
    addInterface(parts.hueSlider);
    for (engine::Node* page : parts.pages) addInterface(page);
    if (parts.sidePanelBack)
        addInterface(parts.sidePanelLayer, Back::WhenAllowed, parts.sidePanelBack);
    else
        addInterface(parts.sidePanelLayer);
    addInterface(parts.bottomPanel);
    addInterface(parts.hintHand, Back::Never);
}

void SceneMenu::setCaptureParts(engine::Node* title, std::vector<engine::Node*> eyes) {
    title_ = title;
    eyes_ = std::move(eyes);
}

std::vector<SceneMenu::Slot> SceneMenu::panelSlots() const {
    return {{previewToggle, previewOpenPos}, {shareItem, shareOpenPos}, {musicToggle, musicOpenPos},
            {homeItem, homeOpenPos}};
}

// ---- the panel ----

void SceneMenu::toggleSettings() {
    engine::logLine("%s", "menuSettingsCallback");
    scene_effects::playClick();
    if (!settingsItem) return;
    // A tap mid-slide replaces the running slide: left running, an old fade could outlast the new
    // one and leave open items invisible but live.
    for (engine::MenuItem* item : std::initializer_list<engine::MenuItem*>{saveItem, previewToggle, shareItem, musicToggle, homeItem})
        if (item) item->stopAllActions();
    if (isMenuOpen) {
        isMenuOpen = false;
        settingsItem->unselected();
        for (const Slot& s : panelSlots()) s.item->setEnabled(false);
        auto closing = [this] { return act::sequence({act::easeBackIn(act::moveTo(0.5f, menuClosedPos)), act::fadeOut(0.1f)}); };
        if (saveItem) {
            saveItem->setEnabled(false);
            saveItem->run(closing());
        }
        for (const Slot& s : panelSlots()) s.item->run(closing());
    } else {
        isMenuOpen = true;
        settingsItem->selected();
        for (const Slot& s : panelSlots()) s.item->setEnabled(true);
        auto opening = [](Vec2 to) { return act::sequence({act::fadeIn(0.1f), act::easeBackOut(act::moveTo(0.5f, to))}); };
        if (saveItem) {
            saveItem->setEnabled(true);
            saveItem->run(opening(saveOpenPos));
        }
        for (const Slot& s : panelSlots()) s.item->run(opening(s.openAt));
    }
}

// ---- home and music ----

void SceneMenu::goHome() {
    if (beforeHome_) beforeHome_();
    scene_effects::playClick();
    menu::purgeTextures();
    goTo(Screen::Options, 0.5f);
}

void SceneMenu::switchMusic() {
    scene_effects::playClick();  // at the volume in force before the switch
    const float volume = Sound_flag ? 0.0f : 1.0f;
    engine::Audio::instance().setMusicVolume(volume);
    engine::Audio::instance().setEffectsVolume(volume);
    Sound_flag = !Sound_flag;
}

// ---- preview and capture ----

void SceneMenu::hideInterface(bool forCapture) {
    for (const HiddenPart& r : parts_)
        if (r.node && (forCapture || r.onPreview)) r.node->setVisible(false);
}

void SceneMenu::showInterface(bool forCapture) {
    for (const HiddenPart& r : parts_) {
        if (!r.node || !(forCapture || r.onPreview)) continue;
        if (r.back == Back::Always || (r.back == Back::WhenAllowed && r.allowed && r.allowed())) r.node->setVisible(true);
    }
}

void SceneMenu::togglePreview() {
    scene_effects::playClick();
    const size_t index = previewToggle ? previewToggle->selectedIndex() : 0;
    engine::logLine("%s menuItem->getSelectedIndex() : %d", "menuPreviewCallback", int(index));
    if (previewing())
        hideInterface(false);
    else
        showInterface(false);
}

namespace {
engine::RenderTarget* makeCaptureTarget(int width, int height) {
    engine::RenderTarget* t = engine::RenderTarget::create(width, height);
    if (t) t->setDrawingFrames(SceneMenu::kCaptureDrawingFrames);
    return t;
}
}  // namespace

engine::RenderTarget* SceneMenu::targetFor(int width, int height) {
    if (target_ && (target_->width() != width || target_->height() != height)) target_.reset();
    if (!target_) {
        target_.reset(makeCaptureTarget(width, height));
        return target_.get();
    }
    // A capture whose picture is not read yet: the next must not draw over it.
    if (target_->isBusy()) return makeCaptureTarget(width, height);
    return target_.get();
}

bool SceneMenu::previewing() const { return previewToggle && previewToggle->selectedIndex() == 1; }

void SceneMenu::capture(Capture flow) {
    scene_effects::playClick();
    auto& stage = engine::Stage::instance();
    const engine::Size win = stage.windowSize();
    engine::RenderTarget* target = targetFor(int(win.width), int(win.height));
    engine::Scene* scene = stage.runningScene();
    if (!target || !scene) {
        engine::logLine("capture: no picture can be drawn now (window %gx%g)", double(win.width), double(win.height));
        if (flow == Capture::Save) NativeInterface::nativeImageDownloaded(false);
        return;
    }

    // All of this happens inside one tap: the player never sees the interface go.
    hideInterface(true);
    if (flow == Capture::Share && title_) title_->setVisible(true);
    for (engine::Node* eye : eyes_) eye->pause();
    target->retain();  // given back by the completion, after the file is written
    target->begin(true);  // a kept target starts from nothing, as a new one does
    target->visit(scene);
    target->end();
    showInterface(true);
    if (flow == Capture::Share && title_) title_->setVisible(false);
    for (engine::Node* eye : eyes_) eye->resume();

    target->saveJpeg(NativeInterface::kPictureFile, [flow](engine::RenderTarget* t, const std::string& path, bool saved) {
        finishCapture(flow, t, path, saved);
    });
}
