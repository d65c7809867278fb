// The hue program on a real GL ES 2 context: the colour rotation as the GPU draws it, and the
// sprite's opacity scaling a recoloured layer.
#include <gtest/gtest.h>

#include <string>

#include "GlFixture.h"
#include "HueManger.h"

namespace {

using gltest::near;
using gltest::Rgba;

class HueDraw : public gltest::GlFixture {
protected:
    engine::Sprite* recoloured(Rgba colour, float degrees) {
        engine::Sprite* s = addSprite(solid(kWidth, kHeight, colour), 0, 0);
        manager = HueManger::create();
        s->setProgramState(manager->getHueGLProgramState(degrees));
        return s;
    }
    engine::RefPtr<HueManger> manager;
};

TEST_F(HueDraw, RedAtOneHundredTwentyDegreesDrawsGreen) {
    recoloured({255, 0, 0, 255}, 120);
    engine::Stage::instance().frame(1.0f / 60);
    EXPECT_TRUE(near(at(screen(), kWidth / 2, kHeight / 2), {0, 255, 0, 255}, 3));
}

// Greys lie on the axis the rotation turns about, so every angle leaves them as they are.
TEST_F(HueDraw, GreyStaysGreyAtAnyAngle) {
    for (const Rgba grey : {Rgba{128, 128, 128, 255}, Rgba{40, 40, 40, 255}, Rgba{230, 230, 230, 255}})
        for (float degrees : {0.0f, 45.0f, 118.8f, 180.0f, 200.0f, 300.0f, 360.0f}) {
            SCOPED_TRACE(std::to_string(grey.r) + " at " + std::to_string(degrees) + " degrees");
            engine::Sprite* s = recoloured(grey, degrees);
            engine::Stage::instance().frame(1.0f / 60);
            EXPECT_TRUE(near(at(screen(), kWidth / 2, kHeight / 2), grey, 3));
            s->removeFromParent();
        }
}

TEST_F(HueDraw, RecolouredLayerAtHalfOpacityDrawsAtHalfStrength) {
    engine::Sprite* s = recoloured({255, 0, 0, 255}, 120);
    s->setOpacity(128);
    engine::Stage::instance().frame(1.0f / 60);
    // Over the black clear colour: half of the green.
    EXPECT_TRUE(near(at(screen(), kWidth / 2, kHeight / 2), {0, 128, 0, 255}, 4));

    s->setOpacity(0);
    engine::Stage::instance().frame(1.0f / 60);
    EXPECT_TRUE(near(at(screen(), kWidth / 2, kHeight / 2), {0, 0, 0, 255}, 2));
}

}  // namespace
