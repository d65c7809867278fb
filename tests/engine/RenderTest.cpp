// The render queue's batching, program states and their uniforms, and the recording backend's
// CPU render targets.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/StageFixture.h"

using namespace engine;

namespace {

// Four by four pixels at four bytes each make the 64 bytes, all opaque white. The caller gets a
// plain pointer, so a sprite or a RefPtr has to take hold of the texture.
Texture* makeTexture(const std::string& name) {
    Image img;
    img.width = img.height = 4;
    img.pixels.assign(64, 255);
    return Texture::createFromImage(img, name);
}

// A unit square with its lower-left corner at (x, y). The v coordinate runs the other way from y,
// 1 at the bottom and 0 at the top, because picture rows start at the top.
Quad quadAt(float x, float y, Color4B c = Color4B()) {
    Quad q;
    q.bl = {x, y, 0, 1, c};
    q.br = {x + 1, y, 1, 1, c};
    q.tl = {x, y + 1, 0, 0, c};
    q.tr = {x + 1, y + 1, 1, 0, c};
    return q;
}

class RenderTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        scene = Scene::create();
        stage().runScene(scene);
    }
    // All sprites share one position, so the order in which they are added decides the drawing
    // order. The name is how a test finds a sprite again among the recorded quads.
    Sprite* addSprite(Texture* t, const std::string& name) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setName(name);
        s->setPosition(50, 50);
        scene->addChild(s);
        return s;
    }
    Scene* scene = nullptr;
};

TEST_F(RenderTest, SpritesOfOneTextureDrawInOneCall) {
    Texture* sheet = makeTexture("sheet.png");
    for (int i = 0; i < 40; ++i) addSprite(sheet, "s" + std::to_string(i));
    FrameStats st = stage().render();
    EXPECT_EQ(st.drawCalls, 1u);
    EXPECT_EQ(st.quads, 40u);
    EXPECT_EQ(backend.lastFrame().drawCalls, 1u);
    ASSERT_EQ(backend.lastFrame().quads.size(), 40u);
    // The last quad belongs to the sprite added last: merging into one call must not reorder.
    EXPECT_EQ(backend.lastFrame().quads[39].ownerName, "s39");
    EXPECT_EQ(backend.lastFrame().quads[0].textureName, "sheet.png");
}

TEST_F(RenderTest, TextureProgramStateOrBlendChangeSplitsTheBatch) {
    Texture* a = makeTexture("a.png");
    Texture* b = makeTexture("b.png");
    Program* hue = Program::create("test.hue", Program::stockVertexSource(), Program::stockFragmentSource());
    ProgramState* state = ProgramState::create(hue);
    // a a | b | a | a(state) a(state) | a(additive) | a
    addSprite(a, "1");
    addSprite(a, "2");
    addSprite(b, "3");
    addSprite(a, "4");
    // Sprites 5 and 6 share one state object, which lets them merge; the state is then applied
    // once for the pair.
    addSprite(a, "5")->setProgramState(state);
    addSprite(a, "6")->setProgramState(state);
    addSprite(a, "7")->setBlendFunc(BlendFunc::ADDITIVE);
    addSprite(a, "8");
    FrameStats st = stage().render();
    // Sprite 8 matches 1, 2 and 4 in every setting but still needs its own call. Joining an
    // earlier batch would draw it below the sprites between them, so only neighbours in drawing
    // order may merge.
    EXPECT_EQ(st.drawCalls, 6u);
    const auto& q = backend.lastFrame().quads;
    ASSERT_EQ(q.size(), 8u);
    EXPECT_EQ(q[2].textureName, "b.png");
    EXPECT_EQ(q[4].programKey, "test.hue");
    EXPECT_EQ(q[3].programKey, "");
    EXPECT_EQ(state->applyCount(), 1u);  // once per draw call of the state
    EXPECT_EQ(backend.drawnNames(), std::vector<std::string>({"1", "2", "3", "4", "5", "6", "7", "8"}));
}

// A batch may leave the colour out of its draw only while every corner that joined it is opaque
// white, however the quads arrive: one at a time, several in a call, or after a batch that was not.
TEST(RenderQueue, ABatchIsOpaqueWhiteOnlyWhileEveryCornerThatJoinedItIs) {
    RefPtr<Texture> t(makeTexture("t.png"));
    RefPtr<Texture> other(makeTexture("other.png"));
    const Color4B white, tint(255, 255, 255, 254);
    Quad cornerTinted = quadAt(0, 0);
    cornerTinted.tr.color = Color4B(0, 255, 255, 255);
    struct Case {
        const char* what;
        std::vector<std::vector<Quad>> calls;  // each call one texture's quads, all into one batch
        bool white;
    } cases[] = {
        {"white quads one by one", {{quadAt(0, 0)}, {quadAt(1, 0)}}, true},
        {"a tinted quad joins a white batch", {{quadAt(0, 0)}, {quadAt(1, 0, tint)}}, false},
        {"a white quad joins a tinted batch", {{quadAt(0, 0, tint)}, {quadAt(1, 0)}}, false},
        {"one tinted corner in a call of several", {{quadAt(0, 0), cornerTinted, quadAt(2, 0)}}, false},
        {"white quads several in a call", {{quadAt(0, 0), quadAt(1, 0)}, {quadAt(2, 0)}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderQueue queue;
        queue.setKeepsOwners(false);  // the GL backend's way, which takes the queue's short path
        queue.beginFrame(100, 100);
        for (const auto& call : c.calls) queue.addQuads(nullptr, t.get(), nullptr, BlendFunc::PREMULTIPLIED, call.data(), call.size());
        // A batch after a tinted one starts afresh.
        queue.addQuads(nullptr, other.get(), nullptr, BlendFunc::PREMULTIPLIED, c.calls[0].data(), 1);
        const auto& batches = queue.passes()[0].batches;
        ASSERT_EQ(batches.size(), 2u);
        EXPECT_EQ(batches[0].opaqueWhite, c.white);
        EXPECT_EQ(batches[1].opaqueWhite, c.calls[0][0].bl.color == white);
    }
}

// The queue keeps corners and colours apart; every reader gets back the quads it was given, in
// order, after the list grew and when the list is copied.
TEST(RenderQueue, QuadsReadBackAsTheyWereAddedAfterGrowingAndCopying) {
    RenderQueue queue;
    queue.beginFrame(1000, 1000);
    RefPtr<Texture> t(makeTexture("t.png"));
    std::vector<Quad> added;
    for (int i = 0; i < 300; ++i) {
        Quad q = quadAt(float(i), float(2 * i), Color4B(uint8_t(i), uint8_t(255 - i % 256), 7, 255));
        q.tl.u = float(i) / 300;
        added.push_back(q);
    }
    for (size_t i = 0; i < 100; ++i) queue.addQuads(nullptr, t.get(), nullptr, BlendFunc::PREMULTIPLIED, &added[i], 1);
    queue.addQuads(nullptr, t.get(), nullptr, BlendFunc::PREMULTIPLIED, &added[100], 200);
    const QuadList& quads = queue.passes()[0].quads;
    const QuadList copy = quads;
    ASSERT_EQ(quads.size(), added.size());
    ASSERT_EQ(copy.size(), added.size());
    auto same = [](const Quad& a, const Quad& b) { return std::memcmp(&a, &b, sizeof(Quad)) == 0; };
    for (size_t i = 0; i < added.size(); ++i) {
        EXPECT_TRUE(same(quads[i], added[i])) << i;
        EXPECT_TRUE(same(copy[i], added[i])) << i;
    }
}

// Drives a queue directly, without a stage, so that batch limits, clips and references can be read
// before anything is drawn.
TEST(RenderQueue, MergesOnlyWhenEverythingAgreesAndHoldsWhatItDraws) {
    RenderQueue queue;
    queue.beginFrame(100, 100);
    RefPtr<Texture> t(makeTexture("t.png"));
    const unsigned before = t->referenceCount();
    Quad q[3] = {quadAt(0, 0), quadAt(1, 0), quadAt(2, 0)};
    // Lies inside both clip rectangles used below, so either clip leaves it fully visible.
    const Quad inClips = quadAt(20, 20);
    queue.addQuads(nullptr, t.get(), nullptr, BlendFunc::PREMULTIPLIED, q, 2);
    // A separate call with the same settings extends the previous batch, which gives one batch of
    // 2 + 1 = 3 quads.
    queue.addQuads(nullptr, t.get(), nullptr, BlendFunc::PREMULTIPLIED, q + 2, 1);
    queue.pushClip(Rect(0, 0, 50, 50));
    queue.addQuads(nullptr, t.get(), nullptr, BlendFunc::PREMULTIPLIED, &inClips, 1);
    queue.pushClip(Rect(10, 10, 100, 100));  // nested: intersected with the outer clip
    queue.addQuads(nullptr, t.get(), nullptr, BlendFunc::PREMULTIPLIED, &inClips, 1);
    queue.popClip();
    queue.popClip();
    queue.addQuads(nullptr, t.get(), nullptr, BlendFunc::PREMULTIPLIED, q, 1);
    const auto& batches = queue.passes()[0].batches;
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].quadCount, 3u);
    EXPECT_TRUE(batches[1].clipped);
    // The inner clip reaches from 10 to 110 but the outer one ends at 50, which leaves 50 - 10 =
    // 40 on each axis.
    EXPECT_EQ(batches[2].clip, Rect(10, 10, 40, 40));
    EXPECT_FALSE(batches[3].clipped);
    // Batches index one shared run of quads: 3 + 1 + 1 come before this one. The return to no clip
    // starts a new batch even though the texture never changed.
    EXPECT_EQ(batches[3].firstQuad, 5u);
    EXPECT_GT(t->referenceCount(), before);
    queue.clear();
    // The queue holds a reference to each texture it is going to draw, and clear() must give all
    // of them back or textures would pile up frame by frame.
    EXPECT_EQ(t->referenceCount(), before);
    {
        ScopedLogCapture log;
        // A pop or an end without its matching start is reported in the log and otherwise ignored.
        queue.popClip();
        queue.endTarget();
        EXPECT_TRUE(log.sink.contains("popClip"));
        EXPECT_TRUE(log.sink.contains("endTarget"));
    }
}

TEST_F(RenderTest, ProgramStateCallbacksRunAtEveryDrawWithTheLatestValue) {
    float hueValue = 0.25f;
    Program* p = Program::create("test.uniform", Program::stockVertexSource(), "precision mediump float;void main(){}");
    stage().programs().add(p);
    ProgramState* state = ProgramState::create(p);
    RefPtr<Node> owner(Node::create());
    const unsigned ownerRefs = owner->referenceCount();
    // The callback reads hueValue by reference at draw time, so changing the variable is enough
    // and nothing has to be set on the state again. Passing the owner makes the state hold a
    // reference to it, which keeps what a callback depends on alive.
    state->setUniformCallback(
        "u_hue", [&](ProgramState&, UniformSink& sink, const std::string& name) { sink.setFloat(name, hueValue); },
        owner.get());
    EXPECT_EQ(owner->referenceCount(), ownerRefs + 1);
    const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    state->setUniformCallback("u_matrix",
                              [&](ProgramState&, UniformSink& sink, const std::string& name) { sink.setMat3(name, m); });
    addSprite(makeTexture("doll.png"), "doll")->setProgramState(state);

    stage().render();
    ASSERT_EQ(backend.uniformUploads.size(), 2u);
    EXPECT_EQ(backend.uniformUploads[0], (std::pair<std::string, std::vector<float>>("u_hue", {0.25f})));
    EXPECT_EQ(backend.uniformUploads[1].second, std::vector<float>(m, m + 9));
    hueValue = 0.75f;
    stage().render();
    // Two again rather than four: the record covers the latest frame only.
    ASSERT_EQ(backend.uniformUploads.size(), 2u);
    EXPECT_EQ(backend.uniformUploads[0].second, std::vector<float>({0.75f}));
    EXPECT_EQ(state->applyCount(), 2u);
    EXPECT_EQ(backend.compileCount(), 1u);  // compiled once, reused
    EXPECT_EQ(stage().programs().find("test.uniform"), p);
    EXPECT_NE(stage().programs().stock(), nullptr);
    EXPECT_EQ(stage().programs().stock(), stage().programs().find(Program::stockKey()));
}

TEST_F(RenderTest, FailedCompileIsLoggedAndRemembered) {
    backend.failCompiles = true;
    Program* p = Program::create("test.broken", "x", "y");
    RefPtr<Program> keep(p);
    // A handle of 0 stands for no program. The second request must return it from memory: another
    // attempt at compiling would add a second log line.
    EXPECT_EQ(p->handle(backend), 0u);
    EXPECT_TRUE(p->failed());
    EXPECT_EQ(p->handle(backend), 0u);
    EXPECT_EQ(log.sink.count("test.broken"), 1u);
    EXPECT_EQ(Program::create("", "x", "y"), nullptr);
    EXPECT_EQ(ProgramState::create(nullptr), nullptr);
}

// The target is four wide and two high. It is cleared to opaque black, painted, and then read back
// pixel by pixel.
TEST(RecordingBackend, TargetsArePicturesFilledWithQuadColours) {
    RecordingRenderBackend backend;
    TargetInfo t = backend.createTarget(4, 2);
    RenderQueue queue;
    queue.beginFrame(10, 10);
    queue.addColorRect(nullptr, Rect(0, 0, 1, 1), Color4B(0, 0, 255, 255));
    queue.beginTarget(t, true, Color4F(0, 0, 0, 1));
    queue.addColorRect(nullptr, Rect(0, 0, 2, 2), Color4B(255, 0, 0, 255));  // left half
    queue.addColorRect(nullptr, Rect(2, 1, 2, 1), Color4B(0, 64, 0, 128));    // top right, half alpha
    bool afterTarget = false;
    queue.afterCurrentPass([&] { afterTarget = true; });
    queue.endTarget();
    queue.addColorRect(nullptr, Rect(5, 5, 1, 1), Color4B(0, 0, 255, 255));
    ASSERT_EQ(queue.passes().size(), 3u);  // screen, target, screen again: drawing order kept
    EXPECT_TRUE(queue.passes()[2].toScreen);
    // Returning to the screen must not clear it, or the rectangle drawn before the target would be
    // lost.
    EXPECT_FALSE(queue.passes()[2].clear);

    FrameStats st = renderFrame(backend, queue);
    EXPECT_TRUE(afterTarget);
    EXPECT_EQ(st.passes, 3u);
    EXPECT_EQ(st.drawCalls, 3u);
    // Rendering uses up the queue, so the next frame starts without leftover passes.
    EXPECT_TRUE(queue.passes().empty());
    Image img;
    ASSERT_TRUE(backend.readTarget(t, img));
    ASSERT_EQ(img.width, 4);
    // Row 0 is the top of the picture whereas y points up, so the rectangle at y = 1 is found in
    // row 0.
    auto px = [&](int x, int row) { return &img.pixels[(size_t(row) * 4 + x) * 4]; };
    EXPECT_EQ(px(0, 0)[0], 255);  // red on the left, both rows
    EXPECT_EQ(px(1, 1)[0], 255);
    EXPECT_EQ(px(3, 1)[1], 0);    // bottom right stays black
    EXPECT_EQ(px(3, 1)[3], 255);
    EXPECT_EQ(px(3, 0)[1], 64);   // top right: 64 + black * (1 - 0.5)
    // Alpha blends like the colours: 128 + 255 * (1 - 128 / 255) = 255, so the target stays opaque
    // under a half-transparent quad.
    EXPECT_EQ(px(3, 0)[3], 255);

    Image screen;
    ASSERT_TRUE(backend.readScreen(screen));
    EXPECT_EQ(screen.width, 10);
    // The red rectangle was meant for the target, so none of it may appear on the screen.
    EXPECT_EQ(screen.pixels[0], 0);
    backend.destroyTarget(t);
    ScopedLogCapture log;
    EXPECT_FALSE(backend.readTarget(t, img));
    EXPECT_TRUE(log.sink.contains("unknown target"));
}

TEST(Inspect, CollectsNamedValuesAsJson) {
    Inspect& in = Inspect::instance();
    // Each callback returns finished JSON text that is inserted as it stands, which is how [1,2]
    // becomes an array. The key is escaped instead. The collector is shared and outlives this
    // test, so the callbacks capture nothing, and the checks look for single entries rather than
    // the whole text.
    in.add("test.flag", [] { return std::string("true"); });
    in.add("test.\"odd\"", [] { return std::string("[1,2]"); });
    const std::string json = in.toJson();
    EXPECT_NE(json.find("\"test.flag\": true"), std::string::npos);
    EXPECT_NE(json.find("\"test.\\\"odd\\\"\": [1,2]"), std::string::npos);
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
}

}  // namespace

namespace {

// A backend that counts what is handed back to it, so a test can see who frees what.
class CountingBackend : public RecordingRenderBackend {
public:
    void releaseTexture(uint32_t) override { ++released; }
    void destroyProgram(uint32_t) override { ++destroyed; }
    // The counters belong to the object, so a newly built backend starts from zero.
    int released = 0, destroyed = 0;
};

// Textures and programs kept past their backend (a global, a test) must neither call into the
// freed backend nor mistake a new backend at the same address for the one that made their handles.
TEST(RenderBackendLife, HandlesOfAGoneBackendAreForgottenNotFreedThroughItsSuccessor) {
    // An optional stores its value inside itself, so a second emplace() destroys the old backend
    // and builds the new one at the same address. Comparing addresses alone could not tell them
    // apart.
    std::optional<CountingBackend> backend;
    backend.emplace();
    RefPtr<Texture> tex(Texture::createFromImage(Image(), "kept.png"));
    RefPtr<Program> prog(Program::create("kept", Program::stockVertexSource(), Program::stockFragmentSource()));
    // With the pool's references gone, the RefPtrs are the last holders, so each reset() below
    // destroys its object at once.
    AutoreleasePool::instance().drain();
    tex->setBackendHandle(&*backend, 7);
    ASSERT_NE(prog->handle(*backend), 0u);
    EXPECT_EQ(tex->backendHandle(), 7u);

    backend.emplace();  // the old backend goes; a new one takes its place in memory
    // The handle reads as 0 as soon as its backend is gone, before the texture itself is released.
    EXPECT_EQ(tex->backendHandle(), 0u);
    tex.reset();
    prog.reset();
    // These count on the new backend: a handle of the old one passed to it could free something of
    // its own that happens to use the same number.
    EXPECT_EQ(backend->released, 0);
    EXPECT_EQ(backend->destroyed, 0);

    // While the backend lives, it gets its handles back.
    RefPtr<Texture> live(Texture::createFromImage(Image(), "live.png"));
    AutoreleasePool::instance().drain();
    live->setBackendHandle(&*backend, 9);
    live.reset();
    EXPECT_EQ(backend->released, 1);
}

}  // namespace
