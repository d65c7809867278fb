// The render queue: quads grouped into batches per pass, handed to a backend at frame end.
#include "engine/render.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/program.h"
#include "engine/texture.h"

namespace engine {

namespace {
// The backends that exist now, with their serials. There are one or two at a time.
std::vector<std::pair<const RenderBackend*, uint64_t>>& liveBackends() {
    static std::vector<std::pair<const RenderBackend*, uint64_t>> live;
    return live;
}
uint64_t g_backendSerial = 0;
}  // namespace

RenderBackend::RenderBackend() : serial_(++g_backendSerial) { liveBackends().emplace_back(this, serial_); }

RenderBackend::~RenderBackend() {
    auto& live = liveBackends();
    live.erase(std::remove(live.begin(), live.end(), std::make_pair(static_cast<const RenderBackend*>(this), serial_)),
               live.end());
}

bool RenderBackend::isAlive(const RenderBackend* backend, uint64_t serial) {
    if (!backend) return false;
    const auto& live = liveBackends();
    return std::find(live.begin(), live.end(), std::make_pair(backend, serial)) != live.end();
}

const BlendFunc BlendFunc::PREMULTIPLIED{1, 771};   // ONE, ONE_MINUS_SRC_ALPHA
const BlendFunc BlendFunc::ADDITIVE{770, 1};        // SRC_ALPHA, ONE
const BlendFunc BlendFunc::STRAIGHT{770, 771};      // SRC_ALPHA, ONE_MINUS_SRC_ALPHA

void RenderQueue::beginFrame(int width, int height) {
    clear();
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    RenderPass screen;
    screen.toScreen = true;
    screen.clear = true;
    screen.clearColor = Color4F(0, 0, 0, 1);
    passes_.push_back(std::move(screen));
    current_ = 0;
}

void RenderQueue::addQuads(const Node* owner, Texture* texture, ProgramState* state, BlendFunc blend,
                           const Quad* quads, size_t count) {
    if (!quads || count == 0) return;
    if (passes_.empty()) {
        logLine("RenderQueue: quads added outside a frame; starting one of %dx%d", width_, height_);
        beginFrame(width_, height_);
    }
    RenderPass& pass = passes_[current_];
    const bool clipped = !clipStack_.empty();
    const Rect clip = clipped ? clipStack_.back() : Rect();
    bool merged = false;
    if (!pass.batches.empty()) {
        Batch& last = pass.batches.back();
        if (last.texture == texture && last.programState == state && last.blend == blend &&
            last.clipped == clipped && (!clipped || last.clip == clip)) {
            last.quadCount += count;
            last.owners.insert(last.owners.end(), count, owner);
            merged = true;
        }
    }
    if (!merged) {
        Batch b;
        b.texture = texture;
        b.programState = state;
        b.blend = blend;
        b.clipped = clipped;
        b.clip = clip;
        b.firstQuad = pass.quads.size();
        b.quadCount = count;
        b.owners.assign(count, owner);
        pass.batches.push_back(std::move(b));
        // One reference per batch keeps what it draws alive until the frame is rendered.
        if (texture) held_.emplace_back(static_cast<Ref*>(texture));
        if (state) held_.emplace_back(static_cast<Ref*>(state));
    }
    pass.quads.insert(pass.quads.end(), quads, quads + count);
}

void RenderQueue::addColorRect(const Node* owner, const Rect& world, Color4B c) {
    if (world.empty()) return;
    Quad q;
    q.bl = {world.minX(), world.minY(), 0, 1, c};
    q.br = {world.maxX(), world.minY(), 1, 1, c};
    q.tl = {world.minX(), world.maxY(), 0, 0, c};
    q.tr = {world.maxX(), world.maxY(), 1, 0, c};
    addQuads(owner, nullptr, nullptr, BlendFunc::PREMULTIPLIED, &q, 1);
}

void RenderQueue::pushClip(const Rect& windowRect) {
    Rect r = windowRect;
    if (!clipStack_.empty()) r = clipStack_.back().intersection(r);
    if (r.size.width < 0) r.size.width = 0;
    if (r.size.height < 0) r.size.height = 0;
    clipStack_.push_back(r);
}

void RenderQueue::popClip() {
    if (clipStack_.empty()) {
        logLine("RenderQueue::popClip: no clip to pop");
        return;
    }
    clipStack_.pop_back();
}

void RenderQueue::beginTarget(const TargetInfo& target, bool clear, Color4F clearColor) {
    if (passes_.empty()) beginFrame(width_, height_);
    passStack_.push_back(current_);
    // A target has its own pixel space: the window's clips do not apply inside it.
    savedClips_.push_back(std::move(clipStack_));
    clipStack_.clear();
    RenderPass pass;
    pass.toScreen = false;
    pass.target = target;
    pass.clear = clear;
    pass.clearColor = clearColor;
    passes_.push_back(std::move(pass));
    current_ = passes_.size() - 1;
}

void RenderQueue::endTarget() {
    if (passStack_.empty()) {
        logLine("RenderQueue::endTarget: no target pass open");
        return;
    }
    const size_t back = passStack_.back();
    passStack_.pop_back();
    clipStack_ = std::move(savedClips_.back());
    savedClips_.pop_back();
    // What is drawn after the target must stay after it: continue the outer pass in a new one.
    RenderPass cont;
    cont.toScreen = passes_[back].toScreen;
    cont.target = passes_[back].target;
    cont.clear = false;
    passes_.push_back(std::move(cont));
    current_ = passes_.size() - 1;
}

void RenderQueue::afterCurrentPass(std::function<void()> fn) {
    if (!fn) return;
    if (passes_.empty()) beginFrame(width_, height_);
    passes_[current_].after.push_back(std::move(fn));
}

void RenderQueue::clear() {
    passes_.clear();
    passStack_.clear();
    clipStack_.clear();
    savedClips_.clear();
    held_.clear();
    current_ = 0;
}

FrameStats renderFrame(RenderBackend& backend, RenderQueue& queue) {
    FrameStats stats;
    backend.render(queue, stats);
    queue.clear();
    return stats;
}

}  // namespace engine
