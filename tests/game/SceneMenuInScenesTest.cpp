// The in-scene menu as the two activity scenes carry it, built from the generated art pack: the
// music toggle starts on the sound's state, preview hides each scene's interface and brings back
// what its rules allow (the make-up side panel stays away on the lashes, the eye shadows and the
// lips), the captures leave the interface out of a window-sized picture, and home leads to the
// option screen with the look kept.
#include <filesystem>
#include <functional>

#include "DressupView.h"
#include "GameApp.h"
#include "LevelScreen.h"
#include "DressupViewFixture.h"
#include "MakeUpViewFixture.h"
#include "port/recording/recording_bridge.h"
#include "port/recording/recording_dialogs.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

enum class Which { MakeUp, Dressup };
const char* nameOf(Which w) { return w == Which::MakeUp ? "make-up" : "dress-up"; }

class SceneMenuInScenesTest : public makeup_test::MakeUpFixture {
protected:
    void SetUp() override {
        MakeUpFixture::SetUp();
        if (!artReady) return;
        data = fs::path(GLIMMER_TEST_TMP) /
               (std::string("scene-menu-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Files::instance().setWritableDirectory(data.string() + "/");
        engine::setBridgePort(&bridge);
        engine::setDialogPort(&dialogs);
        Sound_flag = true;
    }
    void TearDown() override {
        engine::setBridgePort(nullptr);
        engine::setDialogPort(nullptr);
        Sound_flag = true;
        MakeUpFixture::TearDown();
    }

    // Builds one of the scenes fresh (after tearing down whatever ran) and lets a frame pass.
    void openScene(Which which) {
        stage().shutdown();
        stage().setWindowSize(window);
        for (const char* sheet : {"ZephyneMakeUp.plist", "ZephyneMakeupBtn.plist", "EyeShadows.plist"})
            stage().frames().addSheet(sheet);
        engine::Scene* scene = which == Which::MakeUp ? MakeUpView::createScene() : DressupView::createScene();
        stage().runScene(scene);
        scene_ = static_cast<ActivityScene*>(scene->children().at(0));
        if (which == Which::MakeUp) {
            auto* v = static_cast<MakeUpView*>(scene_);
            menu_ = &v->gameMenu;
            title_ = v->title;
            doll_ = v->dollBody;
        } else {
            auto* v = static_cast<DressupView*>(scene_);
            menu_ = &v->gameMenu;
            title_ = v->title;
            doll_ = v->dollBody;
        }
        // The pages of buttons, found by their names ("toolPages/i", "categoryPages/i") rather
        // than by what the scene hands the menu.
        pages_.clear();
        for (engine::Node* child : scene_->children())
            if (child->name().find("Pages/") != std::string::npos) pages_.push_back(child);
        frames(1);
    }
    void tapItem(const engine::Node* item) { tap(centre(item)); }
    void openPanel() {
        tapItem(menu_->settingsItem);
        seconds(0.7f);
        ASSERT_TRUE(menu_->isMenuOpen);
    }
    // Every part of the interface except the preview toggle.
    std::vector<engine::Node*> interface() const {
        std::vector<engine::Node*> all = {menu_->settingsItem,     menu_->homeItem,          menu_->musicToggle,
                                          menu_->shareItem,        menu_->saveItem,          scene_->nextPageButton,
                                          scene_->prevPageButton,  scene_->hueSlider,       scene_->bottomPanel,
                                          scene_->sidePanelLayer,  scene_->hintHand};
        all.insert(all.end(), pages_.begin(), pages_.end());
        return all;
    }
    // Whether `n` or one of its ancestors drew a quad into the last capture.
    bool captured(const engine::Node* n) const {
        for (const auto& q : backend.lastOffscreenFrame().quads)
            for (const engine::Node* p = q.owner; p; p = p->parent())
                if (p == n) return true;
        return false;
    }
    size_t calls(const std::string& method) const {
        size_t c = 0;
        for (const auto& call : bridge.calls) c += call.method == method;
        return c;
    }

    engine::Size window{768, 1024};
    fs::path data;
    engine::RecordingBridge bridge;
    engine::RecordingDialogs dialogs;
    ActivityScene* scene_ = nullptr;
    SceneMenu* menu_ = nullptr;
    engine::Node* title_ = nullptr;
    engine::Node* doll_ = nullptr;
    std::vector<engine::Node*> pages_;
};

TEST_F(SceneMenuInScenesTest, MenuSitsOverTheSceneAndTheMusicToggleStartsOnTheSoundState) {
    for (Which which : {Which::MakeUp, Which::Dressup}) {
        for (bool soundOn : {true, false}) {
            SCOPED_TRACE(std::string(nameOf(which)) + (soundOn ? " sound on" : " sound off"));
            Sound_flag = soundOn;
            openScene(which);
            for (const char* n : {"settingsItem", "homeItem", "musicToggle", "saveItem", "shareItem", "previewToggle"})
                EXPECT_NE(menu_->container->childByName(n), nullptr) << n;
            EXPECT_EQ(menu_->container->parent(), scene_);
            EXPECT_EQ(menu_->container->localZOrder(), 100);
            EXPECT_EQ(menu_->musicToggle->selectedItem()->name(), soundOn ? "musicOn" : "musicOff");
            openPanel();
            tapItem(menu_->musicToggle);
            EXPECT_EQ(Sound_flag, !soundOn);
            EXPECT_EQ(menu_->musicToggle->selectedItem()->name(), soundOn ? "musicOff" : "musicOn");
            EXPECT_EQ(engine::Audio::instance().musicVolume(), soundOn ? 0.0f : 1.0f);
            EXPECT_EQ(engine::Audio::instance().effectsVolume(), soundOn ? 0.0f : 1.0f);
        }
    }
}

TEST_F(SceneMenuInScenesTest, PreviewShowsOnlyTheDollAndBringsBackWhatEachSceneAllows) {
    struct Case {
        Which which;
        int category;
        bool sidePanelBack;
    };
    const Case cases[] = {{Which::MakeUp, 1, true},  {Which::MakeUp, 3, false}, {Which::MakeUp, 4, false},
                          {Which::MakeUp, 6, false}, {Which::MakeUp, 7, true},  {Which::Dressup, 1, true},
                          {Which::Dressup, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.which)) + " category " + std::to_string(c.category));
        openScene(c.which);
        scene_->currentCategory = c.category;
        scene_->hueSlider->setVisible(false);  // a category without a hue
        openPanel();
        tapItem(menu_->previewToggle);
        EXPECT_EQ(menu_->previewToggle->selectedIndex(), 1u);
        for (engine::Node* n : interface()) EXPECT_FALSE(n->isVisible()) << n->name();
        EXPECT_TRUE(menu_->previewToggle->isVisible());
        EXPECT_TRUE(doll_->isVisible());

        tapItem(menu_->previewToggle);
        for (engine::Node* n : interface()) {
            const bool back = n == scene_->hintHand ? false : n == scene_->sidePanelLayer ? c.sidePanelBack : true;
            EXPECT_EQ(n->isVisible(), back) << n->name();
        }
        EXPECT_EQ(menu_->homeItem->position(), menu_->homeOpenPos);
    }
}

// The page arrows are hidden during preview, and a hidden arrow turns no page.
TEST_F(SceneMenuInScenesTest, HiddenPageArrowsTurnNoPageDuringPreview) {
    for (Which which : {Which::MakeUp, Which::Dressup}) {
        SCOPED_TRACE(nameOf(which));
        openScene(which);
        openPanel();
        tapItem(menu_->previewToggle);
        ASSERT_FALSE(scene_->nextPageButton->isVisible());
        const int page = scene_->currentPage;
        tap(centre(scene_->nextPageButton));
        seconds(1.1f);
        EXPECT_EQ(scene_->currentPage, page);

        tapItem(menu_->previewToggle);
        tap(centre(scene_->nextPageButton));
        seconds(1.1f);
        EXPECT_EQ(scene_->currentPage, page + 1);
    }
}

// An item chosen just before preview is turned on lands during preview: the doll changes, but
// the slider its application would show stays away, and takes no drag, until preview ends.
TEST_F(SceneMenuInScenesTest, AChoiceLandingDuringPreviewLeavesOnlyThePreviewButton) {
    for (Which which : {Which::MakeUp, Which::Dressup}) {
        SCOPED_TRACE(nameOf(which));
        openScene(which);
        openPanel();
        engine::Sprite* layer = nullptr;
        const float* percent = nullptr;
        std::string landed;
        if (which == Which::MakeUp) {
            auto* v = static_cast<MakeUpView*>(scene_);
            tap(centre(v->nextPageButton));
            seconds(1.1f);
            ASSERT_EQ(v->currentPage, 2);
            tap(centre(v->pencilButtons[2]));  // an eyebrow's application shows the slider
            layer = v->eyebrow;
            percent = &EyebrowPercent;
            landed = "makeup_eyebrow_2.png";
        } else {
            auto* v = static_cast<DressupView*>(scene_);
            tap(dressup_test::buttonAt(6));  // the socks' application shows the slider
            seconds(1.6f);
            tap(centre(v->socksThumbs[3]));
            ASSERT_EQ(SocksNo, 3);
            layer = v->socks;
            percent = &CrownPercent;
            landed = "dressup_socks_3.png";
        }
        tapItem(menu_->previewToggle);
        ASSERT_EQ(menu_->previewToggle->selectedIndex(), 1u);
        std::string shown;  // the first part of the interface seen during preview
        for (int f = 0; f < 60 && shown.empty(); ++f) {
            frames(1);
            for (engine::Node* n : interface())
                if (n->isVisible() && shown.empty()) shown = n->name() + " at frame " + std::to_string(f);
        }
        EXPECT_EQ(shown, "");
        seconds(0.1f);
        EXPECT_EQ(layer->frameName(), landed);
        const engine::Rect bar = scene_->hueSlider->barSprite()->worldBoundingBox();
        stage().events().touchBegan(0, Vec2(bar.midX(), bar.maxY()));
        stage().events().touchMoved(0, Vec2(bar.midX(), bar.midY()));
        stage().events().touchEnded(0, Vec2(bar.midX(), bar.midY()));
        frames(1);
        EXPECT_EQ(*percent, 0.0f);

        tapItem(menu_->previewToggle);
        EXPECT_TRUE(scene_->hueSlider->isVisible());
    }
}

// Quick taps on the settings button, whatever their timing: once the slides are over the panel
// looks as it is (open items opaque at their places, closed ones faded under the settings
// button), and a tap where no item shows does nothing.
TEST_F(SceneMenuInScenesTest, QuickSettingsTapsLeaveThePanelLookingAsItIs) {
    struct Case {
        const char* name;
        std::vector<float> gaps;  // seconds from one settings tap to the next
    };
    const Case cases[] = {
        {"open, close, open within 0.1 s", {0.05f, 0.05f}},
        {"open, close, reopen within 0.5 s", {1.0f, 0.3f}},
        {"open, close, open, close within 0.15 s", {0.05f, 0.05f, 0.05f}},
        {"open, close, reopen within 0.5 s, close", {1.0f, 0.3f, 0.3f}},
    };
    for (Which which : {Which::MakeUp, Which::Dressup}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(which)) + ": " + c.name);
            openScene(which);
            Sound_flag = true;
            tapItem(menu_->settingsItem);
            for (float gap : c.gaps) {
                seconds(gap);
                tapItem(menu_->settingsItem);
            }
            seconds(1.0f);
            const bool open = c.gaps.size() % 2 == 0;
            EXPECT_EQ(menu_->isMenuOpen, open);
            const std::pair<engine::MenuItem*, Vec2> items[] = {
                {menu_->homeItem, menu_->homeOpenPos},   {menu_->musicToggle, menu_->musicOpenPos},
                {menu_->saveItem, menu_->saveOpenPos},   {menu_->shareItem, menu_->shareOpenPos},
                {menu_->previewToggle, menu_->previewOpenPos}};
            for (const auto& [item, openAt] : items) {
                EXPECT_EQ(item->position(), open ? openAt : menu_->menuClosedPos) << item->name();
                EXPECT_EQ(int(item->opacity()), open ? 255 : 0) << item->name();
                EXPECT_EQ(item->isEnabled(), open) << item->name();
            }
            // The music toggle's open place: it answers only where it shows.
            tap(Vec2(300, 966.278f));
            EXPECT_EQ(Sound_flag, !open);
        }
    }
}

TEST_F(SceneMenuInScenesTest, CapturesLeaveTheInterfaceOutOfAWindowSizedPicture) {
    window = engine::Size(720, 1280);
    for (Which which : {Which::MakeUp, Which::Dressup}) {
        SCOPED_TRACE(nameOf(which));
        bridge.calls.clear();
        openScene(which);
        // On the eye shadows the make-up side panel stays away after a capture; the rest comes back.
        scene_->currentCategory = 4;
        openPanel();
        for (bool share : {false, true}) {
            SCOPED_TRACE(share ? "share" : "save");
            tapItem(share ? menu_->shareItem : menu_->saveItem);
            // The tap's frame drew the first band of the picture; the rest, then the writing.
            frames(SceneMenu::kCaptureDrawingFrames - 1 + engine::RenderTarget::kSaveDeliveryFrames);
            for (engine::Node* n : interface()) EXPECT_FALSE(captured(n)) << n->name();
            EXPECT_FALSE(captured(menu_->previewToggle));
            EXPECT_TRUE(captured(doll_));
            EXPECT_EQ(captured(title_), share);
            EXPECT_FALSE(title_->isVisible());
            EXPECT_TRUE(scene_->bottomPanel->isVisible());
            EXPECT_EQ(scene_->sidePanelLayer->isVisible(), which == Which::Dressup);
            EXPECT_FALSE(scene_->hintHand->isVisible());

            engine::Image pic;
            std::string why;
            ASSERT_TRUE(engine::loadImageFile((data / "my_image.jpg").string(), pic, &why)) << why;
            EXPECT_EQ(pic.width, 720);
            EXPECT_EQ(pic.height, 1280);
        }
        EXPECT_EQ(calls("saveImageToLibrary"), 1u);
        EXPECT_EQ(calls("OpenShareActivityWithScore"), 1u);
    }
}

// Whichever page of buttons is on screen, a capture draws none of the interface.
TEST_F(SceneMenuInScenesTest, NoInterfaceInACaptureOnAnyPage) {
    for (Which which : {Which::MakeUp, Which::Dressup}) {
        SCOPED_TRACE(nameOf(which));
        openScene(which);
        ASSERT_GE(pages_.size(), size_t(scene_->lastPage()));
        for (int page = 1;; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            ASSERT_EQ(scene_->currentPage, page);
            menu_->capture(SceneMenu::Capture::Save);
            frames(1);
            ASSERT_TRUE(captured(doll_));
            for (engine::Node* n : interface()) EXPECT_FALSE(captured(n)) << n->name();
            if (page == scene_->lastPage()) break;
            tap(scene_->nextPageButton->position());
            seconds(1.1f);
        }
    }
}

TEST_F(SceneMenuInScenesTest, HomeLeadsToTheOptionScreenWithTheLookAndHuesKept) {
    for (Which which : {Which::MakeUp, Which::Dressup}) {
        SCOPED_TRACE(nameOf(which));
        HairNo = 3;
        DressNo = 2;
        Hairpercent = 25;
        LipsPercent = 60;
        openScene(which);
        openPanel();
        log.sink.lines.clear();
        tapItem(menu_->homeItem);
        EXPECT_EQ(log.sink.contains("HairpercentM : 25.000000"), which == Which::MakeUp);
        seconds(0.6f);
        engine::Scene* now = stage().runningScene();
        ASSERT_NE(now, nullptr);
        EXPECT_NE(dynamic_cast<LevelScreen*>(now->children().at(0)), nullptr);
        EXPECT_EQ(HairNo, 3);
        EXPECT_EQ(DressNo, 2);
        EXPECT_EQ(Hairpercent, 25);
        EXPECT_EQ(LipsPercent, 60);
    }
}

}  // namespace
