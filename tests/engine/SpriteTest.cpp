// Pictures: sprite sheets with trimmed and rotated frames, the texture purge, drawing order and
// colour, and the one log line each missing or broken file gives.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/Watchdog.h"
#include "support/FixtureFiles.h"
#include "support/StageFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SpriteTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        dir = std::string(GLIMMER_TEST_TMP) + "/sprite/" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        savedPaths = Files::instance().searchPaths();
        Files::instance().setSearchPaths({dir});
        scene = Scene::create();
        stage().runScene(scene);
    }
    void TearDown() override {
        Files::instance().setSearchPaths(savedPaths);
        StageFixture::TearDown();
    }
    void writeBytes(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    void writePng(const std::string& name, const Image& img) {
        std::vector<unsigned char> png;
        ASSERT_TRUE(encodePng(img, png, nullptr));
        writeBytes(name, std::string(png.begin(), png.end()));
    }
    // An atlas of 64 x 32 (red throughout unless given) and a sheet with a whole, a trimmed and a
    // rotated frame.
    void writeSheet(const Image* atlas = nullptr) {
        writePng("atlas.png", atlas ? *atlas : testing_support::solidImage(64, 32, Color4B(255, 0, 0, 255)));
        writeBytes("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>plain.png</key><dict>
      <key>frame</key><string>{{0,0},{16,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{16,8}</string>
    </dict>
    <key>trim.png</key><dict>
      <key>frame</key><string>{{16,0},{10,6}}</string>
      <key>offset</key><string>{2,-1}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{7,4},{10,6}}</string>
      <key>sourceSize</key><string>{20,12}</string>
    </dict>
    <key>rot.png</key><dict>
      <key>frame</key><string>{{32,0},{12,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{12,8}</string>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>atlas.png</string>
    <key>size</key><string>{64,32}</string>
  </dict>
</dict></plist>)");
    }
    // Renders without advancing the stage's time. The result refers to the backend's own record
    // and is not a copy, so take what you need from it before drawing again.
    const RecordedFrame& draw() {
        stage().render();
        return backend.lastFrame();
    }

    std::string dir;
    std::vector<std::string> savedPaths;
    Scene* scene = nullptr;
};

// Texture coordinates get the tighter tolerance because they run from 0 to 1: a whole texel of the
// 64-wide atlas is only about 0.016. The plain EXPECT checks let one call report several wrong
// values at once.
void expectVertex(const Vertex& v, float x, float y, float u, float vv) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.u, u, 1e-6f);
    EXPECT_NEAR(v.v, vv, 1e-6f);
}

TEST_F(SpriteTest, SheetFramesKeepSourceSizeAndMapTrimmedAndRotatedRegions) {
    writeSheet();
    // The return value is the number of frames added, one for each entry in the plist.
    EXPECT_EQ(stage().frames().addSheet("sheet.plist"), 3);
    EXPECT_TRUE(log.sink.lines.empty());

    Sprite* plain = Sprite::createWithFrame("plain.png");
    Sprite* trim = Sprite::createWithFrame("trim.png");
    Sprite* rot = Sprite::createWithFrame("rot.png");
    // The content size is that of the untrimmed, unturned source, so layout does not depend on how
    // the sheet was packed: trim.png reports 20 x 12 although the atlas holds only 10 x 6 of it.
    EXPECT_EQ(plain->contentSize(), Size(16, 8));
    EXPECT_EQ(trim->contentSize(), Size(20, 12));
    EXPECT_EQ(rot->contentSize(), Size(12, 8));
    EXPECT_EQ(trim->frameName(), "trim.png");
    EXPECT_EQ(trim->texture()->name(), "atlas.png");

    // With an identity transform the corners come out in the sprite's own space, whose origin is
    // the bottom left of the source.
    const Transform id;
    Quad q = plain->worldQuad(id);
    // Node y runs up and texture v runs down, so the bottom corners carry the larger v: 8 of 32
    // rows here, and 0 at the top.
    expectVertex(q.bl, 0, 0, 0, 8 / 32.f);
    expectVertex(q.br, 16, 0, 16 / 64.f, 8 / 32.f);
    expectVertex(q.tl, 0, 8, 0, 0);
    expectVertex(q.tr, 16, 8, 16 / 64.f, 0);

    // Trimmed: 10 x 6 at ((20 - 10) / 2 + 2, (12 - 6) / 2 - 1) = (7, 2) of the 20 x 12 source.
    q = trim->worldQuad(id);
    // The corners cover only the 10 x 6 that was packed, columns 16 to 26 and rows 0 to 6 of the
    // atlas. The trimmed margin is not drawn; it only shifts the quad to (7, 2).
    expectVertex(q.bl, 7, 2, 16 / 64.f, 6 / 32.f);
    expectVertex(q.tr, 17, 8, 26 / 64.f, 0);

    // Rotated: the 12 x 8 picture fills atlas (32, 0, 8, 12) turned clockwise, so its top-left
    // corner is the region's top-right and its bottom-left is the region's top-left.
    q = rot->worldQuad(id);
    // Going from left to right along the picture's top, u stays at 40 / 64 while v grows from 0 to
    // 12 / 32. The picture's width is read down the atlas.
    expectVertex(q.tl, 0, 8, 40 / 64.f, 0);
    expectVertex(q.tr, 12, 8, 40 / 64.f, 12 / 32.f);
    expectVertex(q.bl, 0, 0, 32 / 64.f, 0);
    expectVertex(q.br, 12, 0, 32 / 64.f, 12 / 32.f);

    // Placed on the stage: the sprite's anchor (centre of the source) lands on its position.
    trim->setPosition(100, 200);
    scene->addChild(trim);
    const RecordedFrame& f = draw();
    ASSERT_EQ(f.quads.size(), 1u);
    // Half of the full source, 10 and 6, is taken off the position and the trimmed part's place, 7
    // and 2, is added, giving (97, 196). Centring on the trimmed part instead would give (95,
    // 197).
    expectVertex(f.quads[0].quad.bl, 100 - 10 + 7, 200 - 6 + 2, 16 / 64.f, 6 / 32.f);
    EXPECT_EQ(f.quads[0].textureName, "atlas.png");
}

TEST_F(SpriteTest, SwappingFramesAndTexturesUpdatesTheSprite) {
    writeSheet();
    writePng("whole.png", testing_support::solidImage(5, 7, Color4B(0, 0, 255, 255)));
    stage().frames().addSheet("sheet.plist");
    Sprite* s = Sprite::createWithFrame("plain.png");
    s->setFrame("trim.png");
    EXPECT_EQ(s->contentSize(), Size(20, 12));
    s->setFrame("no-such-frame.png");  // keeps the picture, logs once
    s->setFrame("no-such-frame.png");
    EXPECT_EQ(s->frameName(), "trim.png");
    EXPECT_EQ(log.sink.count("no-such-frame.png"), 1u);
    s->worldQuad(Transform());  // placed once: the swap below must place it afresh
    s->setTexture("whole.png");
    EXPECT_EQ(s->contentSize(), Size(5, 7));
    EXPECT_EQ(s->textureFile(), "whole.png");
    EXPECT_EQ(s->frameName(), "");
    // A small file picture sits on a shared page: its corner maps to its place there.
    Quad q = s->worldQuad(Transform());
    Texture* page = s->texture()->pixelSource();
    const Vec2 at = s->texture()->originInSource();
    expectVertex(q.tr, 5, 7, (at.x + 5) / page->width(), at.y / page->height());
}

TEST_F(SpriteTest, VertexColourIsPremultipliedByDisplayedOpacity) {
    writePng("a.png", testing_support::solidImage(4, 4, Color4B(255, 255, 255, 255)));
    Node* parent = Node::create();
    // Without this flag the parent's 128 would stop at the parent and the child would be drawn at
    // full opacity.
    parent->setCascadeOpacity(true);
    parent->setOpacity(128);
    Sprite* s = Sprite::create("a.png");
    s->setColor(Color3B(200, 100, 50));
    scene->addChild(parent);
    parent->addChild(s);
    const RecordedFrame& f = draw();
    ASSERT_EQ(f.quads.size(), 1u);
    // Each channel is scaled by 128 / 255: 200 gives 100.4, 100 gives 50.2 and 50 gives 25.1,
    // stored as 100, 50 and 25. Alpha holds the displayed opacity itself.
    EXPECT_EQ(f.quads[0].quad.tl.color, Color4B(100, 50, 25, 128));
}

TEST_F(SpriteTest, DrawingOrderFollowsZAroundTheParent) {
    writePng("a.png", testing_support::solidImage(4, 4, Color4B(255, 255, 255, 255)));
    Sprite* p = Sprite::create("a.png");
    scene->addChild(p, 0, std::string("parent"));
    const char* names[] = {"above1", "below", "above0", "hidden"};
    // The children are added out of order on purpose. A negative z goes before the parent, zero
    // and above after it, so above1 is drawn last although it was added first.
    const int zs[] = {1, -1, 0, 0};
    for (int i = 0; i < 4; ++i) p->addChild(Sprite::create("a.png"), zs[i], std::string(names[i]));
    p->childByName("hidden")->setVisible(false);
    draw();
    EXPECT_EQ(backend.drawnNames(), (std::vector<std::string>{"below", "parent", "above0", "above1"}));
}

TEST_F(SpriteTest, PurgeKeepsTexturesOfPicturesOnScreen) {
    writeSheet();
    writePng("shown.png", testing_support::solidImage(4, 4, Color4B(0, 255, 0, 255)));
    writePng("unused.png", testing_support::solidImage(4, 4, Color4B(0, 0, 255, 255)));
    TextureCache& cache = stage().textures();
    stage().frames().addSheet("sheet.plist");
    Sprite* shown = Sprite::create("shown.png");
    scene->addChild(shown);
    cache.add("unused.png");
    frames(1);  // drain the pool: only real owners hold references now
    // The three are the atlas, shown.png and unused.png.
    EXPECT_EQ(cache.count(), 3u);

    // Drops the textures that nobody but the cache holds. The atlas survives although no sprite
    // shows it yet, because the loaded sheet frames refer to it; that leaves two.
    cache.removeUnused();
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.find("unused.png"), nullptr);
    EXPECT_EQ(cache.find("shown.png"), shown->texture());

    // The sprite on stage keeps this texture alive until the last check. That makes comparing
    // addresses there sound, because a new texture can't be given the memory of one that still
    // exists.
    Texture* before = shown->texture();
    // Unlike removeUnused, this empties the cache whoever still uses the textures. The owners'
    // references stay good, so the pictures go on drawing.
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
    // Frames loaded before the purge still draw from their own atlas reference.
    Sprite* fromSheet = Sprite::createWithFrame("rot.png");
    scene->addChild(fromSheet);
    frames(1);
    const RecordedFrame& f = draw();
    ASSERT_EQ(f.quads.size(), 2u);
    EXPECT_EQ(f.quads[0].textureName, "shown.png");
    EXPECT_EQ(f.quads[1].textureName, "atlas.png");
    EXPECT_TRUE(shown->texture()->valid());
    // The next load makes a new texture rather than handing out the purged one.
    EXPECT_NE(cache.add("shown.png"), before);
}

// A 20 x 10 picture whose only visible texels are the block (6..9, 2..4), rows from the top.
Image marginedPicture() {
    // Starts from fully clear black, so each texel the loop leaves alone counts as margin.
    Image img = testing_support::solidImage(20, 10, Color4B(0, 0, 0, 0));
    for (int y = 2; y <= 4; ++y)
        for (int x = 6; x <= 9; ++x) {
            // Rows are stored from the top with four bytes a texel, and 20 is the picture's width.
            // Texel (6, 2) starts at byte (2 * 20 + 6) * 4 = 184.
            uint8_t* p = &img.pixels[(size_t(y) * 20 + x) * 4];
            // Red and alpha are set, which makes the block opaque red.
            p[0] = p[3] = 255;
        }
    return img;
}

TEST_F(SpriteTest, FilePicturesDrawOnlyTheirVisiblePartWhereItLiesInTheWhole) {
    writePng("margins.png", marginedPicture());
    writePng("clear.png", testing_support::solidImage(8, 8, Color4B(0, 0, 0, 0)));
    Sprite* s = Sprite::create("margins.png");
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(100, 50);
    scene->addChild(s);
    // Size, box and conversions are the whole picture's.
    EXPECT_EQ(s->contentSize(), Size(20, 10));
    EXPECT_EQ(s->boundingBox(), Rect(100, 50, 20, 10));
    EXPECT_EQ(s->texture()->drawnRect(), Rect(5, 1, 6, 5));  // the block and one texel around it

    // The quad spans texels 5..10 and rows 1..5 from the top: node x 5..11, node y 10-6..10-1.
    Quad q = s->worldQuad(s->parent()->worldTransform() * s->localTransform());
    EXPECT_FLOAT_EQ(q.bl.x, 105);
    EXPECT_FLOAT_EQ(q.bl.y, 54);
    EXPECT_FLOAT_EQ(q.tr.x, 111);
    EXPECT_FLOAT_EQ(q.tr.y, 59);
    Texture* page = s->texture()->pixelSource();
    const Vec2 at = s->texture()->originInSource();
    EXPECT_FLOAT_EQ(q.tl.u, (at.x + 5) / page->width());
    EXPECT_FLOAT_EQ(q.tl.v, (at.y + 1) / page->height());
    EXPECT_FLOAT_EQ(q.br.u, (at.x + 11) / page->width());
    EXPECT_FLOAT_EQ(q.br.v, (at.y + 6) / page->height());

    struct Case {
        const char* why;
        BlendFunc blend;
        bool ownProgram;
        float width;  // of the drawn quad
    };
    const Case cases[] = {
        {"additive skips the margin too", BlendFunc::ADDITIVE, false, 6},
        {"a multiplying blend changes pixels under clear texels", BlendFunc{0x306, 0}, false, 20},
        {"a program that does not vouch for clear texels draws them", BlendFunc::PREMULTIPLIED, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        s->setBlendFunc(c.blend);
        s->setProgramState(c.ownProgram ? ProgramState::create(Program::create("own", Program::stockVertexSource(),
                                                                                Program::stockFragmentSource()))
                                        : nullptr);
        const RecordedFrame& f = draw();
        ASSERT_EQ(f.quads.size(), 1u);
        EXPECT_FLOAT_EQ(f.quads[0].quad.br.x - f.quads[0].quad.bl.x, c.width);
    }
    // The sprite keeps what it worked out from its program, yet the program may vouch for clear
    // texels, or stop, after the sprite has drawn with it.
    for (bool vouches : {true, false}) {
        SCOPED_TRACE(vouches ? "the program now vouches" : "the program no longer vouches");
        s->programState()->program()->setClearStaysClear(vouches);
        const RecordedFrame& f = draw();
        ASSERT_EQ(f.quads.size(), 1u);
        EXPECT_FLOAT_EQ(f.quads[0].quad.br.x - f.quads[0].quad.bl.x, vouches ? 6 : 20);
    }

    // Nothing visible: nothing drawn, the node keeps its size.
    scene->removeAllChildren();
    Sprite* clear = Sprite::create("clear.png");
    scene->addChild(clear);
    EXPECT_EQ(clear->contentSize(), Size(8, 8));
    EXPECT_TRUE(draw().quads.empty());
}

// A 40 x 256 figure, rows from the top: a neck of columns 18..21 over rows 0..127 and shoulders
// of columns 2..37 below. Its visible rectangle is nearly a third clear. `noisy` gives every
// visible texel a colour of its own, so the file is too large to decode at once.
Image figurePicture(int height = 256, bool noisy = false) {
    Image img = testing_support::solidImage(40, height, Color4B(0, 0, 0, 0));
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = y < height / 2 ? 18 : 2; x <= (y < height / 2 ? 21 : 37); ++x) {
            uint8_t* p = &img.pixels[(size_t(y) * 40 + x) * 4];
            p[1] = p[3] = 255;
            if (noisy) {
                seed = seed * 1664525u + 1013904223u;
                p[0] = uint8_t(seed >> 24);
                p[2] = uint8_t(seed >> 16);
            }
        }
    return img;
}

// Opaque columns [0, right) on each of the rows [from, to) of `img`.
void fillRows(Image& img, int from, int to, int right) {
    for (int y = from; y < to; ++y)
        for (int x = 0; x < right; ++x) {
            uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            p[2] = p[3] = 255;
        }
}

TEST_F(SpriteTest, ATallSparsePictureDrawsAsStackedBandsOverWhatItShows) {
    writePng("figure.png", figurePicture());
    writePng("short.png", figurePicture(100));
    writePng("block.png", testing_support::solidImage(40, 256, Color4B(0, 0, 255, 255)));
    Sprite* s = Sprite::create("figure.png");
    Texture* t = s->texture();
    EXPECT_EQ(t->drawnRect(), Rect(1, 0, 38, 256));
    // Rows 96..127 are read by samples that also read row 128, so the wide band starts there.
    ASSERT_EQ(t->drawnBands(), (std::vector<Rect>{Rect(17, 0, 6, 96), Rect(1, 96, 38, 160)}));
    // One rectangle is as good: a short picture, and one with no clear space.
    EXPECT_TRUE(Sprite::create("short.png")->texture()->drawnBands().empty());
    EXPECT_TRUE(Sprite::create("block.png")->texture()->drawnBands().empty());

    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(100, 50);
    s->setScale(1.25f);
    scene->addChild(s);
    const RecordedFrame& f = draw();
    ASSERT_EQ(f.quads.size(), 2u);
    const Quad& neck = f.quads[0].quad;
    const Quad& shoulders = f.quads[1].quad;
    // Node rows run up: the neck band is node y 160..256, the shoulders 0..160, both scaled.
    EXPECT_FLOAT_EQ(neck.bl.x, 100 + 17 * 1.25f);
    EXPECT_FLOAT_EQ(neck.br.x, 100 + 23 * 1.25f);
    EXPECT_FLOAT_EQ(neck.tl.y, 50 + 256 * 1.25f);
    EXPECT_FLOAT_EQ(shoulders.bl.x, 100 + 1 * 1.25f);
    EXPECT_FLOAT_EQ(shoulders.br.x, 100 + 39 * 1.25f);
    EXPECT_FLOAT_EQ(shoulders.bl.y, 50);
    // The shared edge is the same number in both, so no pixel is drawn twice or left out.
    EXPECT_EQ(neck.bl.y, shoulders.tl.y);
    EXPECT_EQ(neck.br.y, shoulders.tr.y);
    EXPECT_FLOAT_EQ(neck.bl.y, 50 + 160 * 1.25f);
    Texture* page = t->pixelSource();
    const Vec2 at = t->originInSource();
    EXPECT_FLOAT_EQ(neck.bl.v, (at.y + 96) / page->height());
    EXPECT_FLOAT_EQ(shoulders.tl.v, (at.y + 96) / page->height());
    EXPECT_FLOAT_EQ(shoulders.br.u, (at.x + 39) / page->width());

    // Where the bands do not apply, the picture keeps its one quad over its visible rectangle.
    struct Case {
        const char* why;
        std::function<void()> set;
        float width;  // of the drawn quad's bottom edge, unscaled
    };
    const Case cases[] = {
        {"turned", [&] { s->setRotation(30); }, 38},
        {"a blend that changes pixels under clear texels", [&] { s->setBlendFunc(BlendFunc{0x306, 0}); }, 40},
        {"a part of the picture", [&] { s->setTextureRect(Rect(0, 0, 40, 200)); }, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        s->setRotation(0);
        s->setBlendFunc(BlendFunc::PREMULTIPLIED);
        s->setTexture("figure.png");
        c.set();
        const RecordedFrame& one = draw();
        ASSERT_EQ(one.quads.size(), 1u);
        const Quad& q = one.quads[0].quad;
        EXPECT_NEAR(std::hypot(q.br.x - q.bl.x, q.br.y - q.bl.y), c.width * 1.25f, 1e-3f);
    }
}

// A picture decoded on a loader thread comes with the same bands as one decoded at once.
// A sprite first drawn while its picture is still decoding draws it as decoded: the bands and
// the visible rectangle the header alone could not tell.
TEST_F(SpriteTest, APictureDecodedAsideKeepsItsBands) {
    writePng("noisy.png", figurePicture(256, true));
    ASSERT_GE(fs::file_size(dir + "/noisy.png"), 4096u) << "files under 4 KiB decode at once, not aside";
    Sprite* s = Sprite::create("noisy.png");
    s->setAnchorPoint(Vec2(0, 0));
    scene->addChild(s);
    const RecordedFrame& f = draw();
    ASSERT_EQ(f.quads.size(), 2u);
    EXPECT_FLOAT_EQ(f.quads[0].quad.bl.x, 17);
    EXPECT_FLOAT_EQ(f.quads[1].quad.br.x, 39);
    Texture* t = s->texture();
    EXPECT_EQ(t->drawnRect(), Rect(1, 0, 38, 256));
    EXPECT_EQ(t->drawnBands(), (std::vector<Rect>{Rect(17, 0, 6, 96), Rect(1, 96, 38, 160)}));
}

// Bands of equal width on either side of a clear band stay apart: one band over both would draw
// the clear rows too.
TEST_F(SpriteTest, BandsDoNotJoinAcrossAClearBand) {
    // Rows from the top: narrow 0..94, clear 95..128 (so samples in rows 96..127 read nothing),
    // narrow 129..191, wide 192..255.
    Image img = testing_support::solidImage(64, 256, Color4B(0, 0, 0, 0));
    fillRows(img, 0, 95, 8);
    fillRows(img, 129, 192, 8);
    fillRows(img, 192, 256, 64);
    writePng("gap.png", img);
    EXPECT_EQ(Sprite::create("gap.png")->texture()->drawnBands(),
              (std::vector<Rect>{Rect(0, 0, 9, 96), Rect(0, 128, 9, 32), Rect(0, 160, 64, 96)}));
}

// A frame packed turned is drawn whole, however much of its atlas is clear: the atlas's visible
// rectangle is in atlas rows and columns, which a turned frame's quad does not run along.
TEST_F(SpriteTest, ARotatedFrameIsDrawnWholeFromAMostlyClearAtlas) {
    Image atlas = testing_support::solidImage(64, 32, Color4B(0, 0, 0, 0));
    for (int y = 0; y < 12; ++y)
        for (int x = 32; x < 40; ++x) {
            uint8_t* p = &atlas.pixels[(size_t(y) * 64 + size_t(x)) * 4];
            p[0] = p[3] = 255;
        }
    writeSheet(&atlas);
    ASSERT_EQ(stage().frames().addSheet("sheet.plist"), 3);
    Sprite* rot = Sprite::createWithFrame("rot.png");
    ASSERT_EQ(rot->texture()->drawnRect(), Rect(31, 0, 10, 13));
    const Quad q = rot->worldQuad(Transform());
    expectVertex(q.tl, 0, 8, 40 / 64.f, 0);
    expectVertex(q.tr, 12, 8, 40 / 64.f, 12 / 32.f);
    expectVertex(q.bl, 0, 0, 32 / 64.f, 0);
    expectVertex(q.br, 12, 0, 32 / 64.f, 12 / 32.f);
}

TEST_F(SpriteTest, AnOpaquePictureOverTheWholeWindowDropsWhatItHides) {
    testing_support::writePicture(dir + "/cover.jpg", 768, 1024, Color4B(10, 20, 30, 255), true);
    Image almost = testing_support::solidImage(768, 1024, Color4B(10, 20, 30, 255));
    // Byte 3 is the alpha of the first texel. A single 254 among 768 x 1024 texels must be enough
    // to lose the picture its standing as opaque.
    almost.pixels[3] = 254;  // one texel lets a little of what lies under it through
    writePng("almost.png", almost);
    writePng("small.png", testing_support::solidImage(4, 4, Color4B(255, 0, 0, 255)));
    struct Case {
        const char* why;
        const char* file;
        uint8_t opacity;
        BlendFunc blend;
        bool ownProgram;
        float rotation, x;  // x of the cover's centre: 384 covers the window
        bool hides;
    };
    // The first two rows hide what is under them. Each later row departs from the first in one
    // respect, so a failure points at one condition. In the last, the centre at 383 puts the cover
    // over -1 to 767, leaving the window's final column open.
    const Case cases[] = {
        {"an opaque picture at full opacity", "cover.jpg", 255, BlendFunc::PREMULTIPLIED, false, 0, 384, true},
        {"straight alpha replaces the pixel as well", "cover.jpg", 255, BlendFunc::STRAIGHT, false, 0, 384, true},
        {"a picture with one translucent texel", "almost.png", 255, BlendFunc::PREMULTIPLIED, false, 0, 384, false},
        {"drawn less than opaque", "cover.jpg", 254, BlendFunc::PREMULTIPLIED, false, 0, 384, false},
        {"an adding blend", "cover.jpg", 255, BlendFunc::ADDITIVE, false, 0, 384, false},
        {"a program of its own", "cover.jpg", 255, BlendFunc::PREMULTIPLIED, true, 0, 384, false},
        {"turned a little", "cover.jpg", 255, BlendFunc::PREMULTIPLIED, false, 1, 384, false},
        {"one pixel short of the right edge", "cover.jpg", 255, BlendFunc::PREMULTIPLIED, false, 0, 383, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        scene->removeAllChildren();
        // Added before the cover and therefore drawn under it. This is the quad that may
        // disappear.
        scene->addChild(Sprite::create("small.png"));
        Sprite* cover = Sprite::create(c.file);
        cover->setPosition(c.x, 512);
        cover->setOpacity(c.opacity);
        cover->setBlendFunc(c.blend);
        cover->setRotation(c.rotation);
        if (c.ownProgram)
            cover->setProgramState(
                ProgramState::create(Program::create("own", Program::stockVertexSource(), Program::stockFragmentSource())));
        scene->addChild(cover);
        // The same picture again, on top of the cover. It must always be drawn, which shows that
        // only earlier quads are dropped.
        Sprite* above = Sprite::create("small.png");
        scene->addChild(above);
        const RecordedFrame& f = draw();
        std::vector<std::string> drawn;
        for (const RecordedQuad& q : f.quads) drawn.push_back(q.textureName);
        // The cover itself stays in both lists; hiding removes just the first small.png.
        const std::vector<std::string> expected =
            c.hides ? std::vector<std::string>{c.file, "small.png"} : std::vector<std::string>{"small.png", c.file, "small.png"};
        EXPECT_EQ(drawn, expected);
    }

    // Off screen the cover hides nothing: a render target keeps all of it.
    scene->removeAllChildren();
    Sprite* under = Sprite::create("small.png");
    Sprite* cover = Sprite::create("cover.jpg");
    cover->setPosition(384, 512);
    // This group is never added to the scene, so its quads can reach only the render target. The
    // two sprites are ones that would lose the lower quad in the window.
    Node* both = Node::create();
    both->addChild(under);
    both->addChild(cover);
    RefPtr<RenderTarget> target(RenderTarget::create(768, 1024));
    // The visit has to lie between begin and end. The recorded drawing is carried out by the
    // draw() below, after which the offscreen frame can be read.
    target->begin();
    target->visit(both);
    target->end();
    draw();
    EXPECT_EQ(backend.lastOffscreenFrame().quads.size(), 2u);
}

TEST_F(SpriteTest, ASpriteAtOpacityZeroDrawsNothingWhereItsBlendWouldShowNothing) {
    writePng("small.png", testing_support::solidImage(4, 4, Color4B(255, 0, 0, 255)));
    Node* parent = Node::create();
    parent->setCascadeOpacity(true);
    scene->addChild(parent);
    Sprite* s = Sprite::create("small.png");
    parent->addChild(s);
    // The two opacities are multiplied through the cascading parent, so a zero in either makes the
    // sprite clear. The last field is the number of quads expected.
    struct Case {
        const char* why;
        uint8_t own, parents;
        BlendFunc blend;
        bool ownProgram;
        size_t quads;
    };
    // The limit is exactly zero: opacity 1 still gives a quad. At zero the quad may be skipped
    // only if the blend leaves the pixel under it alone and the stock program is used.
    const Case cases[] = {
        {"clear itself", 0, 255, BlendFunc::PREMULTIPLIED, false, 0},
        {"clear through its parent", 255, 0, BlendFunc::ADDITIVE, false, 0},
        {"barely there", 1, 255, BlendFunc::PREMULTIPLIED, false, 1},
        {"a multiplying blend darkens under clear fragments", 0, 255, BlendFunc{0x306, 0}, false, 1},
        {"a program of its own may draw more than its colour", 0, 255, BlendFunc::PREMULTIPLIED, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // One sprite serves all rows, so its opacity, its parent's, the blend and the program are
        // set anew each time.
        s->setOpacity(c.own);
        parent->setOpacity(c.parents);
        s->setBlendFunc(c.blend);
        s->setProgramState(c.ownProgram ? ProgramState::create(Program::create("own", Program::stockVertexSource(),
                                                                                Program::stockFragmentSource()))
                                        : nullptr);
        EXPECT_EQ(draw().quads.size(), c.quads);
    }
}

TEST_F(SpriteTest, SmallFilePicturesShareAPageUnderTheirOwnNamesAndThePurgeFreesIt) {
    writePng("a.png", testing_support::solidImage(4, 4, Color4B(255, 0, 0, 255)));
    writePng("b.png", testing_support::solidImage(6, 3, Color4B(0, 255, 0, 255)));
    // One texel wider than the largest side allowed on a shared page, so this is the smallest size
    // that must stay on its own.
    writePng("big.png", testing_support::solidImage(TextureCache::kMaxPagedSide + 1, 2, Color4B(0, 0, 255, 255)));
    TextureCache& cache = stage().textures();
    Sprite* a = Sprite::create("a.png");
    Sprite* b = Sprite::create("b.png");
    Sprite* big = Sprite::create("big.png");
    for (Sprite* s : {a, b, big}) scene->addChild(s);
    // Sharing a page does not merge the pictures: each file keeps a Texture with its own size and
    // name, and only the pixel source is common to both.
    EXPECT_NE(a->texture(), b->texture());
    EXPECT_EQ(a->texture()->pixelSource(), b->texture()->pixelSource());
    EXPECT_EQ(b->texture()->size(), Size(6, 3));
    // A texture that holds its own pixels is its own source, so callers can use pixelSource()
    // without asking which kind they have.
    EXPECT_EQ(big->texture()->pixelSource(), big->texture());
    // One page: a and b draw in one call; the big picture in its own.
    const RecordedFrame& f = draw();
    EXPECT_EQ(f.drawCalls, 2u);
    ASSERT_EQ(f.quads.size(), 3u);
    EXPECT_EQ(f.quads[1].textureName, "b.png");

    // The page's pixels: each picture with a copied edge around it, so filtering sees its own edge.
    const Image& pixels = a->texture()->pixelSource()->image();
    const Vec2 at = b->texture()->originInSource();
    // b.png fills columns 0 to 5 and rows 0 to 2. Offsets -1, 6 and row 3 fall on the copied edge
    // and must be opaque green, corners included; column 7 and row 4 lie just beyond it and must
    // not be.
    for (int dy : {-1, 0, 3, 4})
        for (int dx : {-1, 0, 6, 7}) {
            const uint8_t* p = &pixels.pixels[(size_t(at.y + dy) * pixels.width + size_t(at.x + dx)) * 4];
            EXPECT_EQ(p[1] == 255 && p[3] == 255, dy <= 3 && dx <= 6) << dx << "," << dy;
        }

    // The purge drops the cache's hold on the page too: once the sprites go, the page goes.
    RefPtr<Texture> page(a->texture()->pixelSource());
    cache.removeAll();
    scene->removeAllChildren();
    // Drains the autorelease pool, whose pending references would otherwise still be counted. The
    // sprites may be gone from here on, so their pointers must not be used again.
    frames(1);
    EXPECT_EQ(page->referenceCount(), 1u);
}

// Noise does not compress, so this file is large enough to decode on a loader thread.
Image noisePicture(int side) {
    Image img = testing_support::solidImage(side, side, Color4B(0, 0, 0, 255));
    // A fixed seed gives the same picture in each run, and so the same file size.
    uint32_t seed = 99;
    // The unsigned product wraps, which is well defined. The top byte is used because the low bits
    // of such a generator repeat quickly. Every fourth byte is alpha and keeps its 255, so the
    // picture stays opaque.
    for (size_t i = 0; i < img.pixels.size(); ++i)
        if (i % 4 != 3) img.pixels[i] = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    return img;
}

TEST_F(SpriteTest, LargerFilesDecodeAsideWithTheirSizeKnownAtOnceAndTheirPixelsWhenDrawn) {
    testing_support::Watchdog watchdog{"a decode on a loader thread"};  // drawing waits for it
    const Image noise = noisePicture(300);  // beyond the pages, so the texture keeps its own pixels
    writePng("noise.png", noise);
    std::vector<unsigned char> png;
    ASSERT_TRUE(encodePng(noisePicture(200), png, nullptr));  // small enough for a shared page
    // Guards the test's premise that the noise is still a large file once encoded. The broken file
    // below is given the same length.
    ASSERT_GT(png.size(), 20000u);
    // A sound header over data that is not: the size is known, the failure only when decoded.
    std::string broken(png.begin(), png.begin() + 200);
    broken.append(png.size() - 200, '\x55');
    writeBytes("broken.png", broken);

    Sprite* s = Sprite::create("noise.png");
    Sprite* bad = Sprite::create("broken.png");
    // Both sizes are available before any pixels are needed, so layout can go on. The broken file
    // looks sound at this point and must not have logged anything.
    EXPECT_EQ(s->contentSize(), Size(300, 300));
    EXPECT_EQ(bad->contentSize(), Size(200, 200));
    EXPECT_TRUE(log.sink.lines.empty());
    scene->addChild(s);
    scene->addChild(bad);
    const RecordedFrame& f = draw();
    // Drawing needs the pixels, so this is where the decoding is settled: the good picture gives
    // its quad and the broken one none.
    ASSERT_EQ(f.quads.size(), 1u);
    EXPECT_EQ(f.quads[0].textureName, "noise.png");
    EXPECT_EQ(s->texture()->image().pixels, noise.pixels);  // opaque: premultiplied changes nothing
    EXPECT_FALSE(bad->texture()->valid());
    EXPECT_EQ(log.sink.count("broken.png"), 1u);
    draw();
    // The failure is remembered, so later frames neither try again nor add a line.
    EXPECT_EQ(log.sink.count("broken.png"), 1u);
}

TEST_F(SpriteTest, MissingOrCorruptPicturesLogOnceAndDrawNothing) {
    std::vector<unsigned char> png;
    ASSERT_TRUE(encodePng(testing_support::solidImage(8, 8, Color4B(1, 2, 3, 255)), png, nullptr));
    // Half of a real file: the signature and header are good, and the data ends too early.
    writeBytes("truncated.png", std::string(png.begin(), png.begin() + long(png.size() / 2)));
    // The length 30 is the 8 signature bytes and 22 of text. The file passes for a PNG by its
    // first bytes and fails at what follows, unlike text.png, which has no signature at all.
    writeBytes("garbage.png", std::string("\x89PNG\r\n\x1a\n this is not a picture", 30));
    writeBytes("text.png", "hello");
    for (const char* file : {"missing.png", "truncated.png", "garbage.png", "text.png"}) {
        SCOPED_TRACE(file);
        log.sink.lines.clear();
        Sprite* a = Sprite::create(file);
        Sprite* b = Sprite::create(file);
        stage().textures().removeAll();  // a later load tries again, but stays quiet
        Sprite* c = Sprite::create(file);
        // A failed load still gives a sprite, so callers need no null check. It has size zero and
        // an invalid texture.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->contentSize(), Size());
        EXPECT_FALSE(c->texture()->valid());
        // The total is checked as well as the count for this name, so a second line that does not
        // mention the file would also fail.
        EXPECT_EQ(log.sink.lines.size(), 1u);
        EXPECT_EQ(log.sink.count(file), 1u);
        scene->addChild(a);
        scene->addChild(b);
        EXPECT_TRUE(draw().quads.empty());
        scene->removeAllChildren();
    }
}

TEST_F(SpriteTest, ASheetKeepsItsGoodFramesAndNamesItselfOnceForTheBadOnes) {
    writePng("atlas.png", testing_support::solidImage(64, 32, Color4B(255, 0, 0, 255)));
    // Builds one frame entry as plist text. The rectangle, offset and source size are passed as
    // raw strings so that malformed numbers can be written too.
    auto frame = [](const std::string& name, const std::string& rect, const std::string& offset,
                    const std::string& source, bool rotated = false) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + source +
               "</string></dict>";
    };
    // Seven of the nine entries are bad. 1e39 is beyond the range of a float, and outside.png ends
    // at column 60 + 16 = 76 of 64. The turned pair shows that bounds are checked on the swapped
    // size: 40 x 20 becomes 40 rows high in an atlas of 32 and fails, while 8 x 40 becomes 40 x 8,
    // ends at column 56 and fits.
    writeBytes("mixed.plist",
               "<plist><dict><key>frames</key><dict>" + frame("good.png", "{{0,0},{16,8}}", "{0,0}", "{16,8}") +
                   frame("negative.png", "{{0,0},{-16,8}}", "{0,0}", "{16,8}") +
                   frame("nan-origin.png", "{{nan,0},{16,8}}", "{0,0}", "{16,8}") +
                   frame("nan-offset.png", "{{0,0},{16,8}}", "{nan,0}", "{16,8}") +
                   frame("infinite-source.png", "{{0,0},{16,8}}", "{0,0}", "{inf,1e39}") +
                   frame("outside.png", "{{60,0},{16,8}}", "{0,0}", "{16,8}") +
                   frame("turned-outside.png", "{{0,0},{40,20}}", "{0,0}", "{40,20}", true) +
                   "<key>not-a-dict.png</key><string>x</string>" +
                   frame("also-good.png", "{{16,0},{8,40}}", "{0,0}", "{8,40}", true) +
                   "</dict><key>metadata</key><dict><key>textureFileName</key><string>atlas.png</string>"
                   "</dict></dict></plist>");
    EXPECT_EQ(stage().frames().addSheet("mixed.plist"), 2);
    EXPECT_EQ(stage().frames().count(), 2u);
    EXPECT_TRUE(stage().frames().has("good.png"));
    EXPECT_TRUE(stage().frames().has("also-good.png"));
    // Seven bad frames share one line that gives their number, so a badly damaged sheet can't
    // flood the log.
    EXPECT_EQ(log.sink.lines.size(), 1u);
    EXPECT_EQ(log.sink.count("mixed.plist"), 1u);
    EXPECT_TRUE(log.sink.contains("7 bad frames left out, 2 kept"));
    Sprite* s = Sprite::createWithFrame("good.png");
    scene->addChild(s);
    EXPECT_EQ(draw().quads.size(), 1u);
}

TEST_F(SpriteTest, ASheetWithTwoFrameListsUsesTheFirstAndNamesItselfOnce) {
    writePng("atlas.png", testing_support::solidImage(64, 32, Color4B(255, 0, 0, 255)));
    // This local name hides the fixture's frames() inside the test. The entries carry only a
    // rectangle, so the sheet also relies on offset, rotation and source size being optional.
    auto frames = [](const std::string& name) {
        return "<key>frames</key><dict><key>" + name +
               "</key><dict><key>frame</key><string>{{0,0},{16,8}}</string></dict></dict>";
    };
    writeBytes("twice.plist", "<plist><dict>" + frames("first.png") + frames("second.png") +
                                  "<key>metadata</key><dict><key>textureFileName</key><string>atlas.png</string>"
                                  "</dict></dict></plist>");
    // The sheet is loaded twice to show that its complaint is not repeated.
    for (int i = 0; i < 2; ++i) stage().frames().addSheet("twice.plist");
    EXPECT_TRUE(stage().frames().has("first.png"));
    EXPECT_FALSE(stage().frames().has("second.png"));
    EXPECT_EQ(log.sink.lines.size(), 1u);
    EXPECT_TRUE(log.sink.contains("twice.plist' is malformed: 2 frames dictionaries"))
        << ::testing::PrintToString(log.sink.lines);
}

TEST_F(SpriteTest, TextureRectCutsTrimmedAndRotatedFramesWithoutStretching) {
    writeSheet();
    ASSERT_EQ(stage().frames().addSheet("sheet.plist"), 3);
    const Transform id;

    // The left 12 of the 20 x 12 trimmed source: 5 of the trimmed 10 columns remain, in place.
    Sprite* trim = Sprite::createWithFrame("trim.png");
    // The rectangle is in the coordinates of the untrimmed source. The visible columns there are 7
    // to 17, so a cut at 12 leaves 7 to 12, which are columns 16 to 21 of the atlas.
    trim->setTextureRect(Rect(0, 0, 12, 12));
    EXPECT_EQ(trim->contentSize(), Size(12, 12));
    Quad q = trim->worldQuad(id);
    expectVertex(q.bl, 7, 2, 16 / 64.f, 6 / 32.f);
    expectVertex(q.tr, 12, 8, 21 / 64.f, 0);

    // Halves of the rotated 12 x 8 picture: its columns run down the atlas region (32, 0, 8, 12).
    Sprite* rot = Sprite::createWithFrame("rot.png");
    // The right half of the picture is columns 6 to 12. Turned, these are rows 6 to 12 of the
    // atlas region, so v changes and u keeps the full 32 to 40.
    rot->setTextureRect(Rect(6, 0, 6, 8));
    EXPECT_EQ(rot->contentSize(), Size(6, 8));
    q = rot->worldQuad(id);
    expectVertex(q.tl, 0, 8, 40 / 64.f, 6 / 32.f);
    expectVertex(q.br, 6, 0, 32 / 64.f, 12 / 32.f);
    rot->setTextureRect(Rect(0, 0, 6, 8));  // cut from the whole picture again, not from the half
    q = rot->worldQuad(id);
    expectVertex(q.tl, 0, 8, 40 / 64.f, 0);
    expectVertex(q.br, 6, 0, 32 / 64.f, 6 / 32.f);

    // An empty rectangle draws nothing.
    rot->setTextureRect(Rect(0, 0, 0, 8));
    q = rot->worldQuad(id);
    // The whole quad collapses to zero: the top right is at y 0 although the rectangle is 8 high.
    expectVertex(q.tr, 0, 0, 0, 0);
}

TEST_F(SpriteTest, AnAtlasNameLeavingTheSheetsFolderIsNeverRead) {
    // A good atlas right beside the folder the sheets are read from.
    fs::create_directories(dir + "/pack");
    // The picture really exists and would load, so only the check of the name can keep it out.
    // With a missing file the test would pass for the wrong reason.
    writePng("outside.png", testing_support::solidImage(64, 32, Color4B(255, 0, 0, 255)));
    Files::instance().setSearchPaths({dir + "/pack"});
    int sheet = 0;
    // Three ways out: a plain step up, a step down followed by two up, which ends in the same
    // place, and an absolute path.
    for (const std::string& name : {std::string("../outside.png"), std::string("sub/../../outside.png"), dir + "/outside.png"}) {
        SCOPED_TRACE(name);
        // A sheet of its own each time: a bad file is named once per run.
        const std::string file = "escape" + std::to_string(++sheet) + ".plist";
        writeBytes("pack/" + file,
                   "<plist><dict><key>frames</key><dict><key>f.png</key><dict><key>frame</key><string>{{0,0},{8,8}}"
                   "</string></dict></dict><key>metadata</key><dict><key>textureFileName</key><string>" +
                       name + "</string></dict></dict></plist>");
        log.sink.lines.clear();
        EXPECT_EQ(stage().frames().addSheet(file), 0);
        // An empty texture cache shows that the name was refused before the picture was loaded,
        // not after.
        EXPECT_EQ(stage().textures().count(), 0u);
        EXPECT_EQ(log.sink.lines.size(), 1u);
        EXPECT_TRUE(log.sink.contains("sprite sheet '" + file + "' is malformed: its atlas name"));
    }
    // Two dots inside a folder name are not a step up, so a check that merely looked for them
    // anywhere would be too strict.
    EXPECT_TRUE(Files::staysInFolder("sheets/a..b/atlas.png"));
}

TEST_F(SpriteTest, BrokenSheetsLogOneLineAndAddNothing) {
    writePng("atlas.png", testing_support::solidImage(64, 32, Color4B(255, 0, 0, 255)));
    // A sheet that is sound apart from the one rectangle passed in, so that rectangle alone
    // decides the outcome.
    auto sheet = [](const std::string& frame) {
        return "<plist><dict><key>frames</key><dict><key>f.png</key><dict><key>frame</key><string>" + frame +
               "</string></dict></dict><key>metadata</key><dict><key>textureFileName</key><string>atlas.png"
               "</string></dict></dict></plist>";
    };
    struct Case {
        const char* file;
        std::string text;  // empty: no file at all
    };
    // The files fail at successive stages: no file, text that ends inside a tag, no frames
    // dictionary, a size with one number missing, and a rectangle that reaches column 76 of a
    // 64-wide atlas.
    const Case cases[] = {
        {"absent.plist", ""},
        {"notxml.plist", "<plist><dict><key>frames</key"},
        {"noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"badrect.plist", sheet("{{0,0},{16}}")},
        {"outside.plist", sheet("{{60,0},{16,8}}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.text.empty()) writeBytes(c.file, c.text);
        log.sink.lines.clear();
        EXPECT_EQ(stage().frames().addSheet(c.file), 0);
        // The store is checked besides the return value, so a frame can't slip in from a sheet
        // that reported none.
        EXPECT_EQ(stage().frames().count(), 0u);
        EXPECT_EQ(log.sink.lines.size(), 1u);
        EXPECT_EQ(log.sink.count(c.file), 1u);
    }
    // The frame it would have held gives an empty sprite; the miss is logged once per name.
    log.sink.lines.clear();
    Sprite* s = Sprite::createWithFrame("f.png");
    // The second request for the same name must stay silent; the count below covers both calls.
    Sprite::createWithFrame("f.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size());
    EXPECT_EQ(log.sink.count("f.png"), 1u);
    scene->addChild(s);
    EXPECT_TRUE(draw().quads.empty());

    // A sheet whose atlas is missing names both files and adds nothing either.
    writeBytes("lost.plist", "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>textureFileName"
                             "</key><string>lost-atlas.png</string></dict></dict></plist>");
    log.sink.lines.clear();
    // The frame list is present but empty, and the metadata is well formed, so the missing atlas
    // is the only thing wrong with this sheet.
    EXPECT_EQ(stage().frames().addSheet("lost.plist"), 0);
    EXPECT_EQ(log.sink.count("lost-atlas.png"), 2u);
    EXPECT_EQ(log.sink.count("lost.plist"), 1u);
}

}  // namespace
