// Hue recolouring: a manager turns a hue angle into a program state that draws a sprite with its
// colours rotated about the grey axis of RGB space (greys stay grey, alpha is kept).
// One shader program, cached under "hue_program", serves every manager. Each manager owns one 3x3
// matrix; the program states it makes read that matrix at every draw, so all sprites drawing with
// states of one manager show the hue of its latest call. A state holds a reference to its manager,
// so a manager lives exactly as long as something can still draw with it.
#pragma once

#include <string>

#include "engine/program.h"
#include "engine/ref.h"
#include "engine/render.h"

class HueManger : public engine::Ref {
public:
    // A new manager, autoreleased: keep it with a RefPtr or through the states it makes.
    static HueManger* create();
    bool init() { return true; }

    // The fragment shader: the texel's rgb times u_hue, alpha kept, all scaled by the sprite's opacity.
    static const char* colorRotationShaderBody();
    // A new program state drawing with the hue program, its "u_hue" fed from this manager.
    engine::ProgramState* getHueGLProgramState(float degrees);
    // Uploads hueMat as one 3x3 matrix, transpose false.
    void hueUniformCallback(engine::UniformSink& sink, const std::string& uniform);

    // Fills m with the colour rotation of `angle` radians about the grey axis.
    static void hueMatrix(float m[3][3], float angle);
    static void xRotateMat(float m[3][3], float rs, float rc);
    static void yRotateMat(float m[3][3], float rs, float rc);
    static void zRotateMat(float m[3][3], float rs, float rc);
    // c = b x a; c may alias a or b.
    static void matrixMult(float a[3][3], float b[3][3], float c[3][3]);

    // Row-major: the matrix of this manager's latest hue.
    float hueMat[3][3] = {};

    // The cached program key.
    static constexpr const char* kProgramKey = "hue_program";
    // The shared program (built and cached on first use).
    static engine::Program* program();
};
