// The recording render backend: remembers the last frame's quads and fills render targets on the CPU.
#include "port/recording/recording_render.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/program.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace engine {

namespace {

// A quad is known by its owner's picture, not by the shared page the picture may sit on.
std::string pictureName(const Node* owner, const std::string& batchTexture) {
    // Stays null for a null owner or any other kind of node, since a dynamic_cast of a null
    // pointer gives null. The batch's texture name then stands in, and it is empty for an
    // untextured batch.
    const Texture* t = nullptr;
    if (auto* s = dynamic_cast<const Sprite*>(owner)) t = s->texture();
    else if (auto* p = dynamic_cast<const ParticleSystem*>(owner)) t = p->texture();
    return t ? t->name() : batchTexture;
}

// Appends to the list it was given and never replaces, so a name set by two batches appears twice,
// in upload order. The values are copied out of the caller's arrays; the list must outlive the
// sink.
class RecordingSink : public UniformSink {
public:
    explicit RecordingSink(std::vector<std::pair<std::string, std::vector<float>>>& out) : out_(out) {}
    void setFloat(const std::string& name, float v) override { out_.push_back({name, {v}}); }
    void setVec4(const std::string& name, const float v[4]) override { out_.push_back({name, {v, v + 4}}); }
    void setMat3(const std::string& name, const float m[9]) override { out_.push_back({name, {m, m + 9}}); }

private:
    std::vector<std::pair<std::string, std::vector<float>>>& out_;
};

// Twice the signed area of triangle a, b, p: positive when p lies left of the line from a to b.
// For a (0,0), b (4,0), p (1,2) it is 4*2 - 0*1 = 8.
float cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Only mixed signs mean outside, so either winding works, as for a mirrored quad, and a point
// exactly on an edge counts as inside.
bool inTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Fills the pixels whose centres fall inside the quad with its (premultiplied) bottom-left colour,
// blended source-over. Target pixel space: origin bottom left, image rows top first.
// Fills a quad's pixels; `clip`, in the picture's pixels from the bottom left, limits them.
void fillQuad(Image& img, const Quad& q, const Rect* clip = nullptr) {
    Vec2 bl(q.bl.x, q.bl.y), br(q.br.x, q.br.y), tl(q.tl.x, q.tl.y), tr(q.tr.x, q.tr.y);
    float minX = std::min({bl.x, br.x, tl.x, tr.x}), maxX = std::max({bl.x, br.x, tl.x, tr.x});
    float minY = std::min({bl.y, br.y, tl.y, tr.y}), maxY = std::max({bl.y, br.y, tl.y, tr.y});
    // The bounding box only limits the search. Clamping it to the image keeps the pixel index in
    // range, and a quad wholly outside leaves an empty range.
    int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(img.width - 1, int(std::ceil(maxX)));
    int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(img.height - 1, int(std::ceil(maxY)));
    if (clip) {
        // Keeps the columns x with minX <= x < maxX: a clip from 2.5 to 5 gives ceil(2.5) = 3 to
        // ceil(5) - 1 = 4. Two clips that share an edge therefore never share a column.
        x0 = std::max(x0, int(std::ceil(clip->minX())));
        x1 = std::min(x1, int(std::ceil(clip->maxX())) - 1);
        y0 = std::max(y0, int(std::ceil(clip->minY())));
        y1 = std::min(y1, int(std::ceil(clip->maxY())) - 1);
    }
    const Color4B c = q.bl.color;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Vec2 p(x + 0.5f, y + 0.5f);
            // The two triangles share the diagonal from br to tl. A centre on it passes both tests
            // but is blended once, because one condition covers both.
            if (!inTriangle(bl, br, tl, p) && !inTriangle(br, tr, tl, p)) continue;
            uint8_t* px = &img.pixels[(size_t(img.height - 1 - y) * img.width + x) * 4];
            // The +127 rounds the division to nearest. With c.r 100, c.a 128 and a pixel of 200,
            // inv is 127, (25400 + 127) / 255 is 100, and the result is 200. The cap at 255 keeps
            // a sum from wrapping round in a byte.
            const int inv = 255 - c.a;
            px[0] = uint8_t(std::min(255, c.r + (px[0] * inv + 127) / 255));
            px[1] = uint8_t(std::min(255, c.g + (px[1] * inv + 127) / 255));
            px[2] = uint8_t(std::min(255, c.b + (px[2] * inv + 127) / 255));
            px[3] = uint8_t(std::min(255, c.a + (px[3] * inv + 127) / 255));
        }
}

uint8_t toByte(float v) { return uint8_t(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f)); }

}  // namespace

void RecordingRenderBackend::render(RenderQueue& queue, FrameStats& stats) {
    // A queue with nothing for the screen is a capture drawn after the frame: record it apart, so
    // tests still read the screen frame that went before it.
    bool screenWork = false, targetWork = false;
    for (const RenderPass& pass : queue.passes()) {
        if (pass.toScreen && !pass.quads.empty()) screenWork = true;
        if (!pass.toScreen) targetWork = true;
    }
    // A queue with both kinds of work is a screen frame, and so is one with no passes at all: it
    // empties the last frame and is counted.
    const bool offscreen = targetWork && !screenWork;
    RecordedFrame& frame = offscreen ? lastOffscreen_ : last_;
    auto& uploads = offscreen ? offscreenUploads_ : uniformUploads;
    frame = RecordedFrame();
    uploads.clear();
    if (!offscreen) {
        ++rendered_;
        screenWidth_ = queue.width();
        screenHeight_ = queue.height();
    }
    RecordingSink sink(uploads);
    stats = FrameStats();
    for (RenderPass& pass : queue.passes()) {
        ++stats.passes;
        Image* target = nullptr;
        if (!pass.toScreen) {
            // For an unknown target the pointer stays null: the pass's quads are still recorded
            // and counted and its after functions still run, but no pixels are filled.
            auto it = targets_.find(pass.target.handle);
            if (it == targets_.end()) {
                logLine("RecordingRenderBackend: pass into unknown target %u skipped", pass.target.handle);
            } else {
                target = &it->second;
                if (pass.clear) {
                    // The clear colour has straight alpha while targets hold premultiplied pixels,
                    // so (1, 0, 0, 0.5) is stored as 128, 0, 0, 128.
                    const uint8_t c[4] = {toByte(pass.clearColor.r * pass.clearColor.a),
                                          toByte(pass.clearColor.g * pass.clearColor.a),
                                          toByte(pass.clearColor.b * pass.clearColor.a), toByte(pass.clearColor.a)};
                    for (size_t i = 0; i < target->pixels.size(); i += 4) std::copy(c, c + 4, &target->pixels[i]);
                }
            }
        }
        for (const Batch& batch : pass.batches) {
            if (batch.quadCount == 0) continue;
            ++stats.drawCalls;
            ++frame.drawCalls;
            std::string programKey;
            if (batch.programState) {
                if (Program* p = batch.programState->program()) {
                    programKey = p->key();
                    // The returned handle is not needed here; the call gives the program this
                    // backend to work with.
                    p->handle(*this);
                }
                batch.programState->applyUniforms(sink);
            }
            const std::string batchTexture = batch.texture ? batch.texture->name() : std::string();
            for (size_t i = 0; i < batch.quadCount; ++i) {
                const size_t qi = batch.firstQuad + i;
                if (qi >= pass.quads.size()) break;
                RecordedQuad r;
                // Owners run parallel to the quads by index. A quad past the end of that list is
                // recorded with no owner and an empty name.
                r.owner = qi < pass.owners.size() ? pass.owners[qi] : nullptr;
                r.ownerName = r.owner ? r.owner->name() : std::string();
                r.textureName = pictureName(r.owner, batchTexture);
                r.programKey = programKey;
                r.quad = pass.quads[qi];
                r.toScreen = pass.toScreen;
                frame.quads.push_back(std::move(r));
                ++stats.quads;
                if (target) fillQuad(*target, pass.quads[qi], batch.clipped ? &batch.clip : nullptr);
            }
        }
        // These run once the pass's quads are in the target, so a function that reads it back gets
        // the finished picture.
        for (auto& fn : pass.after)
            if (fn) fn();
    }
}

bool RecordingRenderBackend::readScreen(Image& out) {
    if (screenWidth_ <= 0 || screenHeight_ <= 0) {
        logLine("RecordingRenderBackend::readScreen: no frame rendered yet");
        return false;
    }
    out = Image();
    out.width = screenWidth_;
    out.height = screenHeight_;
    out.premultiplied = true;
    out.pixels.assign(size_t(out.width) * out.height * 4, 0);
    // Every fourth byte from index 3 is alpha, which makes the zeroed picture opaque black.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return true;
}

bool RecordingRenderBackend::readTarget(const TargetInfo& target, Image& out) {
    auto it = targets_.find(target.handle);
    if (it == targets_.end()) {
        logLine("RecordingRenderBackend::readTarget: unknown target %u", target.handle);
        return false;
    }
    out = it->second;
    return true;
}

// A new target starts fully transparent. A bad size stores nothing and returns a default
// TargetInfo.
TargetInfo RecordingRenderBackend::createTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        logLine("RecordingRenderBackend::createTarget: bad size %dx%d", width, height);
        return TargetInfo();
    }
    TargetInfo t;
    t.handle = nextHandle_++;
    t.width = width;
    t.height = height;
    Image img;
    img.width = width;
    img.height = height;
    img.premultiplied = true;
    img.pixels.assign(size_t(width) * height * 4, 0);
    targets_[t.handle] = std::move(img);
    return t;
}

// The handle counter is not restarted, so a handle from before the reset can never match a target
// made after it.
void RecordingRenderBackend::rebuildAfterContextReset() {
    targets_.clear();
}

void RecordingRenderBackend::destroyTarget(const TargetInfo& target) { targets_.erase(target.handle); }

// Returns 0 for failure, which no success can be confused with as handles count up from 1, in one
// sequence shared with targets. Only successes are counted.
uint32_t RecordingRenderBackend::compileProgram(const std::string&, const std::string&, const std::string& key) {
    if (failCompiles) {
        logLine("RecordingRenderBackend: program '%s' failed to compile (forced)", key.c_str());
        return 0;
    }
    ++compiles_;
    return nextHandle_++;
}

std::vector<std::string> RecordingRenderBackend::drawnNames() const {
    std::vector<std::string> names;
    const Node* prev = nullptr;
    bool any = false;
    for (const auto& q : last_.quads) {
        if (!q.toScreen) continue;
        // Compares nodes, not names, so two neighbours with the same name are both listed. The
        // flag is needed because a first quad without an owner would otherwise match the initial
        // null and be lost.
        if (any && q.owner == prev) continue;
        names.push_back(q.ownerName);
        prev = q.owner;
        any = true;
    }
    return names;
}

}  // namespace engine
