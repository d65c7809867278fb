// Every screen of the game drawn on a real GL ES 2 context twice: once with each file picture a
// whole texture of its own, once with transparent margins skipped, what an opaque picture over the
// whole window hides left out, and small pictures on shared pages. The two must give the same
// pixels. A smaller quad over the same texels samples them at the
// same points in exact arithmetic, but the driver sets triangles up in floating point, so where a
// filter weight sits on a rounding edge a channel may differ by one level; more than one level, or
// more than a handful of such pixels, means a texel was misplaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AssetNames.h"
#include "DressupView.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "MakeUpView.h"
#include "SplashScreen.h"
#include "engine/engine.h"
#include "port/sdl/sdl_surface.h"

namespace {

using namespace engine;

struct Screen {
    const char* name;
    std::function<Scene*()> make;
};

const Screen kScreens[] = {
    {"splash", SplashScreen::createScene}, {"main menu", MainScreen::createScene},
    {"option screen", LevelScreen::createScene}, {"make-up", MakeUpView::createScene},
    {"dress-up", DressupView::createScene},
};

// 720 x 1280 scales the canvas by uneven factors, so picture edges fall between pixels.
struct Shot {
    Image pixels;
    FrameStats stats;
};

std::vector<Shot> drawEveryScreen(SdlSurface& surface, bool savings) {
    auto& stage = Stage::instance();
    stage.shutdown();
    stage.setWindowSize(Size(float(surface.width()), float(surface.height())));
    stage.setBackend(&surface.backend());
    stage.textures().setTrimming(savings);
    stage.textures().setSharedPages(savings);
    Files::instance().setSearchPaths({std::string(GLIMMER_ART_DIR) + "/"});
    for (const char* sheet : {glimmer::assets::kSheetMakeup, glimmer::assets::kSheetMakeupBtn,
                              glimmer::assets::kSheetEyeShadows})
        stage.frames().addSheet(sheet);
    std::vector<Shot> shots;
    for (const Screen& screen : kScreens) {
        Random::instance().seed(7);
        stage.textures().removeAll();
        stage.runScene(screen.make());
        // Far enough into each screen that its intro moves and its particles have spread.
        for (int i = 0; i < 45; ++i) stage.frame(1.0f / 60);
        Shot shot;
        EXPECT_TRUE(surface.backend().readScreen(shot.pixels)) << screen.name;
        shot.stats = stage.lastFrameStats();
        shots.push_back(std::move(shot));
    }
    stage.shutdown();
    stage.setBackend(nullptr);
    return shots;
}

TEST(TrimmedPicturesGl, EveryScreenDrawsTheSamePixelsWithAndWithoutMarginsAndSharedPages) {
    SurfaceOptions o;
    o.width = 720;
    o.height = 1280;
    o.headless = true;
    std::string why;
    std::unique_ptr<SdlSurface> surface = SdlSurface::open(o, &why);
    ASSERT_TRUE(surface) << "no GL ES surface: " << why;
    ScopedLogCapture quiet;
    const std::vector<Shot> whole = drawEveryScreen(*surface, false);
    const std::vector<Shot> saved = drawEveryScreen(*surface, true);
    ASSERT_EQ(whole.size(), saved.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        const std::vector<uint8_t>& a = whole[i].pixels.pixels;
        const std::vector<uint8_t>& b = saved[i].pixels.pixels;
        ASSERT_EQ(a.size(), b.size()) << kScreens[i].name;
        size_t rounded = 0, wrong = 0, first = 0;
        for (size_t p = 0; p < a.size(); p += 4) {
            int most = 0;
            for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(a[p + c]) - int(b[p + c])));
            if (most == 1) ++rounded;
            if (most > 1 && wrong++ == 0) first = p / 4;
        }
        EXPECT_EQ(wrong, 0u) << kScreens[i].name << ": first wrong pixel at (" << first % 720 << ", " << first / 720
                             << ") from the top";
        EXPECT_LE(rounded, a.size() / 4 / 2000) << kScreens[i].name;
        EXPECT_LE(saved[i].stats.fragmentsPerPixel, whole[i].stats.fragmentsPerPixel) << kScreens[i].name;
        EXPECT_LE(saved[i].stats.drawCalls, whole[i].stats.drawCalls) << kScreens[i].name;
    }
    // The make-up scene, a panel of many small thumbnails over full-window layers, gains on both
    // (by less in draws since neither queues the thumbnails its panel's clip hides).
    EXPECT_LT(saved[3].stats.drawCalls * 3, whole[3].stats.drawCalls * 2);
    EXPECT_LT(saved[3].stats.fragmentsPerPixel, whole[3].stats.fragmentsPerPixel * 0.8);
}

}  // namespace
