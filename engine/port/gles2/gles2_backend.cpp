// GL ES 2 drawing of render queues: passes, batches, textures, targets and programs.
#include "port/gles2/gles2_backend.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/log.h"
#include "engine/program.h"
#include "engine/texture.h"

namespace engine {

namespace {

// Fixed attribute slots, bound before linking so every program shares one vertex layout.
constexpr GLuint kPosition = 0, kTexCoord = 1, kColor = 2;
// 16-bit indices reach 65536 vertices: 16384 quads per draw; longer batches draw in chunks.
constexpr size_t kMaxQuadsPerDraw = 16384;
// The vertex layout the queue holds and the upload sends as it is (see drawPass).
static_assert(sizeof(CornerPlace) == 16 && sizeof(QuadPlaces) == 4 * sizeof(CornerPlace), "unexpected corner layout");
// drawPass uses sizeof(Color4B) as the colour stride and kColourQuad as the step from quad to
// quad, so padding in either type would shift every colour after the first.
static_assert(sizeof(QuadColours) == 4 * sizeof(Color4B), "unexpected colour layout");
constexpr size_t kPackedVertex = sizeof(CornerPlace);  // position and texture coordinates
// Bytes one quad takes in each buffer. drawPass multiplies them by the quad count for the upload
// and by a quad's number for the vertex pointers.
constexpr size_t kPackedQuad = sizeof(QuadPlaces);
constexpr size_t kColourQuad = sizeof(QuadColours);

// The reported length counts the terminating zero and is 0 when there is no log. At least one byte
// is kept so that &s[0] can be written to, and the resize cuts the string at the terminator.
std::string shaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    std::string s(size_t(std::max(len, 1)), '\0');
    glGetShaderInfoLog(shader, len, nullptr, &s[0]);
    s.resize(std::strlen(s.c_str()));
    return s;
}

std::string programLog(GLuint program) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::string s(size_t(std::max(len, 1)), '\0');
    glGetProgramInfoLog(program, len, nullptr, &s[0]);
    s.resize(std::strlen(s.c_str()));
    return s;
}

// Returns 0 after logging the driver's message, which has to be fetched before the shader is
// deleted. On success the caller owns the shader.
GLuint compileShader(GLenum type, const std::string& source, const std::string& key) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        logLine("GL: %s shader of program '%s' failed to compile: %s",
                type == GL_VERTEX_SHADER ? "vertex" : "fragment", key.c_str(), shaderLog(shader).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Column-major orthographic projection: window pixels (origin bottom left) to clip space.
void pixelProjection(int width, int height, float m[16]) {
    // Scales by 2/size and shifts by -1: at a width of 768, x = 0 lands on -1, 384 on 0 and 768 on
    // 1. The floor of 1 keeps an empty surface from dividing by zero.
    std::fill(m, m + 16, 0.0f);
    m[0] = 2.0f / float(std::max(1, width));
    m[5] = 2.0f / float(std::max(1, height));
    m[10] = 1.0f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    m[15] = 1.0f;
}

// Uploads a program state's uniforms by name into the bound program.
class GlUniformSink : public UniformSink {
public:
    // Made for one batch and used while `program` is current, since glUniform calls write to the
    // current program. Values go through sendUniform, which drops those the program already holds.
    GlUniformSink(GlesRenderBackend& backend, GlesRenderBackend::ProgramInfo& info, GLuint program)
        : backend_(backend), info_(info), program_(program) {}
    void setFloat(const std::string& name, float v) override { backend_.sendUniform(info_, location(name), &v, 1); }
    void setVec4(const std::string& name, const float v[4]) override {
        backend_.sendUniform(info_, location(name), v, 4);
    }
    void setMat3(const std::string& name, const float m[9]) override {
        backend_.sendUniform(info_, location(name), m, 9);
    }

private:
    GLint location(const std::string& name);
    GlesRenderBackend& backend_;
    GlesRenderBackend::ProgramInfo& info_;
    GLuint program_;
};

GLint GlUniformSink::location(const std::string& name) {
    auto it = info_.uniforms.find(name);
    // The answer is kept even when it is -1, so the driver is asked about each name once per
    // program. The set of reported names likewise limits the log line to one per name, though the
    // value may be set every frame.
    if (it == info_.uniforms.end()) it = info_.uniforms.emplace(name, glGetUniformLocation(program_, name.c_str())).first;
    if (it->second < 0 && info_.reportedMissing.insert(name).second)
        logLine("GL: program '%s' has no uniform '%s'; its value is dropped", info_.key.c_str(), name.c_str());
    return it->second;
}

}  // namespace

GlesRenderBackend::GlesRenderBackend() { makeOwnObjects(); }

void GlesRenderBackend::rebuildAfterContextReset() {
    // Everything below died with the old context: forget it, counted as gone, and free nothing.
    counts_.deleted[GpuObjectCounts::Programs] += programs_.size();
    // The counts are taken from the containers, so they come before the clearing. Each target owns
    // a texture besides its framebuffer, so targets add to both totals; textures_ holds only
    // uploaded pictures. After shutdown() the containers are empty and the names 0, so nothing is
    // counted twice.
    counts_.deleted[GpuObjectCounts::Framebuffers] += targets_.size();
    counts_.deleted[GpuObjectCounts::Textures] += targets_.size() + textures_.size() + (whiteTexture_ ? 1 : 0);
    counts_.deleted[GpuObjectCounts::Buffers] +=
        (vertexBuffer_ ? 1 : 0) + (colourBuffer_ ? 1 : 0) + (indexBuffer_ ? 1 : 0);
    programs_.clear();
    targets_.clear();  // nextTarget_ goes on counting, so an old handle never names a new target
    textures_.clear();
    whiteTexture_ = vertexBuffer_ = colourBuffer_ = indexBuffer_ = stockProgram_ = uncolouredProgram_ = 0;
    // The new index buffer starts empty; a stale count would make ensureIndices() skip filling it.
    indexQuads_ = 0;
    // The cached bindings describe the dead context. Without this, a new object that got an old
    // name would be taken as bound already.
    forgetContextState();
    // Must come before makeOwnObjects(): compileProgram() refuses to work while the backend is not
    // alive.
    alive_ = true;
    makeOwnObjects();
}

// Makes what every frame relies on: the buffers, the white texture and the stock programs. It runs
// at construction and again after a context reset, and needs a current context both times. The
// buffers get no storage here; drawPass() and ensureIndices() give them theirs.
void GlesRenderBackend::makeOwnObjects() {
    GLuint buffers[3] = {0, 0, 0};
    glGenBuffers(3, buffers);
    counts_.created[GpuObjectCounts::Buffers] += 3;
    vertexBuffer_ = buffers[0];
    colourBuffer_ = buffers[1];
    indexBuffer_ = buffers[2];

    // Plain colour rectangles sample this, so one program serves textured and untextured quads.
    const uint8_t white[4] = {255, 255, 255, 255};
    // The white texture is not entered in textures_, so releaseTexture() cannot delete it;
    // shutdown() does so by itself.
    glGenTextures(1, &whiteTexture_);
    ++counts_.created[GpuObjectCounts::Textures];
    bindTexture(whiteTexture_);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // Pixel rows are packed with no padding in both directions, as Image holds them: width * 4
    // bytes each.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    stockProgram_ = compileProgram(Program::stockVertexSource(), Program::stockFragmentSource(), Program::stockKey());
    uncolouredProgram_ = compileProgram(Program::uncolouredVertexSource(), Program::uncolouredFragmentSource(),
                                        std::string(Program::stockKey()) + ".uncoloured");
    // Without the twin every stock batch keeps the colour: the same pixels.
    if (!uncolouredProgram_) uncolouredProgram_ = stockProgram_;
    // While this is false render() draws nothing but still runs the callbacks of the passes.
    ready_ = stockProgram_ != 0 && vertexBuffer_ != 0 && colourBuffer_ != 0 && indexBuffer_ != 0;
    if (!ready_) logLine("GL: the render backend could not start; nothing will be drawn");
}

GlesRenderBackend::~GlesRenderBackend() { shutdown(); }

std::string GlesRenderBackend::describe() const {
    // glGetString gives null on an error, such as having no current context; a string cannot be
    // built from that, so a question mark stands in.
    auto str = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + " | " + str(GL_VERSION);
}

void GlesRenderBackend::finishQueuedWork() {
    // glFinish blocks until the driver has carried out every command issued so far, so this stalls
    // the calling thread.
    if (ready_ && alive_) glFinish();
}

// Frees the GL objects, so the context that made them must still be current; for a lost one
// rebuildAfterContextReset() forgets them instead. The destructor calls this again, and alive_
// makes the second run do nothing. Afterwards the release and destroy methods find their
// containers empty and return.
void GlesRenderBackend::shutdown() {
    if (!alive_) return;
    alive_ = false;
    ready_ = false;
    for (auto& p : programs_) glDeleteProgram(p.first);
    counts_.deleted[GpuObjectCounts::Programs] += programs_.size();
    programs_.clear();
    for (auto& t : targets_) {
        glDeleteFramebuffers(1, &t.second.framebuffer);
        glDeleteTextures(1, &t.second.texture);
    }
    counts_.deleted[GpuObjectCounts::Framebuffers] += targets_.size();
    counts_.deleted[GpuObjectCounts::Textures] += targets_.size();
    targets_.clear();
    // The set holds uploaded pictures only; the targets' textures went with the targets above.
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    counts_.deleted[GpuObjectCounts::Textures] += textures_.size() + 1;  // and the white one
    textures_.clear();
    glDeleteTextures(1, &whiteTexture_);
    GLuint buffers[3] = {vertexBuffer_, colourBuffer_, indexBuffer_};
    glDeleteBuffers(3, buffers);
    counts_.deleted[GpuObjectCounts::Buffers] += 3;
    whiteTexture_ = vertexBuffer_ = colourBuffer_ = indexBuffer_ = stockProgram_ = uncolouredProgram_ = 0;
}

// ---- programs ----

uint32_t GlesRenderBackend::compileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                           const std::string& key) {
    if (!alive_) {
        logLine("GL: program '%s' not compiled: the backend has shut down", key.c_str());
        return 0;
    }
    // A failure at any stage gives 0 and leaves no GL object behind: each exit deletes what was
    // made before it.
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, key);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, key);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    // Counted before the link result is known; the failure branch counts the deletion, so created
    // and deleted stay in balance.
    ++counts_.created[GpuObjectCounts::Programs];
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute bindings take effect at the next link, so they must stand before glLinkProgram.
    // With the slots the same in every program, drawPass() can switch programs without setting the
    // vertex pointers again.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    // The linked program no longer needs its shaders. Detached, they are freed at once; still
    // attached, they would live as long as the program.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        logLine("GL: program '%s' failed to link: %s", key.c_str(), programLog(program).c_str());
        glDeleteProgram(program);
        ++counts_.deleted[GpuObjectCounts::Programs];
        return 0;
    }
    ProgramInfo info;
    info.key = key;
    // Either location is -1 when the program lacks that uniform; drawPass() and sendUniform() then
    // leave it out.
    info.projection = glGetUniformLocation(program, "u_projection");
    info.texture = glGetUniformLocation(program, "u_texture");
    // The entry is what makes a program drawable: drawPass() skips a handle it does not find here.
    // It also starts with no record of sent values, so each uniform is sent at least once.
    programs_[program] = std::move(info);
    return program;
}

void GlesRenderBackend::destroyProgram(uint32_t handle) {
    auto it = programs_.find(handle);
    // The two stock programs belong to the backend and are refused here; batches without a program
    // of their own depend on them.
    if (it == programs_.end() || handle == stockProgram_ || handle == uncolouredProgram_) return;
    if (alive_) {
        glDeleteProgram(handle);
        ++counts_.deleted[GpuObjectCounts::Programs];
    }
    // The deleted program was the one in use, so the cached state is given up and the next
    // useProgram() sends all of it again.
    if (state_.program == handle) state_.known = false;
    programs_.erase(it);
}

// ---- textures ----

uint32_t GlesRenderBackend::textureFor(Texture* texture) {
    // The result is the GL name to bind, with 0 meaning that the batch is not to be drawn. No
    // texture at all is a valid case, a plain colour quad, and gets the white one.
    if (!texture) return whiteTexture_;
    if (!texture->valid()) return 0;
    if (texture->backendHandle()) {
        // A handle counts only when this backend's own set holds it, since the same number may
        // name something else in another context.
        if (textures_.count(texture->backendHandle())) return texture->backendHandle();
        // insert() tells whether the key is new, so a texture that fails in every frame is logged
        // once. The prefix keeps the different failures of one picture apart.
        if (reported_.insert("foreign:" + texture->name()).second)
            logLine("GL: texture '%s' was uploaded by another backend; it is not drawn", texture->name().c_str());
        return 0;
    }
    const Image& img = texture->pixelsForUpload();
    // glTexImage2D reads width * height * 4 bytes from the pointer whatever the vector holds, so
    // any other size is refused first. A 2 x 3 picture needs exactly 24 bytes.
    if (img.pixels.size() != size_t(img.width) * size_t(img.height) * 4 || img.empty()) {
        if (reported_.insert("pixels:" + texture->name()).second)
            logLine("GL: texture '%s' has no pixels to upload; it is not drawn", texture->name().c_str());
        return 0;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (img.width > maxSize || img.height > maxSize) {
        if (reported_.insert("size:" + texture->name()).second)
            logLine("GL: texture '%s' of %dx%d exceeds the driver's limit of %d; it is not drawn",
                    texture->name().c_str(), img.width, img.height, maxSize);
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    ++counts_.created[GpuObjectCounts::Textures];
    // Binding through the cache keeps its record right, so the draw that follows an upload in
    // drawPass() does not bind the same texture twice.
    bindTexture(id);
    // Clamp and no mipmaps: ES 2 samples non-power-of-two textures only this way.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows go up top first, so v = 0 (the first row) is the picture's top, as the quads expect.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // From here the handle passes the ownership test at the top of this method, and
    // releaseTexture() accepts it.
    textures_.insert(id);
    texture->setBackendHandle(this, id);
    // Comes after the upload because img refers to the texture's own pixels. GL has taken its copy
    // by the time glTexImage2D returns.
    texture->dropPixels();
    return id;
}

void GlesRenderBackend::releaseTexture(uint32_t handle) {
    auto it = textures_.find(handle);
    // Handles this backend does not hold are ignored, so releasing one a second time does no harm.
    if (it == textures_.end()) return;
    if (alive_) {
        glDeleteTextures(1, &handle);
        ++counts_.deleted[GpuObjectCounts::Textures];
    }
    // GL unbinds a deleted texture; a new one may get the same name.
    if (state_.texture == handle) state_.texture = 0;
    textures_.erase(it);
}

// ---- targets ----

TargetInfo GlesRenderBackend::createTarget(int width, int height) {
    GLint maxSize = 0, maxRb = 0;
    if (alive_) {
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
        // A target must fit both limits: with 4096 for textures and 2048 for renderbuffers, 2048
        // is the largest side. When the backend is not alive GL is not asked, and the log line
        // gives the limit as 0.
        maxSize = std::min(maxSize, maxRb);
    }
    if (!alive_ || width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        logLine("GL: cannot make a render target of %dx%d (limit %d)", width, height, int(maxSize));
        return TargetInfo();
    }
    Target t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.texture);
    ++counts_.created[GpuObjectCounts::Textures];
    bindTexture(t.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer reserves storage with undefined contents; the clear further down gives them
    // a value.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &t.framebuffer);
    ++counts_.created[GpuObjectCounts::Framebuffers];
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logLine("GL: render target of %dx%d is incomplete (status 0x%x)", width, height, unsigned(status));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.texture);
        ++counts_.deleted[GpuObjectCounts::Framebuffers];
        ++counts_.deleted[GpuObjectCounts::Textures];
        return TargetInfo();
    }
    // A fresh target is transparent black, so drawing into it without a clear starts from nothing.
    setScissor(false);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    TargetInfo info;
    // The handle is a running number, not a GL name. GL hands out freed names again, while this
    // number keeps a handle to a destroyed target from reaching a newer one.
    info.handle = nextTarget_++;
    info.width = width;
    info.height = height;
    targets_[info.handle] = t;
    return info;
}

void GlesRenderBackend::destroyTarget(const TargetInfo& target) {
    auto it = targets_.find(target.handle);
    // Unknown or already destroyed targets are ignored, including the empty TargetInfo of a failed
    // createTarget() when no target has its handle.
    if (it == targets_.end()) return;
    if (alive_) {
        glDeleteFramebuffers(1, &it->second.framebuffer);
        glDeleteTextures(1, &it->second.texture);
        ++counts_.deleted[GpuObjectCounts::Framebuffers];
        ++counts_.deleted[GpuObjectCounts::Textures];
    }
    // The texture's name may be handed out again; a cache that still held it would make
    // bindTexture() skip binding the new one.
    if (state_.texture == it->second.texture) state_.texture = 0;
    targets_.erase(it);
}

// ---- reading ----

bool GlesRenderBackend::readFramebuffer(uint32_t framebuffer, int width, int height, Image& out, bool keepGlOrder) {
    // The shared part of the three reading methods. It waits for the GPU, since glReadPixels
    // returns only when the pixels are in memory. With keepGlOrder the rows stay bottom first,
    // which saves the flipping; otherwise they are swapped in place.
    if (!alive_ || width <= 0 || height <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The caller's buffer is read into when it has one: a save reuses its last picture's memory
    // instead of a fresh, zero-filled one.
    Image img;
    img.pixels = std::move(out.pixels);
    img.width = width;
    img.height = height;
    img.premultiplied = true;
    // Only bytes beyond the old size are zero-filled, so a buffer that already has the right size
    // is reused as it is.
    img.pixels.resize(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    const GLenum err = glGetError();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (err != GL_NO_ERROR) {
        logLine("GL: reading %dx%d pixels failed (error 0x%x)", width, height, unsigned(err));
        return false;
    }
    if (keepGlOrder) {
        out = std::move(img);
        return true;
    }
    // GL's first row is the bottom one; pictures start at the top.
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from both ends inwards. With a height of 5, rows 0 and 4 change places, then 1
    // and 3, and row 2 stays; with an even height every row moves.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &img.pixels[size_t(y) * stride];
        uint8_t* b = &img.pixels[size_t(height - 1 - y) * stride];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    out = std::move(img);
    return true;
}

bool GlesRenderBackend::readScreen(Image& out) {
    // The size comes from the last screen pass that render() drew, so there is none before the
    // first one.
    if (screenWidth_ <= 0 || screenHeight_ <= 0) {
        logLine("GL: readScreen before any frame was drawn");
        return false;
    }
    return readFramebuffer(0, screenWidth_, screenHeight_, out);
}

bool GlesRenderBackend::readTargetRows(const TargetInfo& target, Image& out, bool& bottomUp) {
    auto it = targets_.find(target.handle);
    if (it == targets_.end()) {
        logLine("GL: readTarget of unknown target %u", target.handle);
        return false;
    }
    // Tells the caller that the first row of `out` is the bottom of the picture, as GL delivers
    // it; readTarget() gives the same pixels top row first.
    bottomUp = true;
    return readFramebuffer(it->second.framebuffer, it->second.width, it->second.height, out, true);
}

bool GlesRenderBackend::readTarget(const TargetInfo& target, Image& out) {
    auto it = targets_.find(target.handle);
    if (it == targets_.end()) {
        logLine("GL: readTarget of unknown target %u", target.handle);
        return false;
    }
    return readFramebuffer(it->second.framebuffer, it->second.width, it->second.height, out);
}

// ---- drawing ----

void GlesRenderBackend::ensureIndices(size_t quads) {
    // Capped because a draw never covers more quads than this; longer passes move the vertex
    // pointers instead of needing more indices.
    quads = std::min(quads, kMaxQuadsPerDraw);
    if (quads <= indexQuads_) return;
    // Grows at least twofold, so a slowly growing scene does not refill the buffer in each frame.
    // A first call for 300 quads makes 300, a later one for 301 makes 600, and a first call for 10
    // makes 256.
    size_t n = std::max<size_t>(indexQuads_ * 2, 256);
    n = std::min(std::max(n, quads), kMaxQuadsPerDraw);
    std::vector<GLushort> idx(n * 6);
    // Corners are bl, br, tl, tr: triangles (bl, br, tl) and (br, tr, tl).
    for (size_t q = 0; q < n; ++q) {
        // The largest quad number is 16383, whose last corner is 16383 * 4 + 3 = 65535, just
        // within 16 bits. Quad 1 gives the indices 4, 5, 6 and 5, 7, 6.
        const GLushort b = GLushort(q * 4);
        GLushort* o = &idx[q * 6];
        o[0] = b;
        o[1] = GLushort(b + 1);
        o[2] = GLushort(b + 2);
        o[3] = GLushort(b + 1);
        o[4] = GLushort(b + 3);
        o[5] = GLushort(b + 2);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLushort)), idx.data(), GL_STATIC_DRAW);
    // drawPass() compares against this to decide whether a batch can be reached by index offset
    // alone.
    indexQuads_ = n;
}

// Passes are drawn in queue order, so a pass may use a target that an earlier one filled. A pass's
// callbacks run right after its drawing and before the next pass, when its result can be read
// back.
void GlesRenderBackend::render(RenderQueue& queue, FrameStats& stats) {
    stats = FrameStats();
    for (RenderPass& pass : queue.passes()) {
        ++stats.passes;
        // Nothing can be drawn, yet the callbacks still run, so whoever waits for a pass to
        // complete is not left waiting.
        if (!ready_) {
            for (auto& fn : pass.after)
                if (fn) fn();
            continue;
        }
        if (pass.toScreen) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // Kept for readScreen(), which has no queue to ask for the size.
            screenWidth_ = queue.width();
            screenHeight_ = queue.height();
            drawPass(pass, queue.width(), queue.height(), stats);
        } else {
            auto it = targets_.find(pass.target.handle);
            // Only the drawing is skipped; the callbacks below run for this pass too.
            if (it == targets_.end()) {
                logLine("GL: pass into unknown render target %u skipped", pass.target.handle);
            } else {
                glBindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer);
                drawPass(pass, it->second.width, it->second.height, stats);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
            }
        }
        for (auto& fn : pass.after)
            if (fn) fn();
    }
}

// ---- context state ----

void GlesRenderBackend::forgetContextState() { state_ = ContextState(); }

void GlesRenderBackend::useProgram(uint32_t program) {
    // The calls below mirror the context's state so that unchanged state costs no GL call. The
    // mirror holds only as long as changes to that state go through these methods or are followed
    // by forgetContextState().
    if (state_.known && state_.program == program) return;
    if (!state_.known) {
        // Everything else is unknown too: send each of it once.
        state_ = ContextState();
        state_.known = true;
        // ~0u stands for no real name or blend factor, so the first bindTexture() and setBlend()
        // after this cannot match and are sent.
        state_.texture = ~0u;
        state_.blendSrc = state_.blendDst = ~0u;
        // Brings the context in line with the fresh record: scissor off, blending on, and texture
        // unit 0 active, which is the unit glBindTexture then works on and the samplers read.
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
    }
    glUseProgram(program);
    state_.program = program;
    ++calls_.programs;
}

void GlesRenderBackend::bindTexture(uint32_t texture) {
    if (state_.known && state_.texture == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    // While the state is unknown nothing is recorded, as the reset in useProgram() would discard
    // it; the binding itself is still made.
    if (state_.known) state_.texture = texture;
    ++calls_.textures;
}

void GlesRenderBackend::setBlend(uint32_t src, uint32_t dst) {
    if (state_.known && state_.blendSrc == src && state_.blendDst == dst) return;
    glBlendFunc(GLenum(src), GLenum(dst));
    state_.blendSrc = src;
    state_.blendDst = dst;
    ++calls_.blends;
}

void GlesRenderBackend::setScissor(bool on, int x, int y, int width, int height) {
    // Switching the test and setting the rectangle are cached apart, because GL keeps the
    // rectangle while the test is off. Going from clip A to no clip and back to A sends glScissor
    // once and only toggles the test afterwards.
    if (!state_.known || state_.scissorOn != on) {
        if (on)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        state_.scissorOn = on;
        ++calls_.scissors;
    }
    if (!on) return;
    const int rect[4] = {x, y, width, height};
    if (state_.scissorRectKnown && std::equal(rect, rect + 4, state_.scissor)) return;
    glScissor(x, y, width, height);
    std::copy(rect, rect + 4, state_.scissor);
    state_.scissorRectKnown = true;
    ++calls_.scissors;
}

void GlesRenderBackend::sendUniform(ProgramInfo& info, int location, const float* values, size_t count) {
    // -1 marks a uniform the program does not have.
    if (location < 0) return;
    // GL stores uniform values in the program object, so this record outlives switches to other
    // programs and forgetContextState(). It is dropped together with the program's entry. The
    // program must be current when this is called, or the value would go to another one.
    std::vector<float>& last = info.sent[location];
    if (last.size() == count && std::equal(values, values + count, last.begin())) return;
    last.assign(values, values + count);
    // The number of floats picks the type: 1 for a float, 4 for a vec4, 9 for a mat3 and 16 for a
    // mat4, matrices in column-major order.
    switch (count) {
        case 1: glUniform1f(location, values[0]); break;
        case 4: glUniform4fv(location, 1, values); break;
        case 9: glUniformMatrix3fv(location, 1, GL_FALSE, values); break;
        case 16: glUniformMatrix4fv(location, 1, GL_FALSE, values); break;
        default: return;
    }
    ++calls_.uniforms;
}

// ---- drawing ----

void GlesRenderBackend::drawPass(RenderPass& pass, int width, int height, FrameStats& stats) {
    // The viewport is not part of the cached state: it is set for every pass, since targets and
    // the screen differ in size.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Most stock quads are opaque white: start from the program they draw with.
    if (!state_.known) useProgram(uncolouredProgram_);
    if (pass.clear) {
        setScissor(false);  // a scissor would limit the clear
        const Color4F& c = pass.clearColor;
        // The frame holds premultiplied colours, so the clear colour is multiplied as well: (1,
        // 0.5, 0) at alpha 0.5 clears to (0.5, 0.25, 0, 0.5).
        glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Stands after the clear, so a pass without quads still clears its target.
    if (pass.quads.empty() || pass.batches.empty()) return;

    // The queue keeps the vertices as they go up: positions and texture coordinates at 16 bytes a
    // vertex, the plain loop's layout, which the driver fetches faster than 20; the colours go up
    // only when some batch reads them (nearly every quad is opaque white).
    const size_t quadCount = pass.quads.size();
    bool needColours = false;
    for (const Batch& batch : pass.batches) {
        // The same test as in the drawing loop below, so a batch that is not drawn cannot cause a
        // colour upload.
        if (batch.quadCount == 0 || batch.firstQuad + batch.quadCount > quadCount) continue;
        // A batch with a program state is taken to read colours without looking into its program.
        if (batch.programState || !batch.opaqueWhite) {
            needColours = true;
            break;
        }
    }
    // Each block goes up into a buffer of its own straight from the queue's memory: one store
    // filled in two parts would cost the driver a clearing, and one block made of both a copy.
    if (needColours) {
        glBindBuffer(GL_ARRAY_BUFFER, colourBuffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadCount * kColourQuad), pass.quads.colours(), GL_STREAM_DRAW);
    }
    // This buffer stays bound from here on: pointAt() relies on it when there are no colours to
    // point at.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadCount * kPackedQuad), pass.quads.places(), GL_STREAM_DRAW);
    // Indices for the whole pass where they reach, so batches draw from one set of vertex pointers.
    ensureIndices(quadCount);
    // Bound here too, because ensureIndices() binds it only when it has to grow the buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    if (needColours)
        glEnableVertexAttribArray(kColor);
    else
        glDisableVertexAttribArray(kColor);

    float projection[16];
    pixelProjection(width, height, projection);
    // SIZE_MAX means that no pointers are set yet in this pass. The buffers were just given new
    // contents, so pointers from an earlier pass are not relied on.
    size_t pointerBase = SIZE_MAX;  // the quad the vertex pointers start at
    auto pointAt = [&](size_t quad) {
        if (quad == pointerBase) return;
        // An attribute reads the buffer bound when its pointer is set: the colours' first, so the
        // places' stays bound.
        if (needColours) {
            glBindBuffer(GL_ARRAY_BUFFER, colourBuffer_);
            glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Color4B),
                                  reinterpret_cast<const void*>(quad * kColourQuad));
            glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        }
        // Offsets in bytes into the bound buffer, passed as pointers the way GL wants them. A quad
        // takes 64 bytes, so quad 100 has its positions from byte 6400 and its texture coordinates
        // from 6408, both with a stride of 16.
        const size_t base = quad * kPackedQuad;
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, kPackedVertex, reinterpret_cast<const void*>(base));
        glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, kPackedVertex,
                              reinterpret_cast<const void*>(base + 2 * sizeof(float)));
        pointerBase = quad;
    };
    // Consecutive batches mostly share a texture or a program: remember the last lookups.
    Texture* lastTexture = nullptr;
    GLuint lastTextureId = 0;
    GLuint lastProgram = 0;
    ProgramInfo* lastInfo = nullptr;

    for (const Batch& batch : pass.batches) {
        // Batches that are empty or reach beyond the uploaded quads are skipped, as GL would read
        // vertices that are not there.
        if (batch.quadCount == 0 || batch.firstQuad + batch.quadCount > pass.quads.size()) continue;
        GLuint program = stockProgram_;
        if (!batch.programState && batch.opaqueWhite) program = uncolouredProgram_;
        if (batch.programState) {
            // A state without a program gives 0 and draws nothing. Otherwise the program supplies
            // the handle it has with this backend.
            Program* p = batch.programState->program();
            program = p ? p->handle(*this) : 0;
            // A program that failed to build draws nothing; its log line was written when it failed.
            if (!program) continue;
        }
        if (program != lastProgram || !lastInfo) {
            auto info = programs_.find(program);
            if (info == programs_.end()) continue;
            lastProgram = program;
            lastInfo = &info->second;
        }
        ProgramInfo& info = *lastInfo;
        // The second test makes the first batch look its texture up even when it has none and so
        // equals the initial null. It also repeats the lookup after a failed one, as 0 is not a
        // name to reuse.
        if (batch.texture != lastTexture || !lastTextureId) {
            lastTexture = batch.texture;
            lastTextureId = textureFor(batch.texture);
        }
        const GLuint tex = lastTextureId;
        // Decided before any state is sent, so a batch that cannot be drawn changes neither
        // program nor blending.
        if (!tex) continue;

        // Must precede the uniforms: glUniform calls act on the current program.
        useProgram(program);
        // Uniforms belong to their program: each keeps what it was last sent.
        sendUniform(info, info.projection, projection, 16);
        if (info.texture >= 0) {
            // A sampler can only be set with glUniform1i, so it bypasses sendUniform(). Its entry
            // in `sent` serves as a mark that it was done, once per program, as the unit stays 0.
            const float unit0 = 0;
            if (info.sent.find(info.texture) == info.sent.end()) {
                glUniform1i(info.texture, 0);
                info.sent[info.texture].assign(1, unit0);
                ++calls_.uniforms;
            }
        }
        if (batch.programState) {
            GlUniformSink sink(*this, info, program);
            batch.programState->applyUniforms(sink);
        }
        bindTexture(tex);
        setBlend(batch.blend.src, batch.blend.dst);
        if (batch.clipped) {
            const Rect& c = batch.clip;
            // glScissor rejects a negative width or height and would leave the previous rectangle
            // in force; as 0 they clip everything away.
            setScissor(true, GLint(c.minX()), GLint(c.minY()), GLsizei(std::max(0.0f, c.size.width)),
                       GLsizei(std::max(0.0f, c.size.height)));
        } else {
            setScissor(false);
        }
        // A batch longer than one draw can index goes out in pieces: 40000 quads make draws of
        // 16384, 16384 and 7232.
        for (size_t done = 0; done < batch.quadCount; done += kMaxQuadsPerDraw) {
            const size_t count = std::min(kMaxQuadsPerDraw, batch.quadCount - done);
            const size_t first = batch.firstQuad + done;
            // Within the index buffer's reach, draw by index offset from the pointers already set.
            size_t from = 0;
            if (first + count <= indexQuads_) {
                // Keeps the current pointers when the quads lie at or after their start and within
                // reach, else goes back to quad 0. After a draw that moved them to quad 20000, a
                // batch at quad 300 resets them to 0 and starts 300 * 6 indices, or 3600 bytes,
                // into the index buffer.
                pointAt(pointerBase != SIZE_MAX && first >= pointerBase && first - pointerBase + count <= indexQuads_
                            ? pointerBase
                            : 0);
                from = first - pointerBase;
            } else {
                // Beyond the reach of the indices the pointers move to the first quad of the
                // piece, and the draw starts at index 0.
                pointAt(first);
            }
            glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(from * 6 * sizeof(GLushort)));
            ++stats.drawCalls;
            stats.quads += count;
            if (program == uncolouredProgram_) ++calls_.uncolouredDraws;
        }
    }
}

}  // namespace engine
