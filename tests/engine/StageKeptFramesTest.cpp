// Frames in which nothing that draws changed are drawn again from the last frame's commands:
// which changes count (each draws afresh, with the change in it), and what the check finds when a
// change does not count itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

// A node that counts its draws and draws one quad at `offset`, which a test may move behind the
// stage's back (without drawingChanged).
class CountingNode : public Node {
public:
    static CountingNode* make() { return makeAutoreleased<CountingNode>(); }
    void draw(RenderQueue& queue, const Transform& world) override {
        ++draws;
        Quad q{};
        const Vec2 p = world.apply(Vec2(offset, 0));
        q.bl = {p.x, p.y, 0, 1, Color4B()};
        q.br = {p.x + 10, p.y, 1, 1, Color4B()};
        q.tl = {p.x, p.y + 10, 0, 0, Color4B()};
        q.tr = {p.x + 10, p.y + 10, 1, 0, Color4B()};
        queue.addQuads(this, nullptr, nullptr, BlendFunc::PREMULTIPLIED, &q, 1);
    }
    int draws = 0;
    float offset = 0;
};

Texture* square(const std::string& name) {
    Image img;
    img.width = img.height = 4;
    img.pixels.assign(64, 255);
    return Texture::createFromImage(img, name);
}

class StageKeptFramesTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        scene = Scene::create();
        counter = CountingNode::make();
        counter->setPosition(50, 60);
        scene->addChild(counter);
        sprite = Sprite::createWithTexture(square("square.png"));
        sprite->setPosition(200, 300);
        scene->addChild(sprite);
        stage().runScene(scene);
        frames(2);
    }
    // The first quad the counting node drew in the last frame.
    Quad counterQuad() const {
        for (const auto& q : backend.lastFrame().quads)
            if (q.owner == counter) return q.quad;
        return Quad{};
    }
    Scene* scene = nullptr;
    CountingNode* counter = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(StageKeptFramesTest, AStillFrameIsDrawnAgainWithoutAVisitAndWithTheSameQuads) {
    stage().setChecksKeptFrames(false);  // the check visits each such frame afresh
    const int draws = counter->draws;
    const uint64_t again = stage().keptFramesDrawn();
    const auto before = backend.lastFrame().quads;
    frames(3);
    EXPECT_EQ(counter->draws, draws);
    EXPECT_EQ(stage().keptFramesDrawn(), again + 3);
    ASSERT_EQ(backend.lastFrame().quads.size(), before.size());
    EXPECT_EQ(backend.framesRendered(), size_t(5));
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(backend.lastFrame().quads[i].owner, before[i].owner);
        EXPECT_EQ(backend.lastFrame().quads[i].quad.bl.x, before[i].quad.bl.x);
    }
    EXPECT_DOUBLE_EQ(stage().lastFrameStats().fragmentsPerPixel, (100.0 + 16.0) / (768.0 * 1024.0));
    stage().setChecksKeptFrames(true);
}

TEST_F(StageKeptFramesTest, EveryKindOfChangeDrawsTheNextFrameAfresh) {
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    Sprite* spare = nullptr;
    const std::vector<Change> changes = {
        {"position", [&] { sprite->setPosition(210, 300); }},
        {"anchor", [&] { sprite->setAnchorPoint(Vec2(0, 0)); }},
        {"size", [&] { counter->setContentSize(Size(5, 5)); }},
        {"scale", [&] { sprite->setScale(2); }},
        {"rotation", [&] { sprite->setRotation(30); }},
        {"skew", [&] { sprite->setSkewX(10); }},
        {"visibility", [&] { sprite->setVisible(!sprite->isVisible()); }},
        {"opacity", [&] { sprite->setOpacity(100); }},
        {"colour", [&] { sprite->setColor(Color3B(255, 0, 0)); }},
        {"cascading opacity", [&] { scene->setCascadeOpacity(true); }},
        {"z-order", [&] { counter->setLocalZOrder(5); }},
        {"a child added", [&] { scene->addChild(spare = Sprite::createWithTexture(square("spare.png"))); }},
        {"a child removed", [&] { spare->removeFromParent(); }},
        {"a picture", [&] { sprite->setTexture(square("other.png")); }},
        {"a cut of the picture", [&] { sprite->setTextureRect(Rect(0, 0, 2, 2)); }},
        {"a blend", [&] { sprite->setBlendFunc(BlendFunc::ADDITIVE); }},
        {"a program state", [&] { sprite->setProgramState(ProgramState::create(stage().programs().stock())); }},
        {"an action", [&] { sprite->run(actions::moveBy(1.0f, Vec2(10, 0))); }},
        {"a call that fires", [&] { counter->callOnce([](float) {}, 0, "soon"); }},
        {"the window size", [&] { stage().setWindowSize(Size(720, 1280)); }},
    };
    for (const Change& c : changes) {
        frames(2);  // still: the second is drawn again
        const int draws = counter->draws;
        const uint64_t again = stage().keptFramesDrawn();
        c.make();
        frames(1);
        EXPECT_EQ(counter->draws, draws + 1) << c.what;
        EXPECT_EQ(stage().keptFramesDrawn(), again) << c.what;
        sprite->stopAllActions();
    }
}

TEST_F(StageKeptFramesTest, AMovingNodeDrawsWhereItIsEachFrame) {
    sprite->run(actions::moveBy(1.0f, Vec2(60, 0)));
    float last = -1;
    for (int i = 0; i < 3; ++i) {
        frames(1);
        float x = -1;
        for (const auto& q : backend.lastFrame().quads)
            if (q.owner == sprite) x = q.quad.bl.x;
        EXPECT_GT(x, last);
        last = x;
    }
}

TEST_F(StageKeptFramesTest, ANewSceneAndAFadeAreNeverDrawnFromTheOldCommands) {
    Scene* next = Scene::create();
    next->addChild(Sprite::createWithTexture(square("next.png")));
    stage().replaceScene(next, 0.5f);
    const uint64_t again = stage().keptFramesDrawn();
    frames(40);  // the whole fade and beyond
    EXPECT_EQ(backend.drawnNames().size(), size_t(1));
    // No frame of the fade was drawn again; the still frames after it are.
    EXPECT_GT(stage().keptFramesDrawn(), again);
    EXPECT_LE(stage().keptFramesDrawn(), again + 40 - 30);
}

TEST_F(StageKeptFramesTest, TheCheckFindsAChangeThatDidNotCountItselfAndDrawsTheFreshFrame) {
    counter->offset = 25;  // behind the stage's back
    frames(1);
    EXPECT_EQ(stage().keptFrameMismatches(), mismatchesBefore + 1);
    EXPECT_TRUE(log.sink.contains("a fresh visit draws differently"));
    EXPECT_FLOAT_EQ(counterQuad().bl.x, 75);
    mismatchesBefore = stage().keptFrameMismatches();  // this test's mismatch was the point

    // Without the check the stale frame is what shows: the check is what catches it.
    stage().setChecksKeptFrames(false);
    counter->offset = 40;
    frames(1);
    EXPECT_FLOAT_EQ(counterQuad().bl.x, 75);
    stage().setChecksKeptFrames(true);
    Node::drawingChanged();
    frames(1);
    EXPECT_FLOAT_EQ(counterQuad().bl.x, 90);
}

TEST_F(StageKeptFramesTest, SwitchedOffEveryFrameVisits) {
    stage().setKeepsUnchangedFrames(false);
    const int draws = counter->draws;
    const uint64_t again = stage().keptFramesDrawn();
    frames(3);
    EXPECT_EQ(counter->draws, draws + 3);
    EXPECT_EQ(stage().keptFramesDrawn(), again);
    stage().setKeepsUnchangedFrames(true);
}

}  // namespace
