// Shader programs, their cache and per-sprite program states.
#include "engine/program.h"

#include "engine/log.h"
#include "engine/node.h"

namespace engine {

namespace {
// u_projection maps window pixels (origin bottom left) to clip space; a_color is the premultiplied
// vertex colour as normalised bytes; v_texCoord has v = 0 at the picture's top row.
const char* kStockVertex = R"(attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_fragmentColor = a_color;
}
)";

// Both factors carry premultiplied colour, so the product does too, and fading a sprite scales all
// four channels.
const char* kStockFragment = R"(precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_fragmentColor;
}
)";

// The stock pair without the vertex colour. A texel times opaque white is itself, so for quads
// with only white corners this pair gives the same pixels with less work.
const char* kUncolouredVertex = R"(attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

const char* kUncolouredFragment = R"(precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

const char* kStockKey = "engine.sprite";
}  // namespace

const char* Program::stockVertexSource() { return kStockVertex; }
const char* Program::stockFragmentSource() { return kStockFragment; }
const char* Program::stockKey() { return kStockKey; }
const char* Program::uncolouredVertexSource() { return kUncolouredVertex; }
const char* Program::uncolouredFragmentSource() { return kUncolouredFragment; }

// Nothing is compiled here; that waits for handle(). The result is autoreleased, so a caller that
// keeps it past the next drain of the pool must retain it.
Program* Program::create(const std::string& key, const std::string& vertexSource, const std::string& fragmentSource) {
    if (key.empty() || vertexSource.empty() || fragmentSource.empty()) {
        logLine("Program::create: program '%s' needs a key and both shader sources", key.c_str());
        return nullptr;
    }
    Program* p = new Program();
    p->key_ = key;
    p->vs_ = vertexSource;
    p->fs_ = fragmentSource;
    p->autorelease();
    return p;
}

// Compiles on first use and at most once per backend serial. A failure is remembered as well:
// later calls return 0 without trying again.
uint32_t Program::handle(RenderBackend& backend) {
    // The pointer alone is not enough: contextReset() keeps the same backend object but renews its
    // serial, and a new backend may be allocated at an old one's address.
    if (backend_ != &backend || backendSerial_ != backend.serial()) {
        // A different backend (a new context) needs its own compile; the old handle is forgotten.
        backend_ = &backend;
        backendSerial_ = backend.serial();
        handle_ = 0;
        compiled_ = false;
        failed_ = false;
    }
    if (!compiled_) {
        compiled_ = true;
        handle_ = backend.compileProgram(vs_, fs_, key_);
        failed_ = handle_ == 0;
    }
    return handle_;
}

Program::~Program() {
    // isAlive() only compares the pointer and serial with the live list, so backend_ may dangle
    // here. After a context reset the serial no longer matches and the old handle is left alone,
    // since its number could by then belong to another program.
    if (handle_ && RenderBackend::isAlive(backend_, backendSerial_)) backend_->destroyProgram(handle_);
}

Program* ProgramCache::find(const std::string& key) const {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second.get();
}

void ProgramCache::add(Program* program) {
    if (!program) {
        logLine("ProgramCache::add: program is null");
        return;
    }
    // A program with the same key replaces the earlier one in the cache.
    programs_[program->key()] = program;
}

// Built on first request, and again on the first one after reset(). The key and sources are
// non-empty constants, so create() does not take its null path here.
Program* ProgramCache::stock() {
    if (Program* p = find(kStockKey)) return p;
    Program* p = Program::create(kStockKey, kStockVertex, kStockFragment);
    // This holds because the stock shader only multiplies: a texel of all zeros stays zero under
    // any vertex colour.
    p->setClearStaysClear(true);
    add(p);
    return p;
}

void ProgramCache::reset() { programs_.clear(); }

ProgramState* ProgramState::create(Program* program) {
    if (!program) {
        logLine("ProgramState::create: program is null");
        return nullptr;
    }
    ProgramState* s = new ProgramState();
    s->program_ = program;
    s->autorelease();
    return s;
}

void ProgramState::setUniformCallback(const std::string& uniform, UniformCallback callback, Ref* keepAlive) {
    if (uniform.empty() || !callback) {
        logLine("ProgramState: uniform callback for '%s' needs a name and a function", uniform.c_str());
        return;
    }
    // Done before the search, so that the object is held whether the callback replaces one or is
    // new.
    if (keepAlive) keepAlive_.emplace_back(keepAlive);
    for (auto& c : callbacks_)
        if (c.first == uniform) {
            // Replacing in place keeps one callback per uniform and its position in the calling
            // order.
            c.second = std::move(callback);
            return;
        }
    callbacks_.emplace_back(uniform, std::move(callback));
}

// Runs the callbacks in the order their names were first set. A callback must not set a new name
// on this same state, because growing callbacks_ would invalidate the loop.
void ProgramState::applyUniforms(UniformSink& sink) {
    ++applied_;
    for (auto& c : callbacks_) c.second(*this, sink, c.first);
}

}  // namespace engine
