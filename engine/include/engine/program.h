// Shader programs, the program cache and per-sprite program states.
// A Program is GLSL ES 1.00 source compiled by the render backend on first use. The cache holds
// programs by key for the whole run. A ProgramState binds a program to one sprite and holds named
// uniform callbacks that run at every draw of that sprite, so a callback reads its owner's current
// values. A state keeps alive whatever its callbacks' owner is through the reference it is given.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/render.h"

namespace engine {

class Program : public Ref {
public:
    // The vertex shader every sprite program uses: attributes a_position (vec2, window pixels),
    // a_texCoord (vec2, v = 0 at the top row), a_color (vec4, premultiplied, normalised bytes);
    // uniform u_projection (mat4, pixels to clip space); passes on v_texCoord and v_fragmentColor.
    static const char* stockVertexSource();
    // The fragment shader of ordinary sprites: texture2D(u_texture, v_texCoord) * v_fragmentColor,
    // precision mediump. Custom fragment shaders use the same varyings and u_texture.
    static const char* stockFragmentSource();
    // The cache key of the stock program.
    static const char* stockKey();
    // The stock program without the vertex colour, for quads whose colour is opaque white: their
    // texture times 1.0 is the texture, so it gives the same pixels with one varying less to
    // interpolate for every fragment. Backends pick it themselves.
    static const char* uncolouredVertexSource();
    static const char* uncolouredFragmentSource();
    static Program* create(const std::string& key, const std::string& vertexSource, const std::string& fragmentSource);

    const std::string& key() const { return key_; }
    const std::string& vertexSource() const { return vs_; }
    const std::string& fragmentSource() const { return fs_; }
    // Backend handle, compiled on first use (0: not yet, or failed).
    uint32_t handle(RenderBackend& backend);
    bool failed() const { return failed_; }
    // Whether the fragment shader draws a fully transparent texel as fully transparent, so sprites
    // may skip their pictures' transparent margins. True for the stock program; a custom program
    // says so itself (false until then).
    bool clearStaysClear() const { return clearStaysClear_; }
    void setClearStaysClear(bool on) { clearStaysClear_ = on; }

private:
    std::string key_, vs_, fs_;
    bool clearStaysClear_ = false;
    uint32_t handle_ = 0;
    bool compiled_ = false, failed_ = false;
    RenderBackend* backend_ = nullptr;
    uint64_t backendSerial_ = 0;  // tells backend_ from a later backend at the same address

protected:
    ~Program() override;
};

class ProgramCache {
public:
    Program* find(const std::string& key) const;
    void add(Program* program);
    // The stock sprite program (created on first call).
    Program* stock();
    void reset();

private:
    std::map<std::string, RefPtr<Program>> programs_;
};

class ProgramState : public Ref {
public:
    using UniformCallback = std::function<void(ProgramState& state, UniformSink& sink, const std::string& uniform)>;
    static ProgramState* create(Program* program);

    Program* program() const { return program_.get(); }
    // Registers (or replaces) the callback of a uniform; `keepAlive` (may be null) is retained as long
    // as the state lives.
    void setUniformCallback(const std::string& uniform, UniformCallback callback, Ref* keepAlive = nullptr);
    // Runs every callback into `sink` (backends call this for each draw of the state).
    void applyUniforms(UniformSink& sink);
    // How many times applyUniforms ran (for tests).
    size_t applyCount() const { return applied_; }

private:
    RefPtr<Program> program_;
    std::vector<std::pair<std::string, UniformCallback>> callbacks_;
    std::vector<RefPtr<Ref>> keepAlive_;
    size_t applied_ = 0;
};

}  // namespace engine
