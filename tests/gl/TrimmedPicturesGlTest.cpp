// Every screen of the game drawn on a real GL ES 2 context twice: once with each file picture a
// whole texture of its own, once with transparent margins skipped, what an opaque picture over the
// whole window hides left out, and small pictures on shared pages. The two must give the same
// pixels. A smaller quad over the same texels samples them at the
// same points in exact arithmetic, but the driver sets triangles up in floating point, so where a
// filter weight sits on a rounding edge a channel may differ by one level; more than one level, or
// more than a handful of such pixels, means a texel was misplaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    stage.setMeasuresOverdraw(true);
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

std::unique_ptr<SdlSurface> headlessSurface(int width, int height, std::string& why) {
    SurfaceOptions o;
    o.width = width;
    o.height = height;
    o.headless = true;
    return SdlSurface::open(o, &why);
}

// Pixels of `a` and `b` (same size) whose largest channel difference is one level, and above one.
struct Differences {
    size_t rounded = 0, wrong = 0, first = 0;
};
Differences compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Differences d;
    for (size_t p = 0; p + 3 < a.size() && p + 3 < b.size(); p += 4) {
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(a[p + c]) - int(b[p + c])));
        if (most == 1) ++d.rounded;
        if (most > 1 && d.wrong++ == 0) d.first = p / 4;
    }
    return d;
}

// A tall figure whose visible rectangle is mostly clear beside its neck is drawn as bands of rows.
// Its edges fade and its colours run, so a band that left out a texel it should sample, or two
// bands that both drew the row they share, would show as more than a rounding.
TEST(TrimmedPicturesGl, ATallFigureDrawnAsBandsShowsThePixelsOfItsWholeQuad) {
    std::string why;
    std::unique_ptr<SdlSurface> surface = headlessSurface(160, 360, why);
    ASSERT_TRUE(surface) << "no GL ES surface: " << why;
    const std::string dir = std::string(GLIMMER_TEST_TMP) + "/bands";
    std::filesystem::create_directories(dir);
    Image figure;
    figure.width = 96;
    figure.height = 256;
    figure.pixels.assign(size_t(96) * 256 * 4, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 96; ++x) {
            // A neck 12 texels wide above, shoulders 80 wide below, each fading over 6 texels.
            const float half = y < 140 ? 6.0f : 40.0f, fromEdge = half - std::abs(x - 47.5f);
            const int alpha = std::clamp(int(fromEdge / 6.0f * 255.0f), 0, 255);
            uint8_t* p = &figure.pixels[(size_t(y) * 96 + x) * 4];
            p[0] = uint8_t(x * 2), p[1] = uint8_t(y), p[2] = 200, p[3] = uint8_t(alpha);
        }
    std::vector<unsigned char> png;
    ASSERT_TRUE(encodePng(figure, png, nullptr));
    std::ofstream(dir + "/figure.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                std::streamsize(png.size()));

    auto& stage = Stage::instance();
    auto draw = [&](bool savings, FrameStats& stats) {
        stage.shutdown();
        stage.setWindowSize(Size(float(surface->width()), float(surface->height())));
        stage.setMeasuresOverdraw(true);
        stage.setBackend(&surface->backend());
        stage.textures().setTrimming(savings);
        Files::instance().setSearchPaths({dir + "/"});
        Scene* scene = Scene::create();
        Sprite* backdrop = Sprite::create("figure.png");  // a different picture under it shows overlaps
        backdrop->setAnchorPoint(Vec2(0, 0));
        backdrop->setScale(1.6f, 1.4f);
        backdrop->setOpacity(90);
        scene->addChild(backdrop);
        Sprite* s = Sprite::create("figure.png");
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(13.3f, 7.7f);
        s->setScale(1.27f, 1.31f);  // uneven, so band edges fall between pixels
        scene->addChild(s);
        stage.runScene(scene);
        stage.frame(1.0f / 60);
        stats = stage.lastFrameStats();
        Image shot;
        EXPECT_TRUE(surface->backend().readScreen(shot));
        return shot;
    };
    FrameStats wholeStats, bandStats;
    const Image whole = draw(false, wholeStats);
    const Image banded = draw(true, bandStats);
    stage.textures().setTrimming(true);
    stage.shutdown();
    stage.setBackend(nullptr);
    EXPECT_EQ(wholeStats.quads, 2u);
    EXPECT_EQ(bandStats.quads, 4u);  // a neck band and a shoulder band each
    EXPECT_LT(bandStats.fragmentsPerPixel, wholeStats.fragmentsPerPixel * 0.85);
    const Differences d = compare(whole.pixels, banded.pixels);
    EXPECT_EQ(d.wrong, 0u) << "first wrong pixel at (" << d.first % 160 << ", " << d.first / 160 << ") from the top";
    EXPECT_LE(d.rounded, whole.pixels.size() / 4 / 2000);
}

TEST(TrimmedPicturesGl, EveryScreenDrawsTheSamePixelsWithAndWithoutMarginsAndSharedPages) {
    std::string why;
    std::unique_ptr<SdlSurface> surface = headlessSurface(720, 1280, why);
    ASSERT_TRUE(surface) << "no GL ES surface: " << why;
    ScopedLogCapture quiet;
    const std::vector<Shot> whole = drawEveryScreen(*surface, false);
    const std::vector<Shot> saved = drawEveryScreen(*surface, true);
    ASSERT_EQ(whole.size(), saved.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        const std::vector<uint8_t>& a = whole[i].pixels.pixels;
        const std::vector<uint8_t>& b = saved[i].pixels.pixels;
        ASSERT_EQ(a.size(), b.size()) << kScreens[i].name;
        const Differences d = compare(a, b);
        EXPECT_EQ(d.wrong, 0u) << kScreens[i].name << ": first wrong pixel at (" << d.first % 720 << ", "
                               << d.first / 720 << ") from the top";
        EXPECT_LE(d.rounded, a.size() / 4 / 2000) << kScreens[i].name;
        EXPECT_LE(saved[i].stats.fragmentsPerPixel, whole[i].stats.fragmentsPerPixel) << kScreens[i].name;
        EXPECT_LE(saved[i].stats.drawCalls, whole[i].stats.drawCalls) << kScreens[i].name;
    }
    // The make-up scene, a panel of many small thumbnails over full-window layers, gains on both
    // (by less in draws since neither queues the thumbnails its panel's clip hides).
    EXPECT_LT(saved[3].stats.drawCalls * 3, whole[3].stats.drawCalls * 2);
    EXPECT_LT(saved[3].stats.fragmentsPerPixel, whole[3].stats.fragmentsPerPixel * 0.8);
}

}  // namespace
