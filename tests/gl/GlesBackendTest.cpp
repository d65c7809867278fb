// The GL ES 2 backend on a real context: blending, picture orientation, batching counts, custom
// fragment programs with uniform callbacks, and programs that fail to build.
#include "gl/GlFixture.h"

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
    // Uploaded once, the CPU copy is gone.
    EXPECT_NE(red->backendHandle(), 0u);
    EXPECT_TRUE(red->image().pixels.empty());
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
    // From the start: the stock program, the white texture and the two shared buffers.
    EXPECT_EQ(start.live(GpuObjectCounts::Programs), 1u);
    EXPECT_EQ(start.live(GpuObjectCounts::Buffers), 2u);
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
    EXPECT_EQ(made.live(GpuObjectCounts::Programs), 2u);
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

}  // namespace
