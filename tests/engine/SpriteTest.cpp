// Pictures: sprite sheets with trimmed and rotated frames, the texture purge, drawing order and
// colour, and the one log line each missing or broken file gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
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
    // An atlas of 64 x 32 and a sheet with a whole, a trimmed and a rotated frame.
    void writeSheet() {
        writePng("atlas.png", testing_support::solidImage(64, 32, Color4B(255, 0, 0, 255)));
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
    const RecordedFrame& draw() {
        stage().render();
        return backend.lastFrame();
    }

    std::string dir;
    std::vector<std::string> savedPaths;
    Scene* scene = nullptr;
};

void expectVertex(const Vertex& v, float x, float y, float u, float vv) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.u, u, 1e-6f);
    EXPECT_NEAR(v.v, vv, 1e-6f);
}

TEST_F(SpriteTest, SheetFramesKeepSourceSizeAndMapTrimmedAndRotatedRegions) {
    writeSheet();
    EXPECT_EQ(stage().frames().addSheet("sheet.plist"), 3);
    EXPECT_TRUE(log.sink.lines.empty());

    Sprite* plain = Sprite::createWithFrame("plain.png");
    Sprite* trim = Sprite::createWithFrame("trim.png");
    Sprite* rot = Sprite::createWithFrame("rot.png");
    EXPECT_EQ(plain->contentSize(), Size(16, 8));
    EXPECT_EQ(trim->contentSize(), Size(20, 12));
    EXPECT_EQ(rot->contentSize(), Size(12, 8));
    EXPECT_EQ(trim->frameName(), "trim.png");
    EXPECT_EQ(trim->texture()->name(), "atlas.png");

    const Transform id;
    Quad q = plain->worldQuad(id);
    expectVertex(q.bl, 0, 0, 0, 8 / 32.f);
    expectVertex(q.br, 16, 0, 16 / 64.f, 8 / 32.f);
    expectVertex(q.tl, 0, 8, 0, 0);
    expectVertex(q.tr, 16, 8, 16 / 64.f, 0);

    // Trimmed: 10 x 6 at ((20 - 10) / 2 + 2, (12 - 6) / 2 - 1) = (7, 2) of the 20 x 12 source.
    q = trim->worldQuad(id);
    expectVertex(q.bl, 7, 2, 16 / 64.f, 6 / 32.f);
    expectVertex(q.tr, 17, 8, 26 / 64.f, 0);

    // Rotated: the 12 x 8 picture fills atlas (32, 0, 8, 12) turned clockwise, so its top-left
    // corner is the region's top-right and its bottom-left is the region's top-left.
    q = rot->worldQuad(id);
    expectVertex(q.tl, 0, 8, 40 / 64.f, 0);
    expectVertex(q.tr, 12, 8, 40 / 64.f, 12 / 32.f);
    expectVertex(q.bl, 0, 0, 32 / 64.f, 0);
    expectVertex(q.br, 12, 0, 32 / 64.f, 12 / 32.f);

    // Placed on the stage: the sprite's anchor (centre of the source) lands on its position.
    trim->setPosition(100, 200);
    scene->addChild(trim);
    const RecordedFrame& f = draw();
    ASSERT_EQ(f.quads.size(), 1u);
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
    s->setTexture("whole.png");
    EXPECT_EQ(s->contentSize(), Size(5, 7));
    EXPECT_EQ(s->textureFile(), "whole.png");
    EXPECT_EQ(s->frameName(), "");
    Quad q = s->worldQuad(Transform());
    expectVertex(q.tr, 5, 7, 1, 0);
}

TEST_F(SpriteTest, VertexColourIsPremultipliedByDisplayedOpacity) {
    writePng("a.png", testing_support::solidImage(4, 4, Color4B(255, 255, 255, 255)));
    Node* parent = Node::create();
    parent->setCascadeOpacity(true);
    parent->setOpacity(128);
    Sprite* s = Sprite::create("a.png");
    s->setColor(Color3B(200, 100, 50));
    scene->addChild(parent);
    parent->addChild(s);
    const RecordedFrame& f = draw();
    ASSERT_EQ(f.quads.size(), 1u);
    EXPECT_EQ(f.quads[0].quad.tl.color, Color4B(100, 50, 25, 128));
}

TEST_F(SpriteTest, DrawingOrderFollowsZAroundTheParent) {
    writePng("a.png", testing_support::solidImage(4, 4, Color4B(255, 255, 255, 255)));
    Sprite* p = Sprite::create("a.png");
    scene->addChild(p, 0, std::string("parent"));
    const char* names[] = {"above1", "below", "above0", "hidden"};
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
    EXPECT_EQ(cache.count(), 3u);

    cache.removeUnused();
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.find("unused.png"), nullptr);
    EXPECT_EQ(cache.find("shown.png"), shown->texture());

    Texture* before = shown->texture();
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

TEST_F(SpriteTest, MissingOrCorruptPicturesLogOnceAndDrawNothing) {
    std::vector<unsigned char> png;
    ASSERT_TRUE(encodePng(testing_support::solidImage(8, 8, Color4B(1, 2, 3, 255)), png, nullptr));
    writeBytes("truncated.png", std::string(png.begin(), png.begin() + long(png.size() / 2)));
    writeBytes("garbage.png", std::string("\x89PNG\r\n\x1a\n this is not a picture", 30));
    writeBytes("text.png", "hello");
    for (const char* file : {"missing.png", "truncated.png", "garbage.png", "text.png"}) {
        SCOPED_TRACE(file);
        log.sink.lines.clear();
        Sprite* a = Sprite::create(file);
        Sprite* b = Sprite::create(file);
        stage().textures().removeAll();  // a later load tries again, but stays quiet
        Sprite* c = Sprite::create(file);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->contentSize(), Size());
        EXPECT_FALSE(c->texture()->valid());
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
    auto frame = [](const std::string& name, const std::string& rect, const std::string& offset,
                    const std::string& source, bool rotated = false) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + source +
               "</string></dict>";
    };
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
    EXPECT_EQ(log.sink.lines.size(), 1u);
    EXPECT_EQ(log.sink.count("mixed.plist"), 1u);
    EXPECT_TRUE(log.sink.contains("7 bad frames left out, 2 kept"));
    Sprite* s = Sprite::createWithFrame("good.png");
    scene->addChild(s);
    EXPECT_EQ(draw().quads.size(), 1u);
}

TEST_F(SpriteTest, AnAtlasNameLeavingTheSheetsFolderIsNeverRead) {
    // A good atlas right beside the folder the sheets are read from.
    fs::create_directories(dir + "/pack");
    writePng("outside.png", testing_support::solidImage(64, 32, Color4B(255, 0, 0, 255)));
    Files::instance().setSearchPaths({dir + "/pack"});
    for (const std::string& name : {std::string("../outside.png"), std::string("sub/../../outside.png"), dir + "/outside.png"}) {
        SCOPED_TRACE(name);
        writeBytes("pack/escape.plist",
                   "<plist><dict><key>frames</key><dict><key>f.png</key><dict><key>frame</key><string>{{0,0},{8,8}}"
                   "</string></dict></dict><key>metadata</key><dict><key>textureFileName</key><string>" +
                       name + "</string></dict></dict></plist>");
        log.sink.lines.clear();
        EXPECT_EQ(stage().frames().addSheet("escape.plist"), 0);
        EXPECT_EQ(stage().textures().count(), 0u);
        EXPECT_EQ(log.sink.lines.size(), 1u);
        EXPECT_TRUE(log.sink.contains("sprite sheet 'escape.plist' is malformed: its atlas name"));
    }
    EXPECT_TRUE(Files::staysInFolder("sheets/a..b/atlas.png"));
}

TEST_F(SpriteTest, BrokenSheetsLogOneLineAndAddNothing) {
    writePng("atlas.png", testing_support::solidImage(64, 32, Color4B(255, 0, 0, 255)));
    auto sheet = [](const std::string& frame) {
        return "<plist><dict><key>frames</key><dict><key>f.png</key><dict><key>frame</key><string>" + frame +
               "</string></dict></dict><key>metadata</key><dict><key>textureFileName</key><string>atlas.png"
               "</string></dict></dict></plist>";
    };
    struct Case {
        const char* file;
        std::string text;  // empty: no file at all
    };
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
        EXPECT_EQ(stage().frames().count(), 0u);
        EXPECT_EQ(log.sink.lines.size(), 1u);
        EXPECT_EQ(log.sink.count(c.file), 1u);
    }
    // The frame it would have held gives an empty sprite; the miss is logged once per name.
    log.sink.lines.clear();
    Sprite* s = Sprite::createWithFrame("f.png");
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
    EXPECT_EQ(stage().frames().addSheet("lost.plist"), 0);
    EXPECT_EQ(log.sink.count("lost-atlas.png"), 2u);
    EXPECT_EQ(log.sink.count("lost.plist"), 1u);
}

}  // namespace
