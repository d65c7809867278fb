// The hue program on a real GL ES 2 context: the colour rotation as the GPU draws it, and the
// sprite's opacity scaling a recoloured layer.
#include <gtest/gtest.h>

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

TEST_F(HueDraw, GreyStaysGreyAtAnyAngle) {
    recoloured({128, 128, 128, 255}, 200);
    engine::Stage::instance().frame(1.0f / 60);
    EXPECT_TRUE(near(at(screen(), kWidth / 2, kHeight / 2), {128, 128, 128, 255}, 3));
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
