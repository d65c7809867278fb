#include "GameApp.h"

#include "AssetNames.h"
#include "ScreenRouter.h"

const char* const kDefaultStoreLink = "https://play.google.com/store/search?q=pub:Glimmerloft";
const char* const kDefaultRateLink = "https://play.google.com/store/apps/details?id=com.vmo.glimmerloft";

namespace {
std::string& storeLinkValue() {
    static std::string link = kDefaultStoreLink;
    return link;
}
std::string& rateLinkValue() {
    static std::string link = kDefaultRateLink;
    return link;
}
}  // namespace

const std::string& storeLink() { return storeLinkValue(); }

void setStoreLink(const std::string& url) { storeLinkValue() = url; }

const std::string& rateLink() { return rateLinkValue(); }

void setRateLink(const std::string& url) { rateLinkValue() = url; }

engine::SurfaceAttributes GameApp::surfaceAttributes() {
    engine::SurfaceAttributes a;
    a.red = a.green = a.blue = a.alpha = 8;
    a.depth = 24;
    a.stencil = 8;
    return a;
}

bool GameApp::onLaunched(engine::SurfaceHost& host) {
    auto& review = engine::ReviewPrompt::instance();
    review.initialise();

    // On Android the activity has always made the view; a bare host may not have.
    if (!host.hasView()) host.createView("Pearlwick");

    review.setTitle("Glimmerloft");
    review.setMessage("If You Enjoy It. Rate Us!! Thanks For Your Support");
    review.setCancelButton("No Thanks!");
    review.setRateButton("Rate it Now");
    review.setRateLaterButton("Remind Me Later");

    auto& stage = engine::Stage::instance();
    // Both activity scenes take frames from these for the whole run; the splash needs none, so
    // their lists are read and their atlases decoded once its first frame is shown.
    host.afterFrameShown([] {
        auto& frames = engine::Stage::instance().frames();
        frames.addSheet(glimmer::assets::kSheetMakeup);
        frames.addSheet(glimmer::assets::kSheetMakeupBtn);
        frames.addSheet(glimmer::assets::kSheetEyeShadows);
    });

    stage.setStatsShown(false);
    stage.setFrameInterval(1.0f / 60.0f);

    // The offset is 11 on every window size: tall phones once got 20, but the dress-up particle
    // placement that reads it was laid out for 11.
    I5 = 11;

    // A look the activity kept may have the sound off; the switch and both volumes go together.
    if (!Sound_flag) {
        engine::Audio::instance().setMusicVolume(0.0f);
        engine::Audio::instance().setEffectsVolume(0.0f);
    }

    stage.runScene(makeScreen(Screen::Splash));
    return true;
}

engine::DialogStyle GameApp::dialogStyle() {
    namespace A = glimmer::assets;
    engine::DialogStyle s;
    s.sheet = A::kSheetMessageBox;
    s.panelFrame = A::kMessageBoxPanel;
    s.panelInset = A::kMessageBoxPanelInset;
    s.buttonFrame = A::kMessageBoxButton;
    s.buttonPressedFrame = A::kMessageBoxButtonPressed;
    s.buttonInset = A::kMessageBoxButtonInset;
    s.glyphFrame = [](int code) { return A::format(A::kMessageBoxGlyph, code); };
    s.glyphPadding = A::kMessageBoxGlyphPadding;
    s.artScale = A::kMessageBoxArtScale;
    // Plum on the cream card, white on the pink button, as the menus' own labels are.
    s.titleColor = engine::Color3B(122, 26, 122);
    s.textColor = engine::Color3B(74, 40, 90);
    s.buttonTextColor = engine::Color3B(255, 255, 255);
    s.shade = engine::Color4B(0, 0, 0, 96);
    return s;
}

void GameApp::onBackground() { engine::Stage::instance().stopLoop(); }

void GameApp::onForeground() { engine::Stage::instance().startLoop(); }
