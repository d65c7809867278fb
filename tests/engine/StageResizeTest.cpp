// A window that changes size under a running scene: the scene is drawn fitted and centred, taps
// reach what is drawn under them, a capture draws what the screen shows, and the next scene is
// built at the new size.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

class StageResizeTest : public testing_support::StageFixture {
protected:
    // A scene built at the window size now, with a 40 x 20 white button whose centre is at `at`.
    Scene* sceneWithButton(Vec2 at) {
        Scene* scene = Scene::create();
        Image img;
        img.width = 40;
        img.height = 20;
        img.pixels.assign(size_t(40) * 20 * 4, 255);
        button = Sprite::createWithTexture(Texture::createFromImage(img, "button.png"));
        button->setName("button");
        button->setPosition(at);
        scene->addChild(button);
        auto* listener = TouchListener::create();
        listener->began = [this](Touch* t) {
            if (button->worldBoundingBox().contains(t->location())) ++hits;
            return true;
        };
        stage().events().addTouchListener(listener, scene);
        return scene;
    }
    // The window rectangle of the button's quad in the last frame.
    Rect drawnButton() const {
        for (const RecordedQuad& q : backend.lastFrame().quads)
            if (q.ownerName == "button") return Rect(q.quad.bl.x, q.quad.bl.y, q.quad.tr.x - q.quad.bl.x, q.quad.tr.y - q.quad.bl.y);
        return Rect();
    }
    void tapAt(Vec2 window) {
        stage().events().touchBegan(0, window);
        stage().events().touchEnded(0, window);
    }

    Sprite* button = nullptr;
    int hits = 0;
};

// Closed forms: scale s = min(W / 768, H / 1024), offsets the rounded halves of what is left.
TEST_F(StageResizeTest, SceneBuiltAtTheOldSizeIsFittedCentredAndTapsLandOnWhatIsDrawn) {
    struct Case {
        float w, h;
        float scale, tx, ty;
    };
    const Case cases[] = {
        {1080, 2400, 1.40625f, 0, 480},   // a tall phone: bars above and below
        {720, 1280, 0.9375f, 0, 160},
        {2048, 768, 0.75f, 736, 0},       // a wide freeform window: bars left and right
        {384, 512, 0.5f, 0, 0},           // the same shape, smaller
        {1000, 1001, 0.9775390625f, 125, 0},  // (1000 - 750.75) / 2 = 124.6, on a whole pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        stage().shutdown();
        stage().setBackend(&backend);
        stage().setWindowSize(Size(768, 1024));
        hits = 0;
        stage().runScene(sceneWithButton(Vec2(600, 900)));
        frames(1);
        EXPECT_EQ(drawnButton(), Rect(580, 890, 40, 20));

        stage().setWindowSize(Size(c.w, c.h));
        frames(1);
        const Transform place = stage().placement(stage().runningScene());
        EXPECT_FLOAT_EQ(place.a, c.scale);
        EXPECT_FLOAT_EQ(place.d, c.scale);
        EXPECT_FLOAT_EQ(place.tx, c.tx);
        EXPECT_FLOAT_EQ(place.ty, c.ty);
        const Rect drawn = drawnButton();
        EXPECT_FLOAT_EQ(drawn.minX(), c.tx + 580 * c.scale);
        EXPECT_FLOAT_EQ(drawn.minY(), c.ty + 890 * c.scale);
        EXPECT_FLOAT_EQ(drawn.size.width, 40 * c.scale);

        // A tap lands where the button is drawn, and not where it stood before the resize.
        tapAt(Vec2(drawn.midX(), drawn.midY()));
        EXPECT_EQ(hits, 1);
        if (c.scale != 1) {
            tapAt(Vec2(c.tx + 20 * c.scale, c.ty + 20 * c.scale));
            EXPECT_EQ(hits, 1);
        }
        const Vec2 p(123.5f, 456.25f);
        const Vec2 back = stage().windowToScene(stage().sceneToWindow(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

TEST_F(StageResizeTest, TheNextSceneIsBuiltAtTheNewSizeAndDrawnAsBuilt) {
    stage().runScene(sceneWithButton(Vec2(600, 900)));
    frames(1);
    stage().setWindowSize(Size(1080, 2400));
    stage().replaceScene(sceneWithButton(Vec2(600, 900)), 0);
    frames(1);
    EXPECT_EQ(stage().runningScene()->contentSize(), Size(1080, 2400));
    const Transform place = stage().placement(stage().runningScene());
    EXPECT_EQ(place.a, 1);
    EXPECT_EQ(place.tx, 0);
    EXPECT_EQ(place.ty, 0);
    EXPECT_EQ(drawnButton(), Rect(580, 890, 40, 20));
}

TEST_F(StageResizeTest, AFittedSceneShowsNothingBeyondItsCanvasOnScreenOrInACapture) {
    Scene* scene = sceneWithButton(Vec2(600, 900));
    // Half of it lies above the canvas: off screen at the old size, and so in the bar at the new one.
    button->setPosition(400, 1024);
    stage().runScene(scene);
    stage().setWindowSize(Size(1080, 2400));
    frames(1);
    Rect area;
    ASSERT_TRUE(stage().fittedArea(scene, area));
    EXPECT_EQ(area, Rect(0, 480, 1080, 1440));
    Rect none;
    EXPECT_FALSE(stage().fittedArea(button, none));

    // The recording backend fills a capture's quads within their clip: the picture shows it.
    // Drawn in bands, as the game's captures are: each band keeps the scene's clip.
    RefPtr<RenderTarget> target(RenderTarget::create(1080, 2400));
    target->setDrawingFrames(4);
    target->begin(true);
    target->visit(scene);
    target->end();
    frames(4);
    Image pic;
    ASSERT_TRUE(target->readPixels(pic));
    auto alphaAt = [&](int x, int fromBottom) {
        return pic.pixels[(size_t(pic.height - 1 - fromBottom) * pic.width + size_t(x)) * 4 + 3];
    };
    // The button's lower half, fitted: x from (400 - 20) * 1.40625 = 534.4, up to y 480 + 1440.
    EXPECT_EQ(alphaAt(562, 1915), 255);
    EXPECT_EQ(alphaAt(562, 1925), 0);
}

TEST_F(StageResizeTest, AStillScreenShowsAResizeInTheNextFrame) {
    stage().runScene(sceneWithButton(Vec2(600, 900)));
    frames(3);
    stage().setWindowSize(Size(720, 1280));
    frames(1);
    EXPECT_FLOAT_EQ(drawnButton().minX(), 580 * 0.9375f);
}

}  // namespace
