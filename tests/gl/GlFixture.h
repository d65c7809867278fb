// A real GL ES 2 surface (SDL's offscreen driver headless) behind a fresh stage for each test,
// with helpers to make solid-colour sprites and to read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "port/sdl/sdl_surface.h"

namespace gltest {

// Straight (not premultiplied) RGBA.
struct Rgba {
    int r, g, b, a;
};

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 96, kHeight = 64;

    void SetUp() override {
        engine::SurfaceOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.headless = true;
        std::string why;
        surface = engine::SdlSurface::open(o, &why);
        ASSERT_TRUE(surface) << "no GL ES surface: " << why;
        auto& stage = engine::Stage::instance();
        stage.shutdown();
        stage.setWindowSize(engine::Size(float(surface->width()), float(surface->height())));
        stage.setBackend(&surface->backend());
        scene = engine::Scene::create();
        stage.runScene(scene);
    }
    void TearDown() override {
        // Textures and programs go while the backend that made them still exists.
        auto& stage = engine::Stage::instance();
        stage.shutdown();
        stage.setBackend(nullptr);
        surface.reset();
    }

    // A w x h texture named `name` whose pixel (x, y), y counted from the top row, is `colour(x, y)`.
    static engine::Texture* painted(int w, int h, const std::function<Rgba(int x, int y)>& colour,
                                    const std::string& name) {
        engine::Image img;
        img.width = w;
        img.height = h;
        img.pixels.resize(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba p = colour(x, y);
                uint8_t* px = &img.pixels[(size_t(y) * w + x) * 4];
                px[0] = uint8_t(p.r), px[1] = uint8_t(p.g), px[2] = uint8_t(p.b), px[3] = uint8_t(p.a);
            }
        return engine::Texture::createFromImage(std::move(img), name);
    }
    // A w x h texture of one colour, or with `top` over the upper half when given.
    static engine::Texture* solid(int w, int h, Rgba c, const Rgba* top = nullptr) {
        return painted(w, h, [&](int, int y) { return (top && y < h / 2) ? *top : c; }, "solid");
    }
    // A sprite covering the window rectangle (x, y, w, h), origin bottom left.
    engine::Sprite* addSprite(engine::Texture* t, float x, float y, int z = 0) {
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        s->setAnchorPoint(engine::Vec2(0, 0));
        s->setPosition(x, y);
        scene->addChild(s, z);
        return s;
    }
    // The pixel at window coordinates (x, y), origin bottom left, from a top-first picture.
    static Rgba at(const engine::Image& img, int x, int y) {
        const uint8_t* p = &img.pixels[(size_t(img.height - 1 - y) * img.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    engine::Image screen() {
        engine::Image img;
        EXPECT_TRUE(surface->backend().readScreen(img));
        return img;
    }

    std::unique_ptr<engine::SdlSurface> surface;
    engine::Scene* scene = nullptr;
    engine::ScopedLogCapture log;
};

// Colour channels within `tol` (GPU rounding, JPEG loss).
inline ::testing::AssertionResult near(Rgba got, Rgba want, int tol, bool withAlpha = false) {
    auto off = [tol](int a, int b) { return a - b > tol || b - a > tol; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || (withAlpha && off(got.a, want.a)))
        return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                             << ") want (" << want.r << "," << want.g << "," << want.b << ","
                                             << want.a << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace gltest
