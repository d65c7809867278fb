/*
 * Turns a hue angle into a program state whose shader multiplies each texel's rgb by a colour
 * matrix. getHueGLProgramState fills the manager's matrix first, then hooks a callback that
 * uploads it whenever the state asks for u_hue. The matrix is composed of axis rotations in the
 * row-vector convention, so the left factor of a product acts first.
 */
#include "HueManger.h"

#include <cmath>
#include <cstring>

#include "engine/stage.h"

HueManger* HueManger::create() { return engine::makeAutoreleased<HueManger>(); }

const char* HueManger::colorRotationShaderBody() {
    // Textures are premultiplied, and the rotation is linear, so rotating the premultiplied rgb is the
    // same as rotating the colour; the final multiply lets opacity fade or hide a recoloured layer.
    return "#ifdef GL_ES\n"
           "precision mediump float;\n"
           "#endif\n"
           "varying vec2 v_texCoord;\n"
           "varying vec4 v_fragmentColor;\n"
           "uniform sampler2D u_texture;\n"
           "uniform mat3 u_hue;\n"
           "void main() {\n"
           "    vec4 c = texture2D(u_texture, v_texCoord);\n"
           "    gl_FragColor = vec4(u_hue * c.rgb, c.a) * v_fragmentColor.a;\n"
           "}\n";
}

engine::Program* HueManger::program() {
    auto& cache = engine::Stage::instance().programs();
    if (engine::Program* p = cache.find(kProgramKey)) return p;
    engine::Program* p =
        engine::Program::create(kProgramKey, engine::Program::stockVertexSource(), colorRotationShaderBody());
    // The rotation and the opacity multiply keep a transparent texel transparent.
    p->setClearStaysClear(true);
    cache.add(p);
    return p;
}

engine::ProgramState* HueManger::getHueGLProgramState(float degrees) {
    engine::Program* prog = program();
    // 90 degrees becomes 0.25 turns, then about 1.5708 radians.
    float turns = degrees / 360.0f;
    float radians = float(double(turns) * 6.283185307179586);
    hueMatrix(hueMat, radians);
    engine::ProgramState* state = engine::ProgramState::create(prog);
    // The lambda captures a bare this, so it depends on the state's reference to the manager to
    // stay valid at later draws.
    state->setUniformCallback(
        "u_hue",
        [this](engine::ProgramState&, engine::UniformSink& sink, const std::string& uniform) {
            hueUniformCallback(sink, uniform);
        },
        this);
    return state;
}

void HueManger::hueUniformCallback(engine::UniformSink& sink, const std::string& uniform) {
    // The nine floats go up row by row and the shader reads them as columns, so u_hue * rgb there
    // equals the row rgb times hueMat, the order hueMatrix builds for.
    sink.setMat3(uniform, &hueMat[0][0]);
}

// Grey (1, 1, 1) becomes (1, 0, 1.414) after the x turn and (0, 0, 1.732) after the y turn, so the
// z turn leaves it alone. At 120 degrees pure red comes out as pure green.
void HueManger::hueMatrix(float m[3][3], float angle) {
    float t[3][3];
    // Turn the grey axis onto the blue axis, rotate about it, turn it back.
    float xrs = 1.0f / 1.4142135f;
    float xrc = 1.0f / 1.4142135f;
    xRotateMat(m, xrs, xrc);
    float yrs = -1.0f / 1.7320508f;
    float yrc = float(1.4142135623730951 / double(1.7320508f));
    yRotateMat(t, yrs, yrc);
    matrixMult(t, m, m);
    float zrs = float(std::sin(double(angle)));
    float zrc = float(std::cos(double(angle)));
    zRotateMat(t, zrs, zrc);
    matrixMult(t, m, m);
    // A negated sine gives the inverse turn; y is undone before x, the reverse of the way in.
    yRotateMat(t, -yrs, yrc);
    matrixMult(t, m, m);
    xRotateMat(t, -xrs, xrc);
    matrixMult(t, m, m);
}

void HueManger::xRotateMat(float m[3][3], float rs, float rc) {
    m[0][0] = 1; m[0][1] = 0; m[0][2] = 0;
    m[1][0] = 0; m[1][1] = rc; m[1][2] = rs;
    m[2][0] = 0; m[2][1] = -rs; m[2][2] = rc;
}

void HueManger::yRotateMat(float m[3][3], float rs, float rc) {
    m[0][0] = rc; m[0][1] = 0; m[0][2] = -rs;
    m[1][0] = 0; m[1][1] = 1; m[1][2] = 0;
    m[2][0] = rs; m[2][1] = 0; m[2][2] = rc;
}

void HueManger::zRotateMat(float m[3][3], float rs, float rc) {
    m[0][0] = rc; m[0][1] = rs; m[0][2] = 0;
    m[1][0] = -rs; m[1][1] = rc; m[1][2] = 0;
    m[2][0] = 0; m[2][1] = 0; m[2][2] = 1;
}

void HueManger::matrixMult(float a[3][3], float b[3][3], float c[3][3]) {
    float temp[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = b[i][0] * a[0][j];
            s += b[i][1] * a[1][j];
            s += b[i][2] * a[2][j];
            temp[i][j] = s;
        }
    // Copied only after all nine sums are done, because hueMatrix passes m as both b and c.
    std::memcpy(c, temp, sizeof(temp));
}
