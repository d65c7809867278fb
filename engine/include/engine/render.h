// The render queue and the port every render backend implements.
// During a frame the stage visits the scene graph; nodes append textured quads (already in world
// space, pixels) to the RenderQueue. At the end of the frame the queue is handed to the backend:
// consecutive quads with the same texture, program state, blend mode and clip rectangle merge into
// one batch, and each batch is one draw call; a pass keeps its quads in the layout a GL backend
// uploads (QuadList), and each batch knows whether its corners are all opaque white. Off-screen
// passes (render targets) and after-pass callbacks are queued in order with the screen's drawing.
// The queue retains the textures and program states of its commands until the frame is rendered.
// Only the GLES2 backend includes GL headers; the null backend records what a frame would draw.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Node;
class Texture;
class ProgramState;
class Program;

// Blend factors use the GL numbers (1 ONE, 770 SRC_ALPHA, 771 ONE_MINUS_SRC_ALPHA...).
struct BlendFunc {
    uint32_t src = 1, dst = 771;  // premultiplied alpha
    // Both factors in one comparison: the queue makes it for every quad it adds.
    bool operator==(const BlendFunc& o) const {
        uint64_t a, b;
        static_assert(sizeof a == 2 * sizeof(uint32_t), "two factors");
        std::memcpy(&a, &src, sizeof a);
        std::memcpy(&b, &o.src, sizeof b);
        return a == b;
    }
    // PREMULTIPLIED (ONE, ONE_MINUS_SRC_ALPHA), ADDITIVE (SRC_ALPHA, ONE), STRAIGHT (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    static const BlendFunc PREMULTIPLIED, ADDITIVE, STRAIGHT;
};

// True when a fully transparent (premultiplied zero) texel leaves the pixel under it unchanged, so a
// quad may skip the transparent parts of its picture.
inline bool blendSkipsClearTexels(BlendFunc b) { return b.dst == 1 || b.dst == 771; }
// True when an opaque fragment replaces the pixel under it, whatever that was.
inline bool blendHidesWhatIsUnder(BlendFunc b) { return (b.src == 1 || b.src == 770) && b.dst == 771; }

// One corner: world position in pixels, texture coordinate (0..1, v down from the top row),
// premultiplied colour.
struct Vertex {
    float x, y, u, v;
    Color4B color;
};
// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
    // True for an axis-aligned rectangle (nearly every quad: not turned, not skewed).
    bool upright() const { return bl.x == tl.x && br.x == tr.x && bl.y == br.y && tl.y == tr.y; }
};

// A corner without its colour: world position and texture coordinate, 16 bytes.
struct CornerPlace {
    float x, y, u, v;
};
// A quad's corners without their colours, in the Quad's order.
struct QuadPlaces {
    CornerPlace bl, br, tl, tr;
};
// A quad's corner colours, in the Quad's order.
struct QuadColours {
    Color4B bl, br, tl, tr;
};

static_assert(sizeof(Vertex) == 20 && sizeof(CornerPlace) == 16 && sizeof(QuadColours) == 4 * sizeof(Color4B),
              "a corner's place is the first 16 bytes of its Vertex, its colour the last 4");

// A pass's quads, kept the way a GL backend uploads them: the corner places of every quad in one
// array, their colours in another, so the upload copies memory the queue wrote once and drops the
// colours when nothing reads them. Readers that want a whole Quad get one put together.
class QuadList {
public:
    QuadList() = default;
    QuadList(const QuadList& o) { *this = o; }
    QuadList(QuadList&& o) noexcept { swap(o); }
    QuadList& operator=(const QuadList& o);
    QuadList& operator=(QuadList&& o) noexcept {
        swap(o);
        return *this;
    }
    size_t size() const { return size_; }
    // How many more quads fit before the list must grow.
    size_t room() const { return capacity_ - size_; }
    bool empty() const { return size_ == 0; }
    Quad operator[](size_t i) const;
    // Appends `count` quads; true when every corner of them is opaque white. Inline: it is the
    // queue's copy of every quad of a frame.
    bool append(const Quad* quads, size_t count) {
        if (room() < count) reserve(size_ + count);
        QuadPlaces* p = places_.get() + size_;
        QuadColours* c = colours_.get() + size_;
        size_ += count;
        uint32_t common = ~0u;
        for (size_t i = 0; i < count; ++i) common &= split(quads[i], p[i], c[i]);
        return common == ~0u;
    }
    // Empties the list, keeping its room.
    void clear() { size_ = 0; }
    void swap(QuadList& o) noexcept;
    // size() places and size() colours, quad by quad.
    const QuadPlaces* places() const { return places_.get(); }
    const QuadColours* colours() const { return colours_.get(); }

private:
    // Room for at least `n` quads, the ones held kept.
    void reserve(size_t n);
    // Writes a quad's places and colours; returns its four colours' bits ANDed together (all ones
    // when every corner is opaque white).
    static uint32_t split(const Quad& q, QuadPlaces& places, QuadColours& colours) {
        std::memcpy(&places.bl, &q.bl, sizeof(CornerPlace));
        std::memcpy(&places.br, &q.br, sizeof(CornerPlace));
        std::memcpy(&places.tl, &q.tl, sizeof(CornerPlace));
        std::memcpy(&places.tr, &q.tr, sizeof(CornerPlace));
        uint32_t bl, br, tl, tr;
        std::memcpy(&bl, &q.bl.color, sizeof bl);
        std::memcpy(&br, &q.br.color, sizeof br);
        std::memcpy(&tl, &q.tl.color, sizeof tl);
        std::memcpy(&tr, &q.tr.color, sizeof tr);
        std::memcpy(static_cast<void*>(&colours.bl), &bl, sizeof bl);
        std::memcpy(static_cast<void*>(&colours.br), &br, sizeof br);
        std::memcpy(static_cast<void*>(&colours.tl), &tl, sizeof tl);
        std::memcpy(static_cast<void*>(&colours.tr), &tr, sizeof tr);
        return bl & br & tl & tr;
    }
    std::unique_ptr<QuadPlaces[]> places_;
    std::unique_ptr<QuadColours[]> colours_;
    size_t size_ = 0, capacity_ = 0;
};

// A run of quads that draw in one call.
struct Batch {
    Texture* texture = nullptr;  // nullptr: plain colour
    ProgramState* programState = nullptr;  // nullptr: the stock sprite program
    BlendFunc blend;
    bool clipped = false;
    // Every corner of the batch's quads is opaque white: the colour can be left out of its draw.
    // Whoever fills a pass keeps it so (the queue does as it adds quads); false only costs work.
    bool opaqueWhite = false;
    Rect clip;  // window pixels, when clipped
    size_t firstQuad = 0, quadCount = 0;
};

// An off-screen drawing surface, made and owned by a RenderTarget object (render_texture.h).
struct TargetInfo {
    uint32_t handle = 0;  // backend's handle
    int width = 0, height = 0;
};

// One pass: the screen or an off-screen target, with its batches.
struct RenderPass {
    bool toScreen = true;
    TargetInfo target;
    bool clear = false;
    Color4F clearColor{0, 0, 0, 1};
    QuadList quads;
    std::vector<const Node*> owners;  // the node of each quad, for recording backends (when the queue keeps them)
    std::vector<Batch> batches;
    // Runs after this pass is drawn, with the backend (e.g. to read the target's pixels).
    std::vector<std::function<void()>> after;
};

// How many GL-side objects a backend has made and freed so far, by kind: a leak shows as live
// counts that keep rising across scenes. Backends without such objects report zeros.
struct GpuObjectCounts {
    enum Kind { Textures, Buffers, Programs, Framebuffers, KindCount };
    uint64_t created[KindCount] = {};
    uint64_t deleted[KindCount] = {};
    uint64_t live(Kind k) const { return created[k] - deleted[k]; }
    // Live objects of every kind together.
    uint64_t liveTotal() const {
        uint64_t n = 0;
        for (int k = 0; k < KindCount; ++k) n += live(Kind(k));
        return n;
    }
};

struct FrameStats {
    size_t drawCalls = 0;
    size_t quads = 0;
    size_t passes = 0;
    // Overdraw: the screen quads' areas, clipped to the window and their clips, over its pixels
    // (0 unless the stage measures overdraw).
    double fragmentsPerPixel = 0;
};

class RenderQueue {
public:
    // Starts a frame: one screen pass cleared to black.
    void beginFrame(int width, int height);
    // Appends quads of one owner; merges into the last batch when texture, state, blend and clip agree.
    // Quads that can light no pixel of the current clip (outside it, or of no area) are not queued.
    void addQuads(const Node* owner, Texture* texture, ProgramState* state, BlendFunc blend, const Quad* quads,
                  size_t count);
    // The caller is about to cover the whole window with opaque pixels: what the screen pass holds
    // so far could not show, so it is dropped. Does nothing inside a clip or an off-screen pass.
    void coverWindow();
    // A plain colour rectangle in world pixels (fades, debugging).
    void addColorRect(const Node* owner, const Rect& world, Color4B premultipliedColor);
    // Clipping of what follows to a window rectangle (nested clips intersect).
    void pushClip(const Rect& windowRect);
    void popClip();
    // Starts an off-screen pass; the following commands go into it until endTarget. Window clips do
    // not apply inside it. After endTarget the outer pass continues in a fresh pass (clear false), so
    // passes() is always in drawing order.
    void beginTarget(const TargetInfo& target, bool clear, Color4F clearColor);
    void endTarget();
    // Runs `fn` once the current pass has been drawn.
    void afterCurrentPass(std::function<void()> fn);
    // Whether each quad's node is noted in its pass's owners (on at start); a backend that draws
    // without them spares the queue a write for every quad.
    void setKeepsOwners(bool on) { keepsOwners_ = on; }
    std::vector<RenderPass>& passes() { return passes_; }
    size_t passIndex() const { return current_; }
    // Clears everything and releases what the commands held.
    void clear();
    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels the screen passes would cover, counting each quad's area clipped to the window (and to
    // its batch's clip), once per quad; divided by the window's pixels. 0 for an empty window.
    double screenFragmentsPerPixel() const;

private:
    // addQuads for any count, clip and batch (kept apart, so the common case stays short).
    void addQuadsInGeneral(const Node* owner, Texture* texture, ProgramState* state, BlendFunc blend,
                           const Quad* quads, size_t count);
    // Opens a batch at the end of `pass` for what follows, under the current clip.
    void startBatch(RenderPass& pass, Texture* texture, ProgramState* state, BlendFunc blend);
    std::vector<RenderPass> passes_;
    size_t current_ = 0;
    std::vector<size_t> passStack_;
    std::vector<Rect> clipStack_;
    std::vector<std::vector<Rect>> savedClips_;  // the window clips while a target pass is open
    std::vector<RefPtr<Ref>> held_;
    // The screen pass's storage kept from the last frame, so a frame refills it in place.
    RenderPass spare_;
    int width_ = 0, height_ = 0;
    bool keepsOwners_ = true;
};

// Uniform values a program state's callbacks upload.
class UniformSink {
public:
    virtual ~UniformSink() = default;
    virtual void setFloat(const std::string& name, float v) = 0;
    virtual void setVec4(const std::string& name, const float v[4]) = 0;
    // Nine floats in row-major memory order, uploaded with transpose false.
    virtual void setMat3(const std::string& name, const float m[9]) = 0;
};

class RenderBackend {
public:
    RenderBackend();
    virtual ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;
    // A number no other backend of this process has had: tells a live backend from a dead one
    // that happened to sit at the same address (a new context after the old one went).
    uint64_t serial() const { return serial_; }
    // True while the backend at this address with this serial exists. Textures and programs that
    // outlive their backend use it to forget their handles instead of calling into freed memory.
    static bool isAlive(const RenderBackend* backend, uint64_t serial);
    // Draws every pass of the queue in order, runs their after-callbacks, fills `stats`.
    virtual void render(RenderQueue& queue, FrameStats& stats) = 0;
    // Reads the last drawn screen frame as RGBA rows, top row first.
    virtual bool readScreen(Image& out) = 0;
    // Reads a target's pixels as RGBA rows, top row first (the picture the right way up).
    virtual bool readTarget(const TargetInfo& target, Image& out) = 0;
    // The same with the rows as the backend holds them; `bottomUp` says which way they run. Saves
    // use it to hand GL's bottom-first rows to the encoder without turning them round first, and
    // hand in the memory of their last picture, which a backend may read into.
    virtual bool readTargetRows(const TargetInfo& target, Image& out, bool& bottomUp) {
        bottomUp = false;
        return readTarget(target, out);
    }
    // Makes or drops an off-screen target.
    virtual TargetInfo createTarget(int width, int height) = 0;
    virtual void destroyTarget(const TargetInfo& target) = 0;
    // Compiles a program from GLSL ES 1.00 sources; 0 and a log line with the driver's message on failure.
    virtual uint32_t compileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                    const std::string& key) = 0;
    virtual void destroyProgram(uint32_t handle) = 0;
    // Frees a texture's upload (called by the texture's destructor).
    virtual void releaseTexture(uint32_t handle) = 0;
    // Frees everything the backend made (before the context goes away).
    virtual void shutdown() {}
    // Whether it reads RenderPass::owners; the stage's queue notes them only for a backend that does.
    virtual bool readsOwners() const { return true; }
    // The objects made and freed so far.
    virtual GpuObjectCounts objectCounts() const { return {}; }

    // The context and everything in it are gone and a new one is current (a phone drops its GL
    // context in the background): the backend forgets the old objects without freeing them, makes
    // its own again, and takes a new serial. Textures, programs and render targets made before see
    // their handles as a gone backend's and make theirs again on their next use.
    void contextReset();
    // How many times the context was reset.
    uint64_t contextResets() const { return resets_; }

protected:
    // The backend's part of contextReset(), in the new context.
    virtual void rebuildAfterContextReset() {}

private:
    uint64_t serial_;
    uint64_t resets_ = 0;
};

// Draws a whole frame with `backend`, then clears the queue; returns the statistics.
FrameStats renderFrame(RenderBackend& backend, RenderQueue& queue);

}  // namespace engine
