// The GL ES 2 backend on a real context: blending, picture orientation, batching counts, custom
// fragment programs with uniform callbacks, and programs that fail to build.
#include "gl/GlFixture.h"
#include "gl/GlTextureNames.h"
#include "port/gles2/gles2_backend.h"

using namespace engine;
using namespace gltest;

namespace {

class GlesBackendTest : public GlFixture {};

TEST_F(GlesBackendTest, OverlappingHalfTransparentSpritesBlendPremultiplied) {
    // Red at x 0..40 under blue at x 20..60, both alpha 128, over the black clear.
    Texture* red = solid(40, 40, {255, 0, 0, 128});
    Texture* blue = solid(40, 40, {0, 0, 255, 128});
    addSprite(red, 0, 0, 0);
    addSprite(blue, 20, 0, 1);
    FrameStats stats = Stage::instance().render();
    EXPECT_EQ(stats.drawCalls, 2u);
    EXPECT_EQ(stats.quads, 2u);

    Image img = screen();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    // Premultiplied red (128, 0, 0) alone; blue over it keeps 127/255 of the red.
    EXPECT_TRUE(near(at(img, 10, 20), {128, 0, 0, 0}, 2));
    EXPECT_TRUE(near(at(img, 30, 20), {64, 0, 128, 0}, 2));
    EXPECT_TRUE(near(at(img, 50, 20), {0, 0, 128, 0}, 2));
    EXPECT_TRUE(near(at(img, 80, 50), {0, 0, 0, 0}, 0));
    // Uploaded once. Made from pixels in memory, it keeps its CPU copy: nothing else could give
    // them back after a lost context.
    EXPECT_NE(red->backendHandle(), 0u);
    EXPECT_FALSE(red->image().pixels.empty());
}

TEST_F(GlesBackendTest, PictureTopStaysOnTopFromUploadToReadBack) {
    Rgba green{0, 255, 0, 255};
    Texture* t = solid(20, 20, {255, 0, 0, 255}, &green);  // green upper half, red lower half
    addSprite(t, 10, 30);  // covers y 30..50
    Stage::instance().render();
    Image img = screen();
    EXPECT_TRUE(near(at(img, 20, 45), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(near(at(img, 20, 35), {255, 0, 0, 255}, 1));
    // The read-back picture starts at the top row: row 0 is window y = 63, black here.
    EXPECT_TRUE(near({img.pixels[0], img.pixels[1], img.pixels[2], 0}, {0, 0, 0, 0}, 0));
}

TEST_F(GlesBackendTest, OneTextureDrawsInOneCallAndATextureChangeSplits) {
    Texture* a = solid(4, 4, {255, 255, 255, 255});
    Texture* b = solid(4, 4, {255, 255, 255, 255});
    for (int i = 0; i < 50; ++i) addSprite(a, float(i % 20) * 4, float(i / 20) * 4);
    EXPECT_EQ(Stage::instance().render().drawCalls, 1u);
    addSprite(b, 0, 40, 1);
    addSprite(a, 8, 40, 2);
    FrameStats s = Stage::instance().render();
    EXPECT_EQ(s.drawCalls, 3u);
    EXPECT_EQ(s.quads, 52u);
}

// out[j] = r*m[0][j] + g*m[1][j] + b*m[2][j], m row-major, uploaded with transpose false.
const char* kMatrixFragment = R"(precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_mix;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(u_mix * c.rgb, c.a);
}
)";

TEST_F(GlesBackendTest, CustomFragmentProgramUploadsTheLatestMatrixAtEveryDraw) {
    Program* p = Program::create("test.mix", Program::stockVertexSource(), kMatrixFragment);
    ProgramState* state = ProgramState::create(p);
    // Red -> green, green -> blue, blue -> red; read the wrong way round red would turn blue.
    float m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    state->setUniformCallback("u_mix", [&m](ProgramState&, UniformSink& sink, const std::string& name) {
        sink.setMat3(name, m);
    });
    Sprite* s = addSprite(solid(20, 20, {255, 0, 0, 255}), 0, 0);
    s->setProgramState(state);
    // The vertex colour does not reach this shader: opacity changes nothing.
    s->setOpacity(0);
    addSprite(solid(20, 20, {255, 0, 0, 255}), 40, 0);  // stock program beside it

    Stage::instance().render();
    Image img = screen();
    EXPECT_TRUE(near(at(img, 10, 10), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(near(at(img, 50, 10), {255, 0, 0, 255}, 1));

    // Identity now: the callback reads the value at draw time.
    const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(id, id + 9, m);
    Stage::instance().render();
    EXPECT_TRUE(near(at(screen(), 10, 10), {255, 0, 0, 255}, 1));
    EXPECT_EQ(state->applyCount(), 2u);
}

TEST_F(GlesBackendTest, ProgramThatFailsToBuildLogsItsKeyAndDrawsNothing) {
    struct Case {
        const char* key;
        const char* vertex;
        const char* fragment;
        const char* logPart;
    } cases[] = {
        {"broken.fragment", Program::stockVertexSource(), "void main() { gl_FragColor = nope; }", "fragment shader"},
        {"broken.vertex", "void main() { gl_Position = nope; }", Program::stockFragmentSource(), "vertex shader"},
        // A varying the vertex stage never writes fails at link time.
        {"broken.link", Program::stockVertexSource(),
         "precision mediump float; varying vec3 v_missing; void main() { gl_FragColor = vec4(v_missing, 1.0); }",
         "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        scene->removeAllChildren();
        log.sink.lines.clear();
        Sprite* bad = addSprite(solid(20, 20, {255, 255, 255, 255}), 0, 0);
        bad->setProgramState(ProgramState::create(Program::create(c.key, c.vertex, c.fragment)));
        addSprite(solid(20, 20, {0, 0, 255, 255}), 40, 0);
        FrameStats s = Stage::instance().render();
        EXPECT_EQ(s.drawCalls, 1u);
        Image img = screen();
        EXPECT_TRUE(near(at(img, 10, 10), {0, 0, 0, 0}, 0));
        EXPECT_TRUE(near(at(img, 50, 10), {0, 0, 255, 0}, 1));
        EXPECT_EQ(log.sink.count(c.key), 1u);
        EXPECT_TRUE(log.sink.contains(c.logPart));
        // A second frame does not retry or log again.
        Stage::instance().render();
        EXPECT_EQ(log.sink.count(c.key), 1u);
    }
}

TEST_F(GlesBackendTest, ClippedBatchDrawsOnlyInsideItsRectangle) {
    RenderQueue q;
    Texture* t = solid(4, 4, {255, 255, 255, 255});
    q.beginFrame(kWidth, kHeight);
    q.pushClip(Rect(10, 10, 20, 20));
    Quad quad;
    quad.bl = {0, 0, 0, 1, Color4B(255, 255, 255, 255)};
    quad.br = {float(kWidth), 0, 1, 1, Color4B(255, 255, 255, 255)};
    quad.tl = {0, float(kHeight), 0, 0, Color4B(255, 255, 255, 255)};
    quad.tr = {float(kWidth), float(kHeight), 1, 0, Color4B(255, 255, 255, 255)};
    q.addQuads(nullptr, t, nullptr, BlendFunc::PREMULTIPLIED, &quad, 1);
    q.popClip();
    renderFrame(surface->backend(), q);
    Image img = screen();
    EXPECT_TRUE(near(at(img, 15, 15), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(near(at(img, 5, 15), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(near(at(img, 15, 35), {0, 0, 0, 0}, 0));
}

}  // namespace

namespace {

TEST_F(GlesBackendTest, ObjectCountsFollowWhatTheBackendMakesAndFrees) {
    RenderBackend& backend = surface->backend();
    const GpuObjectCounts start = backend.objectCounts();
    // From the start: the stock program and its uncoloured twin, the white texture and the three
    // shared buffers (places, colours, indices).
    EXPECT_EQ(start.live(GpuObjectCounts::Programs), 2u);
    EXPECT_EQ(start.live(GpuObjectCounts::Buffers), 3u);
    EXPECT_GE(start.live(GpuObjectCounts::Textures), 1u);

    // An upload and a target add theirs; freeing them takes them off again.
    Texture* t = solid(8, 8, {255, 0, 0, 255});
    t->retain();
    Sprite* s = addSprite(t, 0, 0);
    Stage::instance().render();
    const TargetInfo target = backend.createTarget(16, 16);
    const uint32_t program = backend.compileProgram(Program::stockVertexSource(), Program::stockFragmentSource(),
                                                    "counted");
    ASSERT_NE(program, 0u);
    GpuObjectCounts made = backend.objectCounts();
    EXPECT_EQ(made.live(GpuObjectCounts::Textures), start.live(GpuObjectCounts::Textures) + 2);  // upload, target
    EXPECT_EQ(made.live(GpuObjectCounts::Framebuffers), start.live(GpuObjectCounts::Framebuffers) + 1);
    EXPECT_EQ(made.live(GpuObjectCounts::Programs), 3u);
    EXPECT_EQ(made.liveTotal(), start.liveTotal() + 4);

    backend.destroyTarget(target);
    backend.destroyProgram(program);
    s->removeFromParent();
    Stage::instance().render();  // the queue lets go of the texture
    t->release();
    AutoreleasePool::instance().drain();
    const GpuObjectCounts freed = backend.objectCounts();
    EXPECT_EQ(freed.liveTotal(), start.liveTotal());
    EXPECT_EQ(freed.created[GpuObjectCounts::Textures], start.created[GpuObjectCounts::Textures] + 2);

    // Shutting down frees everything it still had.
    backend.shutdown();
    EXPECT_EQ(backend.objectCounts().liveTotal(), 0u);
}

// Counts the state calls of one frame drawn after an identical one, so only real changes show.
TEST_F(GlesBackendTest, StateReachesGlOnlyWhenItDiffersFromWhatTheContextHolds) {
    auto& gles = dynamic_cast<GlesRenderBackend&>(surface->backend());
    Texture* a = solid(8, 8, {255, 0, 0, 255});
    Texture* b = solid(8, 8, {0, 255, 0, 255});
    Program* own = Program::create("test.tint", Program::stockVertexSource(),
                                   "precision mediump float;\n"
                                   "varying vec2 v_texCoord;\n"
                                   "varying vec4 v_fragmentColor;\n"
                                   "uniform sampler2D u_texture;\n"
                                   "uniform float u_level;\n"
                                   "void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * u_level; }\n");
    RefPtr<ProgramState> tinted(ProgramState::create(own));
    float level = 1;
    tinted->setUniformCallback("u_level", [&level](ProgramState&, UniformSink& sink, const std::string& name) {
        sink.setFloat(name, level);
    });
    Rect clip(0, 0, 48, 64);
    // Batches: a, b additive, b clipped, a with its own program, a.
    auto frame = [&] {
        RenderQueue q;
        q.beginFrame(kWidth, kHeight);
        Quad quad{};
        quad.tr = {8, 8, 1, 0, Color4B(255, 255, 255, 255)};
        q.addQuads(nullptr, a, nullptr, BlendFunc::PREMULTIPLIED, &quad, 1);
        q.addQuads(nullptr, b, nullptr, BlendFunc::ADDITIVE, &quad, 1);
        q.pushClip(clip);
        q.addQuads(nullptr, b, nullptr, BlendFunc::PREMULTIPLIED, &quad, 1);
        q.popClip();
        q.addQuads(nullptr, a, tinted.get(), BlendFunc::PREMULTIPLIED, &quad, 1);
        q.addQuads(nullptr, a, nullptr, BlendFunc::PREMULTIPLIED, &quad, 1);
        const auto before = gles.stateCalls();
        EXPECT_EQ(renderFrame(gles, q).drawCalls, 5u);
        const auto& after = gles.stateCalls();
        return GlesRenderBackend::StateCalls{after.programs - before.programs, after.textures - before.textures,
                                             after.blends - before.blends, after.scissors - before.scissors,
                                             after.uniforms - before.uniforms};
    };
    frame();
    auto calls = frame();
    EXPECT_EQ(calls.programs, 2u);  // into the own program and back
    EXPECT_EQ(calls.textures, 2u);  // a to b, b to a; the frame starts on the a it ended with
    EXPECT_EQ(calls.blends, 2u);    // to additive and back
    EXPECT_EQ(calls.scissors, 2u);  // on and off; its rectangle is the one the context holds
    EXPECT_EQ(calls.uniforms, 0u);  // each program keeps its projection and values

    level = 0.5f;
    clip = Rect(0, 0, 40, 64);
    calls = frame();
    EXPECT_EQ(calls.uniforms, 1u);
    EXPECT_EQ(calls.scissors, 3u);

    // Other code used the context: everything goes again once.
    gles.forgetContextState();
    calls = frame();
    EXPECT_EQ(calls.programs, 3u);
    EXPECT_EQ(calls.blends, 3u);
    EXPECT_EQ(calls.textures, 3u);
}

}  // namespace

namespace {

// Glowing particles add (ONE, ONE) over premultiplied sprites (ONE, ONE_MINUS_SRC_ALPHA): the same
// source factor, another destination factor, so a blend cache must tell them apart by both.
TEST_F(GlesBackendTest, AdditiveAfterPremultipliedKeepsEachItsOwnBlendInOneFrame) {
    const BlendFunc glow{1, 1};
    // Red under both halves; green glows on the left half; opaque blue covers the right half after it.
    addSprite(solid(40, 20, {255, 0, 0, 255}), 0, 0, 0);
    addSprite(solid(20, 20, {0, 255, 0, 255}), 0, 0, 1)->setBlendFunc(glow);
    addSprite(solid(20, 20, {0, 0, 255, 255}), 20, 0, 2);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);  // the second frame starts from the first one's state
        EXPECT_EQ(Stage::instance().render().drawCalls, 3u);
        Image img = screen();
        EXPECT_TRUE(near(at(img, 10, 10), {255, 255, 0, 255}, 1));  // added, not covered
        EXPECT_TRUE(near(at(img, 30, 10), {0, 0, 255, 255}, 1));    // covered, not added
    }
}

// A texture freed and the next one made may get the same GL name; what the context held for the
// old one must not stand for the new one.
TEST_F(GlesBackendTest, TextureMadeUnderAFreedNameDrawsItsOwnPixels) {
    ReusedTextureNames reuse;
    Texture* kept = solid(20, 20, {0, 0, 255, 255});
    kept->retain();
    RefPtr<Sprite> keptSprite(addSprite(kept, 0, 0));
    Sprite* gone = addSprite(solid(20, 20, {255, 0, 0, 255}), 40, 0, 1);
    Stage::instance().render();  // binds the kept texture, then the red one last
    gone->removeFromParent();
    keptSprite->removeFromParent();
    Stage::instance().render();  // the queue lets go of the red texture
    AutoreleasePool::instance().drain();

    // The green texture is the first upload after the red one went, with nothing bound between.
    addSprite(solid(20, 20, {0, 255, 0, 255}), 40, 0, 1);
    Stage::instance().render();
    EXPECT_EQ(ReusedTextureNames::reusedSoFar(), 1);
    EXPECT_TRUE(near(at(screen(), 50, 10), {0, 255, 0, 255}, 1));
    // Drawn after another texture, the green one is bound again by its name.
    scene->addChild(keptSprite.get());
    Stage::instance().render();
    Image img = screen();
    EXPECT_TRUE(near(at(img, 10, 10), {0, 0, 255, 255}, 1));
    EXPECT_TRUE(near(at(img, 50, 10), {0, 255, 0, 255}, 1));
    kept->release();
}

}  // namespace

// Tinted quads take their colours from a block of their own after the packed positions; a frame
// with only opaque white sends no colours, and a sprite that moves shows where it went.
TEST_F(GlesBackendTest, TintedAndWhiteQuadsShowTheirColoursFrameAfterFrame) {
    Sprite* red = addSprite(solid(10, 10, {255, 0, 0, 255}), 10, 10);
    Sprite* tinted = addSprite(solid(10, 10, {255, 255, 255, 255}), 50, 10);
    tinted->setColor(Color3B(0, 0, 255));
    auto& stage = Stage::instance();
    stage.render();
    const Image first = screen();
    EXPECT_TRUE(near(at(first, 15, 15), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(near(at(first, 55, 15), {0, 0, 255, 255}, 1));

    red->setPosition(25, 10);
    stage.render();
    const Image moved = screen();
    EXPECT_TRUE(near(at(moved, 12, 15), {0, 0, 0, 0}, 0));
    EXPECT_TRUE(near(at(moved, 30, 15), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(near(at(moved, 55, 15), {0, 0, 255, 255}, 1));
    tinted->setColor(Color3B(255, 255, 255));
    stage.render();
    const Image white = screen();
    EXPECT_TRUE(near(at(white, 30, 15), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(near(at(white, 55, 15), {255, 255, 255, 255}, 1));
}

// Sprites of one texture draw in one batch whatever their colours: a tinted one joining white ones,
// or white ones joining a tinted one, brings the colour back into the whole draw.
TEST_F(GlesBackendTest, ATintedSpriteInABatchOfWhiteOnesKeepsItsTint) {
    Texture* t = solid(10, 10, {255, 255, 255, 255});
    for (int tintedAt : {1, 0}) {
        SCOPED_TRACE(tintedAt);
        scene->removeAllChildren();
        Sprite* sprites[3];
        for (int i = 0; i < 3; ++i) sprites[i] = addSprite(t, 10 + 20 * float(i), 10, i);
        sprites[tintedAt]->setColor(Color3B(255, 0, 0));
        EXPECT_EQ(Stage::instance().render().drawCalls, 1u);
        const Image img = screen();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(at(img, 15 + 20 * i, 15), i == tintedAt ? Rgba{255, 0, 0, 255} : Rgba{255, 255, 255, 255}, 1))
                << i;
    }
}

