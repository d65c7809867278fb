// What a sprite's hue state uploads, and the matrix a stored slider percent should give, for the
// scene tests of both activity scenes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "HueManger.h"
#include "HueSlider.h"
#include "engine/engine.h"

namespace hue_expect {

using Mat = std::array<float, 9>;

class MatSink : public engine::UniformSink {
public:
    void setFloat(const std::string&, float) override {}
    void setVec4(const std::string&, const float*) override {}
    void setMat3(const std::string& name, const float m[9]) override {
        if (name == "u_hue") std::copy(m, m + 9, last.begin());
    }
    Mat last{};
};

// The matrix a sprite's hue state uploads now; a failure (and zeros) when it has none.
inline Mat uploaded(engine::Sprite* s) {
    MatSink sink;
    if (!s || !s->programState()) {
        ADD_FAILURE() << "no hue state on " << (s ? "sprite '" + s->name() + "'" : std::string("a null sprite"));
        return sink.last;
    }
    s->programState()->applyUniforms(sink);
    return sink.last;
}

// The matrix of a manager.
inline Mat held(const HueManger* m) {
    Mat out;
    for (int i = 0; i < 9; ++i) out[i] = m->hueMat[i / 3][i % 3];
    return out;
}

inline Mat expected(float percent) {
    float m[3][3];
    HueManger::hueMatrix(m, float(double(hue_slider::degreesOf(percent) / 360.0f) * 6.283185307179586));
    Mat out;
    for (int i = 0; i < 9; ++i) out[i] = m[i / 3][i % 3];
    return out;
}

inline void expectMat(const Mat& got, const Mat& want) {
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << i;
}

}  // namespace hue_expect
