// The stage's scene changes: fade timing and overlay, when scenes enter, leave and die, input
// during the fade, and the after-frame callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_events;

// A scene that records its life and shows one named square.
class TracedScene : public Scene {
public:
    static TracedScene* make(const std::string& name) {
        TracedScene* s = makeAutoreleased<TracedScene>();
        s->label = name;
        Image img;
        img.width = img.height = 2;
        img.pixels.assign(16, 255);
        Sprite* sp = Sprite::createWithTexture(Texture::createFromImage(img, name + ".png"));
        sp->setName(name);
        sp->setPosition(100, 100);
        s->addChild(sp);
        return s;
    }
    void onEnterStage() override {
        Scene::onEnterStage();
        g_events.push_back(label + " enter");
    }
    void onLeaveStage() override {
        g_events.push_back(label + " leave");
        Scene::onLeaveStage();
    }
    ~TracedScene() override { g_events.push_back(label + " destroyed"); }
    std::string label;
};

class StageTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        g_events.clear();
    }
    // The overlay's alpha in the last frame, or -1 when there was none.
    int overlayAlpha() const {
        for (const auto& q : backend.lastFrame().quads)
            if (q.owner == nullptr && q.textureName.empty()) return q.quad.bl.color.a;
        return -1;
    }
    // Frames of 1/64 s are exact in binary, so fade checkpoints fall on whole frames.
    void steps(int n) { frames(n, 1.0f / 64.0f); }
};

TEST_F(StageTest, FadeDarkensTheOldSceneThenBrightensTheNewOne) {
    stage().runScene(TracedScene::make("a"));
    steps(1);
    EXPECT_EQ(overlayAlpha(), -1);
    EXPECT_EQ(backend.drawnNames(), std::vector<std::string>({"a"}));

    stage().replaceScene(TracedScene::make("b"), 0.5f);
    // The incoming scene is on stage at once; the outgoing one stays until the end.
    EXPECT_EQ(g_events, std::vector<std::string>({"a enter", "b enter"}));
    ASSERT_EQ(stage().scenesOnStage().size(), 2u);
    EXPECT_EQ(stage().runningScene(), stage().scenesOnStage().back());
    EXPECT_TRUE(stage().isFading());

    struct Checkpoint {
        int frame;  // of 1/64 s since the replace
        std::vector<std::string> drawn;
        int alpha;
    };
    const std::vector<Checkpoint> table = {
        {8, {"a", ""}, 128},    // 0.125 s: half dark over the old scene
        {15, {"a", ""}, 239},   // just before the middle
        {16, {"b", ""}, 255},   // 0.25 s: black, the new scene behind it
        {24, {"b", ""}, 128},   // 0.375 s: half way back
        {31, {"b", ""}, 16},
    };
    int at = 0;
    for (const auto& c : table) {
        steps(c.frame - at);
        at = c.frame;
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(backend.drawnNames(), c.drawn);
        EXPECT_EQ(overlayAlpha(), c.alpha);
        EXPECT_TRUE(stage().isFading());
        EXPECT_EQ(g_events.size(), 2u);
    }
    steps(1);  // 0.5 s: the old scene leaves and is released in the same frame
    EXPECT_FALSE(stage().isFading());
    EXPECT_EQ(overlayAlpha(), -1);
    EXPECT_EQ(backend.drawnNames(), std::vector<std::string>({"b"}));
    EXPECT_EQ(g_events, std::vector<std::string>({"a enter", "b enter", "a leave", "a destroyed"}));
}

// The host's real step is a float 1/60 s, whose sums fall a hair short of whole seconds: a one-
// second fade still turns at frame 30 and ends at frame 60.
TEST_F(StageTest, OneSecondFadeAtSixtyFramesASecondEndsOnItsSixtiethFrame) {
    stage().runScene(TracedScene::make("a"));
    stage().replaceScene(TracedScene::make("b"), 1.0f);
    frames(29);
    EXPECT_EQ(backend.drawnNames(), std::vector<std::string>({"a", ""}));
    frames(1);
    EXPECT_EQ(backend.drawnNames(), std::vector<std::string>({"b", ""}));
    frames(29);
    EXPECT_TRUE(stage().isFading());
    frames(1);
    EXPECT_FALSE(stage().isFading());
    EXPECT_EQ(g_events, std::vector<std::string>({"a enter", "b enter", "a leave", "a destroyed"}));
}

TEST_F(StageTest, FrameStatisticsAreLoggedOnceASecondOnlyWhileShown) {
    stage().runScene(TracedScene::make("a"));
    frames(120);
    EXPECT_EQ(log.sink.count("draw calls"), 0u);
    stage().setStatsShown(true);
    frames(120);
    stage().render();  // a second drawing of the same frame adds no line
    ASSERT_EQ(log.sink.count("draw calls"), 2u);
    EXPECT_TRUE(log.sink.contains("frame 240: 1 draw calls, 1 quads"));
    stage().setStatsShown(false);
    frames(120);
    EXPECT_EQ(log.sink.count("draw calls"), 2u);
}

TEST_F(StageTest, OverdrawIsMeasuredOnlyWhileAskedForUntilShutdown) {
    stage().setWindowSize(Size(100, 100));
    TracedScene* scene = TracedScene::make("a");
    Node* square = scene->childByName("a");
    square->setPosition(50, 50);
    square->setScale(10);  // a 20 x 20 square: 400 of the window's 10 000 pixels
    stage().runScene(scene);
    EXPECT_EQ(stage().render().fragmentsPerPixel, 0);
    stage().setMeasuresOverdraw(true);
    EXPECT_DOUBLE_EQ(stage().render().fragmentsPerPixel, 0.04);
    EXPECT_DOUBLE_EQ(stage().lastFrameStats().fragmentsPerPixel, 0.04);
    stage().shutdown();
    EXPECT_FALSE(stage().measuresOverdraw());
}

TEST_F(StageTest, InputIsDroppedDuringTheFadeOnly) {
    TracedScene* a = TracedScene::make("a");
    stage().runScene(a);
    int began = 0;
    TouchListener* l = TouchListener::create();
    l->began = [&](Touch*) { return ++began, true; };
    stage().events().addTouchListener(l, a);
    stage().replaceScene(TracedScene::make("b"), 0.5f);
    TouchListener* lb = TouchListener::create();
    lb->began = [&](Touch*) { return ++began, true; };
    stage().events().addTouchListener(lb, stage().runningScene());
    steps(4);
    stage().events().touchBegan(1, Vec2(5, 5));
    stage().events().keyReleased(KeyCode::Back);
    EXPECT_EQ(began, 0);
    steps(28);
    EXPECT_FALSE(stage().isFading());
    stage().events().touchBegan(2, Vec2(5, 5));
    EXPECT_EQ(began, 1);  // only the new scene's listener: the old one went with its scene
}

TEST_F(StageTest, KeysReachOnlyTheIncomingSceneDuringTheFade) {
    TracedScene* a = TracedScene::make("a");
    stage().runScene(a);
    std::vector<std::string> keys;
    auto listen = [&](Node* node, const std::string& name) {
        KeyListener* k = KeyListener::create();
        k->released = [&keys, name](KeyCode) { keys.push_back(name); };
        stage().events().addKeyListener(k, node);
    };
    listen(a, "a");
    listen(nullptr, "unbound");
    stage().replaceScene(TracedScene::make("b"), 0.5f);
    listen(stage().runningScene()->children().front(), "b");  // bound below the scene
    steps(4);
    stage().events().keyReleased(KeyCode::Back);
    EXPECT_EQ(keys, std::vector<std::string>({"b"}));

    keys.clear();
    steps(28);
    stage().events().keyReleased(KeyCode::Back);
    EXPECT_EQ(keys, std::vector<std::string>({"unbound", "b"}));
}

TEST_F(StageTest, ReplaceDuringAFadeFinishesItFirstAndZeroSecondsIsAtOnce) {
    stage().runScene(TracedScene::make("a"));
    stage().replaceScene(TracedScene::make("b"), 0.5f);
    steps(4);
    stage().replaceScene(TracedScene::make("c"), 0.5f);
    EXPECT_EQ(g_events, std::vector<std::string>({"a enter", "b enter", "a leave", "a destroyed", "c enter"}));
    steps(32);
    EXPECT_EQ(g_events.back(), "b destroyed");

    g_events.clear();
    stage().replaceScene(TracedScene::make("d"), 0);
    EXPECT_FALSE(stage().isFading());
    EXPECT_EQ(g_events, std::vector<std::string>({"c leave", "c destroyed", "d enter"}));
    EXPECT_TRUE(stage().events().isEnabled());
}

TEST_F(StageTest, FadeStartedByATimerCountsFromThatFrame) {
    TracedScene* a = TracedScene::make("a");
    stage().runScene(a);
    a->callOnce([](float) { Stage::instance().replaceScene(TracedScene::make("b"), 0.5f); }, 1.0f, "go");
    steps(64);
    ASSERT_TRUE(stage().isFading());
    EXPECT_LE(overlayAlpha(), 0);  // the frame of the replace shows no darkening yet
    steps(31);
    EXPECT_TRUE(stage().isFading());
    steps(1);
    EXPECT_FALSE(stage().isFading());
    EXPECT_DOUBLE_EQ(stage().gameTime(), 1.5);
}

TEST_F(StageTest, ShutdownReleasesEverythingAndResets) {
    stage().runScene(TracedScene::make("a"));
    stage().replaceScene(TracedScene::make("b"), 0.5f);
    stage().events().addTouchListener(TouchListener::create(), -1);
    stage().stopLoop();
    stage().end();
    int after = 0;
    stage().afterNextFrame([&] { ++after; });
    stage().shutdown();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(stage().runningScene(), nullptr);
    EXPECT_FALSE(stage().isFading());
    EXPECT_EQ(stage().events().listenerCount(), 0u);
    EXPECT_TRUE(stage().isLooping());
    EXPECT_FALSE(stage().hasEnded());
    EXPECT_EQ(stage().gameTime(), 0);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "a destroyed"), g_events.end());
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "b destroyed"), g_events.end());
}

TEST_F(StageTest, AfterNextFrameRunsOnceAfterARenderedFrame) {
    stage().runScene(TracedScene::make("a"));
    std::vector<size_t> seen;
    stage().afterNextFrame([&] { seen.push_back(backend.framesRendered()); });
    stage().advance(1.0f / 60);
    EXPECT_TRUE(seen.empty());
    stage().render();
    stage().render();
    EXPECT_EQ(seen, std::vector<size_t>({1}));
}

TEST_F(StageTest, BadCallsAreLogged) {
    stage().replaceScene(nullptr, 0.5f);
    stage().runScene(nullptr);
    stage().runScene(TracedScene::make("a"));
    stage().advance(-1);
    EXPECT_EQ(stage().gameTime(), 0);
    EXPECT_TRUE(log.sink.contains("replaceScene: scene is null"));
    EXPECT_TRUE(log.sink.contains("runScene: scene is null"));
    EXPECT_TRUE(log.sink.contains("bad frame step"));
}

}  // namespace
