// The in-scene menu on a small stand-in scene: the panel's slides and fades, the music switch,
// home, preview with its show-again rules, and the capture flows with their outcomes, on the
// recording backends. The real scenes' wiring is checked in their own tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameApp.h"
#include "LevelScreen.h"
#include "MakeUpView.h"
#include "MenuFixture.h"
#include "MenuStandIn.h"
#include "NativeInterface.h"
#include "SceneMenu.h"
#include "DesktopActivity.h"
#include "support/FaultyDisk.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using menu_testing::StandInScene;

// A capture's frames: those its drawing is spread over, then those the save worker has to write it.
constexpr int kSaveFrames = SceneMenu::kCaptureDrawingFrames + engine::RenderTarget::kSaveDeliveryFrames;

// Counts the render targets the backend holds, to see captures give theirs back.
struct CountingBackend : engine::RecordingRenderBackend {
    int live = 0, made = 0;
    engine::TargetInfo createTarget(int w, int h) override {
        ++live;
        ++made;
        return RecordingRenderBackend::createTarget(w, h);
    }
    void destroyTarget(const engine::TargetInfo& t) override {
        --live;
        RecordingRenderBackend::destroyTarget(t);
    }
};

class SceneMenuTest : public menu_testing::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        stage().setBackend(&counting);
        menu_testing::writeMenuPictures(art.string());
        engine::setBridgePort(&port);
        data = art / "data";
        fs::create_directories(data);
        engine::Files::instance().setWritableDirectory(data.string() + "/");
    }
    StandInScene* open() {
        engine::Scene* scene = engine::Scene::holding(StandInScene::create());
        stage().runScene(scene);
        frames(1);
        return scene_ = static_cast<StandInScene*>(scene->children().at(0));
    }
    SceneMenu& menu() { return scene_->menu; }
    // A tap on a menu item where it shows now.
    void tapItem(const engine::Node* item) {
        const engine::Rect r = item->worldBoundingBox();
        const Vec2 at = stage().sceneToWindow(Vec2(r.midX(), r.midY()));
        stage().events().touchBegan(0, at);
        frames(1);
        stage().events().touchEnded(0, at);
    }
    void openPanel() {
        tapItem(menu().settingsItem);
        seconds(0.7f);
        ASSERT_TRUE(menu().isMenuOpen);
    }
    std::vector<engine::MenuItem*> panelItems() {
        return {menu().previewToggle, menu().shareItem, menu().musicToggle, menu().homeItem, menu().saveItem};
    }
    std::vector<Vec2> openPlaces() {
        return {menu().previewOpenPos, menu().shareOpenPos, menu().musicOpenPos, menu().homeOpenPos, menu().saveOpenPos};
    }
    // Names of the nodes drawn into the last capture.
    std::vector<std::string> capturedNames() const {
        std::vector<std::string> names;
        for (const auto& q : counting.lastOffscreenFrame().quads)
            if (names.empty() || names.back() != q.ownerName) names.push_back(q.ownerName);
        return names;
    }
    // Quads of the last capture drawn by the menu's items.
    size_t quadsOfTheMenu() const {
        size_t n = 0;
        for (const auto& q : counting.lastOffscreenFrame().quads)
            for (const engine::Node* p = q.owner; p; p = p->parent())
                if (p == scene_->menu.container) ++n;
        return n;
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const auto& c : port.calls) out.push_back(c.method);
        return out;
    }
    static bool has(const std::vector<std::string>& names, const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    }

    CountingBackend counting;
    engine::RecordingBridge port;
    fs::path data;
    StandInScene* scene_ = nullptr;
};

TEST_F(SceneMenuTest, ItemsStartStackedUnderTheSettingsButtonWithOnlySaveOpaque) {
    for (engine::Size win : {engine::Size(768, 1024), engine::Size(720, 1280)}) {
        SCOPED_TRACE(win.height);
        stage().shutdown();
        stage().setWindowSize(win);
        open();
        const float sx = win.width / 768, sy = win.height / 1024;
        EXPECT_FLOAT_EQ(menu().menuClosedPos.x, 709.875f * sx);
        EXPECT_FLOAT_EQ(menu().menuClosedPos.y, 966.278f * sy);
        EXPECT_FLOAT_EQ(menu().saveOpenPos.x, 402 * sx);
        EXPECT_FLOAT_EQ(menu().homeOpenPos.x, 200 * sx);
        EXPECT_EQ(menu().container->localZOrder(), 100);
        // Front to back: settings over preview, share, music, save, home.
        const auto& order = menu().container->children();
        ASSERT_EQ(order.size(), 6u);
        EXPECT_EQ(order.back(), menu().settingsItem);
        EXPECT_EQ(order.front(), menu().homeItem);
        for (engine::MenuItem* item : panelItems()) {
            EXPECT_EQ(item->position(), menu().menuClosedPos) << item->name();
            EXPECT_FLOAT_EQ(item->scaleX(), sx);
            EXPECT_TRUE(item->isEnabled());
            EXPECT_EQ(item->opacity(), item == menu().saveItem ? 255 : 0) << item->name();
        }
        EXPECT_FALSE(menu().isMenuOpen);
        // The settings button takes a tap on the stack.
        EXPECT_EQ(menu().container->itemAt(menu().menuClosedPos), menu().settingsItem);
    }
}

TEST_F(SceneMenuTest, PanelSlidesOutWithAFadeInAndBackWithAFadeOut) {
    open();
    tapItem(menu().settingsItem);
    EXPECT_TRUE(menu().isMenuOpen);
    EXPECT_TRUE(log.sink.contains("menuSettingsCallback"));
    EXPECT_EQ(audio.effectCount("btn_click.mp3"), 1u);
    seconds(0.1f);
    // The fade comes first, in place.
    for (engine::MenuItem* item : panelItems()) {
        EXPECT_EQ(item->opacity(), 255) << item->name();
        EXPECT_NEAR(item->position().x, menu().menuClosedPos.x, 2) << item->name();
    }
    // Then the slide, overshooting its place (back-out) and settling on it.
    float leftmostHome = 1e9f;
    for (int i = 0; i < 36; ++i) {
        frames(1);
        leftmostHome = std::min(leftmostHome, menu().homeItem->position().x);
    }
    EXPECT_LT(leftmostHome, menu().homeOpenPos.x - 5);
    const auto places = openPlaces();
    for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(panelItems()[i]->position(), places[i]) << i;

    tapItem(menu().settingsItem);
    EXPECT_FALSE(menu().isMenuOpen);
    for (engine::MenuItem* item : panelItems()) EXPECT_FALSE(item->isEnabled()) << item->name();
    // Back-in: first a little further out, then home to the settings button.
    float leftmostShare = 1e9f;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        leftmostShare = std::min(leftmostShare, menu().shareItem->position().x);
    }
    EXPECT_LT(leftmostShare, menu().shareOpenPos.x - 1);
    for (engine::MenuItem* item : panelItems()) {
        EXPECT_EQ(item->position(), menu().menuClosedPos) << item->name();
        EXPECT_GT(item->opacity(), 0) << item->name();
    }
    seconds(0.2f);
    // Now the save item has faded too, like the rest.
    for (engine::MenuItem* item : panelItems()) {
        EXPECT_EQ(item->opacity(), 0) << item->name();
        EXPECT_EQ(item->runningActionCount(), 0u) << item->name();
    }
}

TEST_F(SceneMenuTest, ATapDuringTheSlideReplacesTheRunningSlide) {
    open();
    tapItem(menu().settingsItem);
    seconds(0.2f);  // the items are halfway out
    tapItem(menu().settingsItem);
    for (engine::MenuItem* item : panelItems()) EXPECT_EQ(item->runningActionCount(), 1u) << item->name();
    seconds(1.0f);
    EXPECT_FALSE(menu().isMenuOpen);
    for (engine::MenuItem* item : panelItems()) {
        EXPECT_EQ(item->position(), menu().menuClosedPos) << item->name();
        EXPECT_EQ(item->opacity(), 0) << item->name();
        EXPECT_FALSE(item->isEnabled()) << item->name();
    }
}

TEST_F(SceneMenuTest, MusicSwitchesBothVolumesAndTheFlagAndShowsTheState) {
    struct Case {
        bool startOn;
        int taps;
        const char* picture;
        bool flag;
        float volume;
    };
    const Case cases[] = {
        {true, 0, "musicOn", true, 1.0f},  {true, 1, "musicOff", false, 0.0f}, {true, 2, "musicOn", true, 1.0f},
        {false, 0, "musicOff", false, 0.0f}, {false, 1, "musicOn", true, 1.0f}, {false, 2, "musicOff", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startOn) + " taps " + std::to_string(c.taps));
        stage().shutdown();
        Sound_flag = c.startOn;
        const float startVolume = c.startOn ? 1.0f : 0.0f;
        engine::Audio::instance().setMusicVolume(startVolume);
        engine::Audio::instance().setEffectsVolume(startVolume);
        open();
        openPanel();
        audio.clear();
        for (int i = 0; i < c.taps; ++i) tapItem(menu().musicToggle);
        frames(1);
        EXPECT_EQ(menu().musicToggle->selectedItem()->name(), c.picture);
        EXPECT_EQ(Sound_flag, c.flag);
        EXPECT_EQ(engine::Audio::instance().musicVolume(), c.volume);
        EXPECT_EQ(engine::Audio::instance().effectsVolume(), c.volume);
        if (c.taps > 0) {
            // The click comes before the volumes change.
            ASSERT_GE(audio.calls.size(), 3u);
            EXPECT_EQ(audio.calls[0].kind, engine::AudioCall::PlayEffect);
            EXPECT_EQ(audio.calls[1].kind, engine::AudioCall::MusicVolume);
            EXPECT_EQ(audio.calls[2].kind, engine::AudioCall::EffectsVolume);
        }
    }
}

TEST_F(SceneMenuTest, HomeFadesToTheOptionScreenKeepingTheLook) {
    HairNo = 4;
    Hairpercent = 40;
    open();
    openPanel();
    stage().textures().insert("stale", engine::Texture::createFromImage(
                                           testing_support::solidImage(2, 2, engine::Color4B(1, 1, 1, 1)), "stale"));
    tapItem(menu().homeItem);
    EXPECT_TRUE(log.sink.contains("before home"));
    EXPECT_EQ(audio.effectCount("btn_click.mp3"), 2u);
    EXPECT_EQ(stage().textures().find("stale"), nullptr);
    seconds(0.6f);
    EXPECT_NE(current<LevelScreen>(), nullptr);
    EXPECT_EQ(HairNo, 4);
    EXPECT_EQ(Hairpercent, 40);
    resetLookState();
}

TEST_F(SceneMenuTest, PreviewHidesTheInterfaceAndBringsBackWhatItsRulesAllow) {
    for (bool sidePanelMayReturn : {true, false}) {
        SCOPED_TRACE(sidePanelMayReturn);
        stage().shutdown();
        StandInScene* s = open();
        s->sidePanelMayReturn = sidePanelMayReturn;
        s->slider->setVisible(false);  // a category without a hue
        openPanel();
        tapItem(menu().previewToggle);
        EXPECT_TRUE(log.sink.contains("menuPreviewCallback menuItem->getSelectedIndex() : 1"));
        for (engine::Node* n : std::initializer_list<engine::Node*>{menu().settingsItem, menu().homeItem, menu().musicToggle,
                                                                    menu().shareItem, menu().saveItem, s->slider,
                                                                    s->bottomPanel, s->sidePanelLayer, s->hintHand})
            EXPECT_FALSE(n->isVisible()) << n->name();
        EXPECT_TRUE(menu().previewToggle->isVisible());
        EXPECT_FALSE(s->title->isVisible());
        // Hidden items take no taps: a tap on settings' place lands on nothing.
        EXPECT_EQ(menu().container->itemAt(menu().menuClosedPos), nullptr);

        tapItem(menu().previewToggle);
        EXPECT_TRUE(log.sink.contains("menuPreviewCallback menuItem->getSelectedIndex() : 0"));
        for (engine::Node* n : std::initializer_list<engine::Node*>{menu().settingsItem, menu().homeItem, menu().musicToggle,
                                                                    menu().shareItem, menu().saveItem, s->slider,
                                                                    s->bottomPanel})
            EXPECT_TRUE(n->isVisible()) << n->name();
        EXPECT_EQ(s->sidePanelLayer->isVisible(), sidePanelMayReturn);
        EXPECT_FALSE(s->hintHand->isVisible());
        // The open panel stays where it was.
        EXPECT_TRUE(menu().isMenuOpen);
        EXPECT_EQ(menu().homeItem->position(), menu().homeOpenPos);
    }
}

TEST_F(SceneMenuTest, SaveDrawsTheDollWithoutTheInterfaceThenAsksForTheGalleryCopy) {
    StandInScene* s = open();
    s->sidePanelMayReturn = false;
    openPanel();
    log.sink.lines.clear();
    tapItem(menu().saveItem);
    // Within the tap the interface came back (as its rules say) and nothing is asked yet.
    EXPECT_TRUE(menu().settingsItem->isVisible());
    EXPECT_TRUE(s->slider->isVisible());
    EXPECT_FALSE(s->hintHand->isVisible());
    EXPECT_FALSE(s->sidePanelLayer->isVisible());
    EXPECT_FALSE(s->eyes[0]->isPaused());
    EXPECT_TRUE(port.calls.empty());
    frames(1);
    EXPECT_TRUE(port.calls.empty());  // drawn and read; the worker writes it meanwhile
    frames(kSaveFrames - 1);

    const std::vector<std::string> drawn = capturedNames();
    EXPECT_TRUE(has(drawn, "background"));
    EXPECT_TRUE(has(drawn, "doll"));
    EXPECT_TRUE(has(drawn, "eye0"));
    for (const char* n : {"title", "slider", "sidePanelLayer", "bottomPanel", "hintHand"}) EXPECT_FALSE(has(drawn, n)) << n;
    EXPECT_EQ(quadsOfTheMenu(), 0u);

    const std::string path = data.string() + "/my_image.jpg";
    engine::Image pic;
    std::string why;
    ASSERT_TRUE(engine::loadImageFile(path, pic, &why)) << why;
    EXPECT_EQ(pic.width, 768);
    EXPECT_EQ(pic.height, 1024);
    EXPECT_TRUE(log.sink.contains("Image finally saved\u2026"));
    EXPECT_TRUE(log.sink.contains("filepath : " + path));
    EXPECT_EQ(methods(), std::vector<std::string>{"saveImageToLibrary"});
    EXPECT_EQ(counting.live, 1);  // the target stays for the next capture
    EXPECT_TRUE(menu().isMenuOpen);
}

TEST_F(SceneMenuTest, ShareAddsTheTitleForThePictureOnlyAndOpensTheShareDialog) {
    StandInScene* s = open();
    openPanel();
    tapItem(menu().shareItem);
    EXPECT_FALSE(s->title->isVisible());
    frames(kSaveFrames);
    const std::vector<std::string> drawn = capturedNames();
    EXPECT_TRUE(has(drawn, "title"));
    EXPECT_TRUE(has(drawn, "doll"));
    EXPECT_FALSE(has(drawn, "slider"));
    EXPECT_EQ(quadsOfTheMenu(), 0u);
    ASSERT_EQ(methods(), std::vector<std::string>{"OpenShareActivityWithScore"});
    ASSERT_EQ(port.calls[0].args.size(), 1u);
    EXPECT_EQ(port.calls[0].args[0].number, 0);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(counting.live, 1);
}

TEST_F(SceneMenuTest, TwoQuickSavesGiveTwoWritesAndTwoRequestsInOrder) {
    open();
    openPanel();
    tapItem(menu().saveItem);
    tapItem(menu().saveItem);
    frames(kSaveFrames + engine::RenderTarget::kSaveDeliveryFrames);  // the second write waits for the first
    EXPECT_EQ(methods(), (std::vector<std::string>{"saveImageToLibrary", "saveImageToLibrary"}));
    EXPECT_EQ(log.sink.count("Image finally saved\u2026"), 2u);
    EXPECT_EQ(counting.live, 1);
}

TEST_F(SceneMenuTest, CapturesCloseTogetherEachHandTheActivityTheirOwnPicture) {
    // The desktop's activity copies what "my_image.jpg" holds when it is called: the write of the
    // next capture must not land in the file before that. The doll is white in the first capture
    // and blue in the second.
    const struct Case {
        int framesApart;
        SceneMenu::Capture second;
    } cases[] = {
        {1, SceneMenu::Capture::Save},  {2, SceneMenu::Capture::Save},  {3, SceneMenu::Capture::Save},
        {4, SceneMenu::Capture::Save},  {10, SceneMenu::Capture::Save}, {1, SceneMenu::Capture::Share},
        {2, SceneMenu::Capture::Share}, {3, SceneMenu::Capture::Share}, {10, SceneMenu::Capture::Share},
    };
    const fs::path pictures = art / "Pictures";
    auto dollIn = [](const fs::path& file) {
        engine::Image pic;
        std::string why;
        EXPECT_TRUE(engine::loadImageFile(file.string(), pic, &why)) << why;
        if (pic.empty()) return std::string("unreadable");
        const uint8_t* p = &pic.pixels[(size_t(pic.height / 2) * pic.width + pic.width / 2) * 4];
        return std::string(p[0] > 200 && p[2] > 200 ? "white" : p[0] < 60 && p[2] > 200 ? "blue" : "other");
    };
    for (const Case& c : cases) {
        const bool share = c.second == SceneMenu::Capture::Share;
        SCOPED_TRACE(std::to_string(c.framesApart) + (share ? " frames, then a share" : " frames, two saves"));
        stage().shutdown();
        fs::remove_all(pictures);
        host::DesktopActivity activity;
        activity.setPicturesDirectory(pictures.string());
        std::vector<bool> reports;
        activity.setImageReport([&](bool ok) { reports.push_back(ok); });
        port.setBehind(&activity);
        StandInScene* s = open();
        openPanel();
        tapItem(menu().saveItem);
        frames(c.framesApart - 1);
        s->doll->setColor(engine::Color3B(0, 0, 255));
        tapItem(share ? menu().shareItem : menu().saveItem);  // a tap takes a frame
        frames(3 * kSaveFrames);
        port.setBehind(nullptr);

        std::vector<std::string> copies;
        for (const char* name : {"glimmerloft_1.jpg", "glimmerloft_2.jpg", "glimmerloft_3.jpg"})
            if (fs::exists(pictures / "glimmerloft" / name)) copies.push_back(dollIn(pictures / "glimmerloft" / name));
        const std::vector<std::string> expected =
            share ? std::vector<std::string>{"white"} : std::vector<std::string>{"white", "blue"};
        EXPECT_EQ(copies, expected);
        EXPECT_EQ(reports, std::vector<bool>(share ? 1 : 2, true));
        EXPECT_EQ(dollIn(data / "my_image.jpg"), "blue");  // the file ends as the last capture left it
    }
}

TEST_F(SceneMenuTest, AFailedWriteIsNeverPassedOnAsAPicture) {
    // A plain file where the data folder should be: nothing can be written, even as root.
    const fs::path blocker = art / "not_a_dir";
    std::ofstream(blocker) << "x";
    engine::Files::instance().setWritableDirectory(blocker.string() + "/");
    open();
    openPanel();
    tapItem(menu().saveItem);
    frames(kSaveFrames);
    EXPECT_TRUE(port.calls.empty());
    EXPECT_FALSE(log.sink.contains("Image finally saved\u2026"));
    EXPECT_TRUE(log.sink.contains("nativeImageDownloaded : flag : 0"));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "There is some problem in downloading the Image. Please try after some time.");
    EXPECT_EQ(dialogs.calls[0].title, "");

    tapItem(menu().shareItem);
    frames(kSaveFrames);
    EXPECT_TRUE(port.calls.empty());
    EXPECT_EQ(dialogs.calls.size(), 1u);
    EXPECT_TRUE(log.sink.contains("share dialog stays closed"));
    EXPECT_EQ(counting.live, 1);
    // The game goes on: the panel still works.
    tapItem(menu().settingsItem);
    EXPECT_FALSE(menu().isMenuOpen);
}

TEST_F(SceneMenuTest, ADiskThatFillsDuringASaveTellsThePlayerAndKeepsTheEarlierPicture) {
    open();
    openPanel();
    tapItem(menu().saveItem);
    frames(kSaveFrames);
    const fs::path picture = data / "my_image.jpg";
    std::ifstream in(picture, std::ios::binary);
    const std::string earlier((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(earlier.size(), 1000u);
    port.calls.clear();

    testing_support::FaultyDisk disk(testing_support::FaultyDisk::Write, ENOSPC, 1000);
    testing_support::ScopedWriteCalls full(&disk);
    tapItem(menu().saveItem);
    frames(kSaveFrames);
    EXPECT_TRUE(port.calls.empty());  // no gallery copy of the earlier picture
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "There is some problem in downloading the Image. Please try after some time.");
    std::ifstream again(picture, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), earlier);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(data)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);  // nothing half-written beside it
    EXPECT_EQ(counting.live, 1);
}

TEST_F(SceneMenuTest, ACaptureTappedInTheLastFrameIsFinishedAtShutdownWithoutDialogs) {
    // The run ends right after the tap: the picture is still drawn and written whole, a written
    // save still asks for its gallery copy, and nothing opens on a screen that is going away.
    const fs::path blocker = art / "not_a_dir";
    std::ofstream(blocker) << "x";
    const struct Case {
        const char* what;
        bool save;
        bool writable;
        std::vector<std::string> methods;
        const char* logged;
    } cases[] = {
        {"save", true, true, {"saveImageToLibrary"}, "Image finally saved\u2026"},
        {"save that cannot be written", true, false, {}, "the game is ending; no message shown"},
        {"share", false, true, {}, "the game is ending; the share dialog stays closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage().shutdown();
        const fs::path folder = c.writable ? data : blocker;
        fs::remove(data / "my_image.jpg");
        engine::Files::instance().setWritableDirectory(folder.string() + "/");
        open();
        openPanel();
        port.calls.clear();
        dialogs.calls.clear();
        log.sink.lines.clear();
        tapItem(c.save ? menu().saveItem : menu().shareItem);
        stage().shutdown();
        EXPECT_EQ(methods(), c.methods);
        EXPECT_TRUE(dialogs.calls.empty());
        EXPECT_TRUE(log.sink.contains(c.logged));
        EXPECT_EQ(counting.live, 0);  // the target went with the scene, after its save
        engine::Image pic;
        std::string why;
        EXPECT_EQ(engine::loadImageFile((data / "my_image.jpg").string(), pic, &why), c.writable) << why;
        if (c.writable) {
            EXPECT_EQ(pic.height, 1024);
        }
    }
}

TEST_F(SceneMenuTest, TheCaptureTargetIsMadeOnceRemadeForANewWindowSizeAndGoesWithTheScene) {
    open();
    openPanel();
    const int before = counting.made;
    tapItem(menu().saveItem);
    engine::RenderTarget* kept = menu().captureTarget();
    ASSERT_NE(kept, nullptr);
    frames(kSaveFrames);
    tapItem(menu().shareItem);
    frames(kSaveFrames);
    EXPECT_EQ(counting.made, before + 1);  // both captures drew into the one target
    EXPECT_EQ(menu().captureTarget(), kept);
    EXPECT_EQ(counting.live, 1);

    // A capture while the last one's picture is still being drawn: the second draws into a target
    // of its own, which goes after its callback, so neither picture is drawn over by the other.
    menu().capture(SceneMenu::Capture::Save);
    menu().capture(SceneMenu::Capture::Share);
    frames(kSaveFrames + engine::RenderTarget::kSaveDeliveryFrames);
    EXPECT_EQ(counting.made, before + 2);
    EXPECT_EQ(counting.live, 1);
    EXPECT_EQ(menu().captureTarget(), kept);

    // A new window size: the next capture makes a target of that size in place of the old one.
    stage().setWindowSize(engine::Size(384, 512));
    tapItem(menu().saveItem);
    frames(kSaveFrames);
    ASSERT_NE(menu().captureTarget(), nullptr);
    EXPECT_EQ(menu().captureTarget()->width(), 384);
    EXPECT_EQ(menu().captureTarget()->height(), 512);
    EXPECT_EQ(counting.live, 1);
    EXPECT_EQ(methods().size(), 5u);

    // The scene goes, and its target with it.
    stage().replaceScene(engine::Scene::create(), 0);
    frames(2);
    EXPECT_EQ(counting.live, 0);
}

}  // namespace
