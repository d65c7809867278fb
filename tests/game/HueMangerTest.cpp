// The hue matrix against known rotations, and how managers feed their program states.
#include "HueManger.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/StageFixture.h"

namespace {

using Rgb = std::array<float, 3>;

// The colour as a row vector times the matrix: what the shader computes with transpose false.
Rgb rotateRgb(const float m[3][3], Rgb c) {
    Rgb out{};
    // Channel j of the result is the dot product of the colour with column j of the matrix. Using
    // rows instead would turn the hue the opposite way.
    for (int j = 0; j < 3; ++j) out[j] = c[0] * m[0][j] + c[1] * m[1][j] + c[2] * m[2][j];
    return out;
}

// Records the last matrix along with its uniform name and a count of uploads, so that tests can
// tell a fresh upload from a value left over from an earlier one.
class MatSink : public engine::UniformSink {
public:
    void setFloat(const std::string&, float) override {}
    void setVec4(const std::string&, const float*) override {}
    void setMat3(const std::string& name, const float m[9]) override {
        lastName = name;
        for (int i = 0; i < 9; ++i) last[i] = m[i];
        ++uploads;
    }
    std::string lastName;
    float last[9] = {};
    int uploads = 0;
};

// The division is done in float and the multiplication in double before narrowing. For 90 degrees
// this is 0.25 x 6.2832, about 1.5708.
float radiansOf(float degrees) { return float(double(degrees / 360.0f) * 6.283185307179586); }

TEST(HueMangerMatrix, ZeroAndFullTurnAreIdentity) {
    for (float deg : {0.0f, 360.0f}) {
        float m[3][3];
        HueManger::hueMatrix(m, radiansOf(deg));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], i == j ? 1.0f : 0.0f, 1e-6) << deg << " " << i << j;
    }
}

TEST(HueMangerMatrix, QuarterAndHalfTurnsMatchClosedForms) {
    // Roughly p = 0.333, q = 0.911 and n = -0.244. They add up to 1, which is what keeps greys
    // unchanged.
    const float p = 1.0f / 3.0f, q = 1.0f / 3.0f + 1.0f / std::sqrt(3.0f), n = 1.0f / 3.0f - 1.0f / std::sqrt(3.0f);
    float m[3][3];
    HueManger::hueMatrix(m, radiansOf(90));
    // Each row is the one above shifted one place to the right, so the three channels are treated
    // alike.
    const float expect90[3][3] = {{p, q, n}, {n, p, q}, {q, n, p}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], expect90[i][j], 1e-5) << i << j;

    HueManger::hueMatrix(m, radiansOf(180));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], i == j ? -1.0f / 3 : 2.0f / 3, 1e-5) << i << j;
    // Pure red picks out the first row of the matrix. The negative red channel shows that the
    // result is not clamped to 0..1 at this stage.
    Rgb red = rotateRgb(m, {1, 0, 0});
    EXPECT_NEAR(red[0], -1.0f / 3, 1e-5);
    EXPECT_NEAR(red[1], 2.0f / 3, 1e-5);
    EXPECT_NEAR(red[2], 2.0f / 3, 1e-5);
}

TEST(HueMangerMatrix, ThirdTurnCyclesPrimariesAndKeepsGreys) {
    float m[3][3];
    HueManger::hueMatrix(m, radiansOf(120));
    // A third of a turn moves red to green, green to blue and blue to red; a transposed matrix
    // would run the cycle backwards.
    struct Case { Rgb in, out; } cases[] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}}};
    for (const auto& c : cases) {
        Rgb got = rotateRgb(m, c.in);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.out[k], 1e-5);
    }
    for (float deg : {33.0f, 118.8f, 250.0f}) {
        HueManger::hueMatrix(m, radiansOf(deg));
        for (float g : {0.0f, 0.25f, 0.8f, 1.0f}) {
            Rgb got = rotateRgb(m, {g, g, g});
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], g, 1e-5) << deg;
        }
    }
}

TEST(HueMangerMatrix, MatrixMultStoresBTimesAEvenWhenAliased) {
    float a[3][3] = {{1, 2, 0}, {0, 1, 0}, {0, 0, 1}};
    float b[3][3] = {{1, 0, 0}, {3, 1, 0}, {0, 0, 2}};
    float c[3][3];
    HueManger::matrixMult(a, b, c);
    // Row 1 shows the order: {3, 1, 0} times a gives {3, 3 x 2 + 1, 0} = {3, 7, 0}. With a x b,
    // the first row would be {7, 2, 0} instead of {1, 2, 0}.
    const float expect[3][3] = {{1, 2, 0}, {3, 7, 0}, {0, 0, 2}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(c[i][j], expect[i][j]);
    // The output is also an input here, so the product must be complete before it is stored;
    // writing entries directly would spoil values still to be read.
    HueManger::matrixMult(a, b, b);  // b = b x a in place
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(b[i][j], expect[i][j]);
}

class HueMangerStates : public testing_support::StageFixture {};

TEST_F(HueMangerStates, StatesShareOneCachedProgramAndReadTheLatestMatrix) {
    HueManger* manager = HueManger::create();
    engine::RefPtr<engine::ProgramState> first = manager->getHueGLProgramState(90);
    // This second request changes the matrix held by the manager, which the first state reads as
    // well.
    engine::RefPtr<engine::ProgramState> second = manager->getHueGLProgramState(180);
    EXPECT_EQ(first->program(), second->program());
    EXPECT_EQ(stage().programs().find("hue_program"), first->program());

    MatSink sink;
    first->applyUniforms(sink);
    EXPECT_EQ(sink.lastName, "u_hue");
    // Both states draw at the manager's latest hue: 180 degrees, -1/3 on the diagonal.
    EXPECT_NEAR(sink.last[0], -1.0f / 3, 1e-5);
    EXPECT_NEAR(sink.last[1], 2.0f / 3, 1e-5);
    second->applyUniforms(sink);
    // Index 4 is the middle of the diagonal in the flat array of nine, row 1 and column 1.
    EXPECT_NEAR(sink.last[4], -1.0f / 3, 1e-5);
    EXPECT_EQ(sink.uploads, 2);
}

TEST_F(HueMangerStates, AStateKeepsItsManagerAliveAfterThePoolDrains) {
    HueManger* manager = HueManger::create();
    // The state is held by a RefPtr so that it survives the drain below; the manager is
    // deliberately kept as a plain pointer, leaving the state as its owner.
    engine::RefPtr<engine::ProgramState> state = manager->getHueGLProgramState(45);
    engine::AutoreleasePool::instance().drain();
    // The pool's reference is gone; the state's keeps the manager.
    EXPECT_EQ(manager->referenceCount(), 1u);
    MatSink sink;
    state->applyUniforms(sink);
    EXPECT_EQ(sink.uploads, 1);
}

}  // namespace
