// The dump of a node tree carries every field a bug report needs, per node.
#include <gtest/gtest.h>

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
