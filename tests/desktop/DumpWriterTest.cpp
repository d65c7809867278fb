// The dump of a node tree carries every field a bug report needs, per node.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DumpWriter.h"
#include "engine/engine.h"
#include "support/StageFixture.h"

namespace {

class DumpWriterTest : public testing_support::StageFixture {};

TEST_F(DumpWriterTest, EachNodeCarriesItsIdentityLookTransformPictureProgramAndActions) {
    using namespace engine;
    Image img;
    img.width = img.height = 10;
    img.pixels.assign(400, 255);
    Node* root = Node::create();
    Sprite* doll = Sprite::createWithTexture(Texture::createFromImage(img, "doll.png"));
    doll->setPosition(50, 60);
    doll->setScale(2, 3);
    doll->setRotation(90);
    doll->setOpacity(128);
    doll->setVisible(false);
    root->addChild(doll, 4, "hairThumbs/7");
    doll->setTag(107);
    doll->setProgramState(ProgramState::create(Program::create("hue", Program::stockVertexSource(),
                                                               Program::stockFragmentSource())));
    Sprite* plain = Sprite::createWithTexture(Texture::createFromImage(img, "plain.png"));
    plain->setProgramState(ProgramState::create(stage().programs().stock()));
    root->addChild(plain);
    doll->run(actions::sequence({actions::delay(1), actions::fadeIn(1)}));
    doll->run(actions::repeatForever(actions::rotateBy(1, 10)));

    const std::string json = host::dumpNode(root);
    for (const char* part :
         {"\"name\": \"hairThumbs/7\"", "\"class\": \"Sprite\"", "\"tag\": 107", "\"z\": 4", "\"visible\": false",
          "\"opacity\": 128", "\"position\": [50, 60]", "\"scaleX\": 2, \"scaleY\": 3", "\"rotation\": 90",
          "\"bounds\": [35, 50, 30, 20]", "\"texture\": \"doll.png\"", "\"program\": \"hue\"", "\"actions\": 2"}) {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
    // The stock program is not worth a field.
    EXPECT_EQ(json.find("engine.sprite"), std::string::npos) << json;
}

}  // namespace

namespace {

// Window 768 x 1024: a full-window backdrop, a card half off the right edge, a turned card inside,
// and a card cut by a clip. Fragments count the area each quad covers on screen.
TEST_F(DumpWriterTest, RenderStatisticsCountCallsQuadsAndClippedCoverageOfTheLastFrame) {
    using namespace engine;
    auto picture = [](int w, int h, const char* name) {
        Image img;
        img.width = w;
        img.height = h;
        img.pixels.assign(size_t(w) * h * 4, 255);
        return Texture::createFromImage(img, name);
    };
    Scene* scene = Scene::create();
    Sprite* back = Sprite::createWithTexture(picture(768, 1024, "back.png"));
    back->setPosition(384, 512);
    Sprite* edge = Sprite::createWithTexture(picture(100, 100, "edge.png"));
    edge->setPosition(768, 100);  // half of its 10 000 pixels show
    Sprite* turned = Sprite::createWithTexture(picture(100, 100, "turned.png"));
    turned->setPosition(300, 300);
    turned->setRotation(45);  // all 10 000 show
    scene->addChild(back);
    scene->addChild(edge);
    scene->addChild(turned);
    stage().setMeasuresOverdraw(true);  // as the desktop host does
    stage().runScene(scene);
    frames(1);

    const std::string json = host::dumpStage();
    const double expected = (768.0 * 1024 + 5000 + 10000) / (768.0 * 1024);
    char want[128];
    std::snprintf(want, sizeof want, "\"render\": {\"drawCalls\": 3, \"quads\": 3, \"fragmentsPerPixel\": %.6g}",
                  expected);
    EXPECT_NE(json.find(want), std::string::npos) << want << "\n" << json.substr(0, 400);

    // A clip cuts what a quad covers; a quad wholly outside covers nothing.
    RenderQueue queue;
    queue.beginFrame(100, 100);
    Quad q{};
    q.bl = {-50, 0, 0, 1, {}};
    q.br = {50, 0, 1, 1, {}};
    q.tl = {-50, 100, 0, 0, {}};
    q.tr = {50, 100, 1, 0, {}};
    queue.pushClip(Rect(0, 0, 20, 100));
    queue.addQuads(nullptr, nullptr, nullptr, BlendFunc::PREMULTIPLIED, &q, 1);
    queue.popClip();
    Quad far = q;
    for (Vertex* v : {&far.bl, &far.br, &far.tl, &far.tr}) v->x += 500;
    queue.addQuads(nullptr, nullptr, nullptr, BlendFunc::ADDITIVE, &far, 1);
    EXPECT_DOUBLE_EQ(queue.screenFragmentsPerPixel(), 0.2);
}

}  // namespace
