// The render queue: quads grouped into batches per pass, handed to a backend at frame end.
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// True when the quads can light no pixel of the clip: their bounds have no area, or lie wholly
// outside it. The backends round the clip to whole pixels, so it is widened by one on each side.
bool clipHides(const Rect& clip, const Quad* quads, size_t count) {
    float x0 = quads[0].bl.x, x1 = x0, y0 = quads[0].bl.y, y1 = y0;
    for (size_t i = 0; i < count; ++i)
        for (const Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
            x0 = std::min(x0, v->x);
            x1 = std::max(x1, v->x);
            y0 = std::min(y0, v->y);
            y1 = std::max(y1, v->y);
        }
    return x1 <= x0 || y1 <= y0 || x1 <= clip.minX() - 1 || x0 >= clip.maxX() + 1 || y1 <= clip.minY() - 1 ||
           y0 >= clip.maxY() + 1;
}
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

void RenderBackend::contextReset() {
    // The same object under a new serial: to everything made before, the old backend is gone.
    const uint64_t renewed = ++g_backendSerial;
    for (auto& entry : liveBackends())
        if (entry.first == this && entry.second == serial_) entry.second = renewed;
    serial_ = renewed;
    ++resets_;
    rebuildAfterContextReset();
}

const BlendFunc BlendFunc::PREMULTIPLIED{1, 771};   // ONE, ONE_MINUS_SRC_ALPHA
const BlendFunc BlendFunc::ADDITIVE{770, 1};        // SRC_ALPHA, ONE
const BlendFunc BlendFunc::STRAIGHT{770, 771};      // SRC_ALPHA, ONE_MINUS_SRC_ALPHA

QuadList& QuadList::operator=(const QuadList& o) {
    if (this == &o) return *this;
    size_ = 0;
    reserve(o.size_);
    std::copy(o.places_.get(), o.places_.get() + o.size_, places_.get());
    std::copy(o.colours_.get(), o.colours_.get() + o.size_, colours_.get());
    size_ = o.size_;
    return *this;
}

void QuadList::swap(QuadList& o) noexcept {
    places_.swap(o.places_);
    colours_.swap(o.colours_);
    std::swap(size_, o.size_);
    std::swap(capacity_, o.capacity_);
}

void QuadList::reserve(size_t n) {
    if (n <= capacity_) return;
    const size_t room = std::max({n, capacity_ * 2, size_t(64)});
    std::unique_ptr<QuadPlaces[]> places(new QuadPlaces[room]);
    std::unique_ptr<QuadColours[]> colours(new QuadColours[room]);
    std::copy(places_.get(), places_.get() + size_, places.get());
    std::copy(colours_.get(), colours_.get() + size_, colours.get());
    places_ = std::move(places);
    colours_ = std::move(colours);
    capacity_ = room;
}

Quad QuadList::operator[](size_t i) const {
    const QuadPlaces& p = places_[i];
    const QuadColours& c = colours_[i];
    Quad q;
    q.bl = {p.bl.x, p.bl.y, p.bl.u, p.bl.v, c.bl};
    q.br = {p.br.x, p.br.y, p.br.u, p.br.v, c.br};
    q.tl = {p.tl.x, p.tl.y, p.tl.u, p.tl.v, c.tl};
    q.tr = {p.tr.x, p.tr.y, p.tr.u, p.tr.v, c.tr};
    return q;
}

void RenderQueue::beginFrame(int width, int height) {
    clear();
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    RenderPass screen = std::move(spare_);
    spare_ = RenderPass();
    screen.toScreen = true;
    screen.clear = true;
    screen.clearColor = Color4F(0, 0, 0, 1);
    passes_.push_back(std::move(screen));
    current_ = 0;
}

namespace {
// Whether quads of this texture, state and blend under `clip` (nullptr: none) join batch `b`.
inline bool joins(const Batch& b, const Texture* texture, const ProgramState* state, BlendFunc blend,
                  const Rect* clip) {
    return b.texture == texture && b.programState == state && b.blend == blend && b.clipped == (clip != nullptr) &&
           (!clip || b.clip == *clip);
}
}  // namespace

void RenderQueue::addQuads(const Node* owner, Texture* texture, ProgramState* state, BlendFunc blend,
                           const Quad* quads, size_t count) {
    // Nearly every call is one sprite's quad, unclipped, joining the batch before it, with room for
    // it and no owners to note: that path first, with nothing to call and the count known to the copy.
    if (count == 1 && quads && clipStack_.empty() && !keepsOwners_ && !passes_.empty()) {
        RenderPass& pass = passes_[current_];
        if (pass.quads.room() > 0 && !pass.batches.empty() &&
            joins(pass.batches.back(), texture, state, blend, nullptr)) {
            Batch& last = pass.batches.back();
            const bool white = pass.quads.append(quads, 1);
            ++last.quadCount;
            last.opaqueWhite &= white;
            return;
        }
    }
    addQuadsInGeneral(owner, texture, state, blend, quads, count);
}

void RenderQueue::addQuadsInGeneral(const Node* owner, Texture* texture, ProgramState* state, BlendFunc blend,
                                    const Quad* quads, size_t count) {
    if (!quads || count == 0) return;
    if (passes_.empty()) {
        logLine("RenderQueue: quads added outside a frame; starting one of %dx%d", width_, height_);
        beginFrame(width_, height_);
    }
    RenderPass& pass = passes_[current_];
    const Rect* clip = clipStack_.empty() ? nullptr : &clipStack_.back();
    // What a clip hides entirely is not queued: it would draw nothing and only split batches.
    if (clip && clipHides(*clip, quads, count)) return;
    if (pass.batches.empty() || !joins(pass.batches.back(), texture, state, blend, clip))
        startBatch(pass, texture, state, blend);
    Batch& last = pass.batches.back();
    last.quadCount += count;
    // The colour test rides on the copy, so the backend never walks the quads to find it.
    last.opaqueWhite &= pass.quads.append(quads, count);
    if (keepsOwners_) pass.owners.insert(pass.owners.end(), count, owner);
}

void RenderQueue::startBatch(RenderPass& pass, Texture* texture, ProgramState* state, BlendFunc blend) {
    Batch b;
    b.texture = texture;
    b.programState = state;
    b.blend = blend;
    b.clipped = !clipStack_.empty();
    if (b.clipped) b.clip = clipStack_.back();
    b.opaqueWhite = true;  // until a quad that is not joins it
    b.firstQuad = pass.quads.size();
    pass.batches.push_back(b);
    // One reference per batch keeps what it draws alive until the frame is rendered.
    if (texture) held_.emplace_back(static_cast<Ref*>(texture));
    if (state) held_.emplace_back(static_cast<Ref*>(state));
}

void RenderQueue::coverWindow() {
    if (passes_.empty() || !clipStack_.empty() || !passes_[current_].toScreen) return;
    RenderPass& pass = passes_[current_];
    pass.quads.clear();
    pass.owners.clear();
    pass.batches.clear();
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
    if (!passes_.empty()) {
        // Keep the first pass's room for the next frame; what it held is let go.
        RenderPass& first = passes_.front();
        first.quads.clear();
        first.owners.clear();
        first.batches.clear();
        first.after.clear();
        spare_.quads.swap(first.quads);
        spare_.owners.swap(first.owners);
        spare_.batches.swap(first.batches);
    }
    passes_.clear();
    passStack_.clear();
    clipStack_.clear();
    savedClips_.clear();
    held_.clear();
    current_ = 0;
}

namespace {
// Area of a convex quad clipped to an axis-aligned rectangle (Sutherland-Hodgman, then the shoelace).
double clippedArea(const Quad& q, float x0, float y0, float x1, float y1) {
    // Nearly every quad is an upright rectangle: its clipped area is one product.
    if (q.upright()) {
        const float left = std::max(std::min(q.bl.x, q.br.x), x0), right = std::min(std::max(q.bl.x, q.br.x), x1);
        const float bottom = std::max(std::min(q.bl.y, q.tl.y), y0), top = std::min(std::max(q.bl.y, q.tl.y), y1);
        if (right <= left || top <= bottom) return 0;
        return (double(right) - left) * (double(top) - bottom);
    }
    struct P {
        float x, y;
    };
    P poly[8] = {{q.bl.x, q.bl.y}, {q.br.x, q.br.y}, {q.tr.x, q.tr.y}, {q.tl.x, q.tl.y}};
    size_t n = 4;
    P next[8];
    // One edge at a time: keep the side where `inside` holds; `cut` gives the crossing point.
    auto clip = [&](auto inside, auto cut) {
        size_t m = 0;
        for (size_t i = 0; i < n; ++i) {
            const P& a = poly[i];
            const P& b = poly[(i + 1) % n];
            const bool ia = inside(a), ib = inside(b);
            if (ia) next[m++] = a;
            if (ia != ib) next[m++] = cut(a, b);
        }
        std::copy(next, next + m, poly);
        n = m;
    };
    auto atX = [](float x) {
        return [x](const P& a, const P& b) { return P{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](float y) {
        return [y](const P& a, const P& b) { return P{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    clip([&](const P& p) { return p.x >= x0; }, atX(x0));
    clip([&](const P& p) { return p.x <= x1; }, atX(x1));
    clip([&](const P& p) { return p.y >= y0; }, atY(y0));
    clip([&](const P& p) { return p.y <= y1; }, atY(y1));
    double twice = 0;
    for (size_t i = 0; i < n; ++i) {
        const P& a = poly[i];
        const P& b = poly[(i + 1) % n];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::abs(twice) * 0.5;
}
}  // namespace

double RenderQueue::screenFragmentsPerPixel() const {
    if (width_ <= 0 || height_ <= 0) return 0;
    double covered = 0;
    for (const RenderPass& pass : passes_) {
        if (!pass.toScreen) continue;
        for (const Batch& b : pass.batches) {
            float x0 = 0, y0 = 0, x1 = float(width_), y1 = float(height_);
            if (b.clipped) {
                x0 = std::max(x0, b.clip.minX());
                y0 = std::max(y0, b.clip.minY());
                x1 = std::min(x1, b.clip.maxX());
                y1 = std::min(y1, b.clip.maxY());
            }
            if (x1 <= x0 || y1 <= y0) continue;
            for (size_t i = b.firstQuad; i < b.firstQuad + b.quadCount && i < pass.quads.size(); ++i)
                covered += clippedArea(pass.quads[i], x0, y0, x1, y1);
        }
    }
    return covered / (double(width_) * double(height_));
}

FrameStats renderFrame(RenderBackend& backend, RenderQueue& queue) {
    FrameStats stats;
    backend.render(queue, stats);
    queue.clear();
    return stats;
}

}  // namespace engine
