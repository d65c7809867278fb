// A stage fixture for the menu screens: a folder of small stand-in pictures and sounds named as
// the screens expect, with the audio, dialog and bridge ports replaced by recording ones.
// Touches and positions are given in design units and scaled to the window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DesktopActivity.h"
#include "GameApp.h"
#include "engine/engine.h"
#include "port/recording/recording_audio.h"
#include "port/recording/recording_bridge.h"
#include "port/recording/recording_dialogs.h"
#include "support/FixtureFiles.h"
#include "support/StageFixture.h"

namespace menu_testing {

namespace fs = std::filesystem;

class MenuFixture : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        art = fs::path(GLIMMER_TEST_TMP) /
              (std::string("menu-art-") + ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(art);
        // Sizes roughly like the real art, so hit boxes and layout checks mean something.
        const struct { const char* file; int w, h; } pictures[] = {
            {"default_bg-01.jpg", 32, 32},           {"option_screen_1-01.jpg", 32, 32},
            {"background_1.jpg", 32, 32},            {"background_2.jpg", 32, 32},
            {"default_title.png", 420, 220},         {"default_char.png", 420, 900},
            {"default_char_eye_open.png", 140, 40},  {"default_char_eye_close.png", 140, 40},
            {"default_btn_play_normal.png", 240, 240}, {"default_btn_rate_normal.png", 100, 100},
            {"default_btn_music_on_normal.png", 100, 100}, {"default_btn_music_off_normal.png", 100, 100},
            {"default_btn_more_normal.png", 100, 100}, {"btn_option_dressup.png", 200, 200},
            {"btn_option_makeup.png", 200, 200},     {"btn_option_home.png", 60, 60},
        };
        for (const auto& p : pictures) writePicture(art / p.file, p.w, p.h);
        // The recording backend never decodes sounds; they only have to exist.
        for (const char* sound : {"glimmer_loft.mp3", "btn_click.mp3", "btn_click_main.mp3"}) writeText(art / sound, "x");
        savedPaths = engine::Files::instance().searchPaths();
        engine::Files::instance().setSearchPaths({art.string() + "/"});

        engine::Audio::instance().setBackend(&audio);
        audio.clear();  // installing the backend hands it the volumes
        engine::setDialogPort(&dialogs);
        engine::setBridgePort(&bridge);
        engine::ReviewPrompt::instance().initialise();
        Sound_flag = true;
        setStoreLink("https://store.example/search?q=pub:Test");
    }
    void TearDown() override {
        StageFixture::TearDown();
        engine::Audio::instance().setBackend(nullptr);
        engine::setDialogPort(nullptr);
        engine::setBridgePort(nullptr);
        engine::Files::instance().setSearchPaths(savedPaths);
        Sound_flag = true;
        setStoreLink(kDefaultStoreLink);
    }

    static void writePicture(const fs::path& path, int w, int h) {
        testing_support::writePicture(path.string(), w, h, engine::Color4B(180, 180, 180, 180));
    }
    static void writeText(const fs::path& path, const std::string& text) {
        testing_support::writeText(path.string(), text);
    }

    // Runs a scene made by `make` as the first scene and lets it enter the stage.
    template <class Screen>
    Screen* start() {
        stage().runScene(Screen::createScene());
        frames(1);
        return current<Screen>();
    }
    // The running scene's layer as `Screen`, or nullptr when another screen runs.
    template <class Screen>
    Screen* current() {
        engine::Scene* scene = stage().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<Screen*>(scene->children().front());
    }

    float sx() { return stage().windowSize().width / 768.0f; }
    float sy() { return stage().windowSize().height / 1024.0f; }
    engine::Vec2 design(float x, float y) { return engine::Vec2(x * sx(), y * sy()); }
    // A tap at a design point: touch-began, one frame, touch-ended.
    void tap(float x, float y) {
        const engine::Vec2 p = design(x, y);
        stage().events().touchBegan(0, p);
        frames(1);
        stage().events().touchEnded(0, p);
    }
    void tapNode(const engine::Node* node) {
        const engine::Vec2 p = node->position();
        tap(p.x / sx(), p.y / sy());
    }
    void backKey() {
        stage().events().keyPressed(engine::KeyCode::Back);
        stage().events().keyReleased(engine::KeyCode::Back);
    }
    // Children of `layer` of a class ("ParticleSystem").
    static size_t countClass(engine::Node* layer, const std::string& cls) {
        const auto& c = layer->children();
        return size_t(std::count_if(c.begin(), c.end(), [&](engine::Node* n) { return n->className() == cls; }));
    }
    size_t bridgeCalls(const std::string& method) const {
        return size_t(std::count_if(bridge.calls.begin(), bridge.calls.end(),
                                    [&](const engine::BridgeCall& c) { return c.method == method; }));
    }

    // Watches a button's scale for `seconds`: every idle pulse must swell to 1.05 x rest and come
    // back to exactly `rest`, on both axes, so the button never drifts in size.
    void expectPulsesSettle(engine::Node* button, float rest, float seconds) {
        const float tolerance = 1e-5f * rest;
        float highest = 0;
        int pulses = 0;
        bool swelling = false;
        for (int i = 0; i < int(seconds * 60) || (swelling && i < int(seconds * 60) + 20); ++i) {
            frames(1);
            const float s = button->scaleX();
            ASSERT_FLOAT_EQ(button->scaleY(), s);
            ASSERT_GE(s, rest - tolerance);
            ASSERT_LE(s, 1.05f * rest + tolerance);
            highest = std::max(highest, s);
            if (s > rest + tolerance) swelling = true;
            if (swelling && s <= rest + tolerance) {
                ++pulses;
                swelling = false;
            }
        }
        // Frames sample the swell, so its very top may fall between two of them.
        EXPECT_GT(highest, 1.03f * rest);
        EXPECT_GE(pulses, 2);
        EXPECT_NEAR(button->scaleX(), rest, tolerance);
    }

    // Follows buttons (each with its resting scale) for `seconds` and returns, per button, the
    // times since the call at which a swell above the resting scale began.
    std::vector<std::vector<float>> swellStarts(const std::vector<std::pair<engine::Node*, float>>& buttons,
                                                float seconds) {
        std::vector<std::vector<float>> starts(buttons.size());
        std::vector<bool> swelling(buttons.size(), false);
        for (int i = 1; i <= int(seconds * 60); ++i) {
            frames(1);
            for (size_t b = 0; b < buttons.size(); ++b) {
                const bool up = buttons[b].first->scaleX() > buttons[b].second * (1 + 1e-5f);
                if (up && !swelling[b]) starts[b].push_back(float(i) / 60.0f);
                swelling[b] = up;
            }
        }
        return starts;
    }
    // One nudge cycle is 0.4 s of skew, the pause, 0.2 s of swell: the pause between the first two
    // swells, checked to lie in [low, high) and to have come first after the skew alone.
    float idlePause(const std::vector<float>& starts, float low, float high) {
        const float frame = 1.0f / 60.0f;
        if (starts.size() < 2) {
            ADD_FAILURE() << "fewer than two swells";
            return 0;
        }
        const float pause = starts[1] - starts[0] - 0.6f;
        EXPECT_GE(pause, low - 2 * frame);
        EXPECT_LT(pause, high + 2 * frame);
        EXPECT_NEAR(starts[0], 0.4f + pause, 3 * frame) << "the first pause differs from the second";
        return pause;
    }

    fs::path art;
    std::vector<std::string> savedPaths;
    engine::RecordingAudio audio;
    engine::RecordingDialogs dialogs;
    // The desktop's activity answers the calls; the recorder in front keeps them.
    host::DesktopActivity activity;
    engine::RecordingBridge bridge{&activity};
};

}  // namespace menu_testing
