// A lost GL context mid-play on a real GL surface: the same play-through is run twice from the
// same seed, once as it is and once with the context dropped and made again at every checkpoint
// (both activity scenes with a hue applied, the in-scene menu open, between the bands of a save
// into the kept capture target). Every frame after a loss must equal the frame of the run without
// it, and so must every saved picture, also one taken after a loss.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "DressupView.h"
#include "GameApp.h"
#include "Host.h"
#include "LevelScreen.h"
#include "LookState.h"
#include "MainScreen.h"
#include "MakeUpView.h"
#include "Options.h"
#include "gl/HostPlay.h"

namespace {

namespace fs = std::filesystem;

struct Played {
    std::vector<engine::Image> frames;  // one per checkpoint
    std::vector<std::string> names;
    std::vector<engine::Image> saved;   // "my_image.jpg" after each save
    uint64_t resets = 0;                // contexts lost and made again
};

class ContextLossGl : public ::testing::Test {
protected:
    void TearDown() override {
        game.reset();
        resetLookState();
        Sound_flag = true;
    }

    // Plays launch, the make-up scene (hair open, a hue, the menu, a save) and the dress-up scene
    // (a hue, the menu); `losing` drops the context just before each checkpoint's frame is read.
    Played play(bool losing) {
        Played run;
        const fs::path dir = fs::path(GLIMMER_TEST_TMP) / (losing ? "ContextLossGl-losing" : "ContextLossGl-plain");
        fs::remove_all(dir);
        resetLookState();
        Sound_flag = true;
        const std::vector<std::string> args = {"--headless", "--size", "192x256", "--seed", "7", "--out",
                                               (dir / "out").string(), "--data-dir", (dir / "data").string(),
                                               "--pictures-dir", (dir / "pictures").string()};
        host::Options options;
        std::string error;
        EXPECT_TRUE(host::parseOptions(args, false, options, error)) << error;
        game = std::make_unique<host::Host>(options, out, err);
        if (!game->start(error)) {
            ADD_FAILURE() << error;
            return run;
        }
        auto checkpoint = [&](const char* name) {
            if (losing) {
                EXPECT_TRUE(game->loseContext()) << name;
            }
            engine::Stage::instance().render();
            engine::Image img;
            EXPECT_TRUE(engine::Stage::instance().backend()->readScreen(img)) << name;
            run.frames.push_back(std::move(img));
            run.names.push_back(name);
        };
        auto save = [&](SceneMenu& menu, bool lossBetweenBands) {
            // The picture is drawn over several frames: a loss comes after the first band.
            tap(menu.saveItem);
            if (lossBetweenBands) checkpoint("a save under way");
            seconds(0.5f);
            engine::RenderTarget::finishSaves();
            engine::Image pic;
            std::string why;
            EXPECT_TRUE(engine::loadImageFile((dir / "data" / "my_image.jpg").string(), pic, &why)) << why;
            run.saved.push_back(std::move(pic));
            host_play::closeMessageBox(*game);
        };
        auto hue = [](ActivityScene* view, float percent) {
            view->hueSlider->setPercent(percent);
            view->sliderEvent(view->hueSlider, engine::SliderEvent::PercentChanged);
        };

        MainScreen* main = arrive<MainScreen>();
        if (!main) return run;
        tap(main->playButton);
        LevelScreen* level = arrive<LevelScreen>();
        if (!level) return run;
        tap(level->makeupButton);
        MakeUpView* makeUp = arrive<MakeUpView>();
        if (!makeUp) return run;
        tap(makeUp->hairButton);
        seconds(1.6f);
        tap(makeUp->hairThumbs[2]);
        seconds(0.6f);
        hue(makeUp, 40);
        seconds(0.1f);
        checkpoint("make-up scene, hair recoloured");
        tap(makeUp->gameMenu.settingsItem);
        seconds(0.7f);
        save(makeUp->gameMenu, false);  // the menu keeps its capture target from here on
        checkpoint("make-up scene, menu open");
        save(makeUp->gameMenu, true);   // into the kept target, made again
        checkpoint("make-up scene, after the save");

        tap(makeUp->gameMenu.homeItem);
        level = arrive<LevelScreen>();
        if (!level) return run;
        tap(level->dressupButton);
        DressupView* dressUp = arrive<DressupView>();
        if (!dressUp) return run;
        tap(dressUp->dressThumbs.at(2));
        seconds(0.6f);
        hue(dressUp, 70);
        seconds(0.1f);
        checkpoint("dress-up scene, dress recoloured");
        tap(dressUp->gameMenu.settingsItem);
        seconds(0.7f);
        checkpoint("dress-up scene, menu open");
        save(dressUp->gameMenu, false);  // after a loss
        checkpoint("dress-up scene, after the save");
        run.resets = engine::Stage::instance().backend()->contextResets();
        game.reset();
        return run;
    }

    void seconds(float s) { host_play::seconds(*game, s); }
    void tap(const engine::Node* n) { host_play::tap(*game, n); }
    template <class T>
    T* arrive() {
        return host_play::arrive<T>(*game);
    }

    // The largest difference of any channel; -1 when the sizes differ.
    static int largestDifference(const engine::Image& a, const engine::Image& b) {
        if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
        int most = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) most = std::max(most, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
        return most;
    }

    std::ostringstream out, err;
    std::unique_ptr<host::Host> game;
};

TEST_F(ContextLossGl, EveryFrameAndEverySaveAfterALossEqualThoseOfARunWithout) {
    const Played plain = play(false);
    const Played losing = play(true);
    ASSERT_EQ(plain.frames.size(), 7u) << "the play-through did not reach every checkpoint";
    ASSERT_EQ(losing.frames.size(), plain.frames.size());
    for (size_t i = 0; i < plain.frames.size(); ++i) {
        ASSERT_FALSE(plain.frames[i].empty()) << plain.names[i];
        EXPECT_LE(largestDifference(plain.frames[i], losing.frames[i]), 1) << plain.names[i];
    }
    ASSERT_EQ(plain.saved.size(), 3u);
    ASSERT_EQ(losing.saved.size(), plain.saved.size());
    for (size_t i = 0; i < plain.saved.size(); ++i) {
        EXPECT_EQ(plain.saved[i].width, 192);
        EXPECT_EQ(plain.saved[i].height, 256);
        EXPECT_LE(largestDifference(plain.saved[i], losing.saved[i]), 1) << "saved picture " << i + 1;
    }
    EXPECT_GT(largestDifference(plain.saved[0], plain.saved[2]), 32) << "the two scenes' pictures differ";
    EXPECT_EQ(plain.resets, 0u);
    EXPECT_EQ(losing.resets, losing.frames.size());
}

}  // namespace
