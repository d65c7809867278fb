// Sprites: a node drawing one textured quad from a whole texture or a (trimmed, rotated) frame,
// or a few stacked ones where a tall picture's bands save fill.
// A sprite that would leave every pixel as it was draws nothing; an opaque one over the whole
// window drops what the screen holds under it.
#include "engine/sprite.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/stage.h"

namespace engine {

namespace {

// True for an upright rectangle over every pixel of a w x h window.
bool coversWindow(const Quad& q, int w, int h) {
    return q.upright() && std::min(q.bl.x, q.br.x) <= 0 && std::max(q.bl.x, q.br.x) >= float(w) &&
           std::min(q.bl.y, q.tl.y) <= 0 && std::max(q.bl.y, q.tl.y) >= float(h);
}

// The corners' texture coordinates, (u, v) of bl, br, tl, tr in turn.
void setTexCoords(Quad& q, const float (&uv)[8]) {
    Vertex* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        corners[i]->u = uv[2 * i];
        corners[i]->v = uv[2 * i + 1];
    }
}

}  // namespace

Sprite* Sprite::createEmpty() {
    return adoptCreated(new (std::nothrow) Sprite(), [](Sprite& s) { return s.init(); });
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = createEmpty();
    if (s) s->setTexture(file);
    return s;
}

Sprite* Sprite::createWithFrame(const std::string& frameName) {
    Sprite* s = createEmpty();
    if (!s) return nullptr;
    // An unknown name was logged by the cache; the sprite stays empty and draws nothing.
    if (SpriteFrame* f = Stage::instance().frames().find(frameName)) s->setSpriteFrame(f);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* s = createEmpty();
    if (s) s->setTexture(texture);
    return s;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(Stage::instance().textures().add(file));
    textureFile_ = file;
}

void Sprite::setTexture(Texture* texture) {
    plan_.known = false;
    texture_ = texture;
    frame_ = texture ? SpriteFrame::createFromTexture(texture) : nullptr;
    whole_ = frame_;
    textureFile_ = texture ? texture->name() : "";
    frameName_.clear();
    setContentSize(texture ? texture->size() : Size());
}

void Sprite::setFrame(const std::string& frameName) {
    if (SpriteFrame* f = Stage::instance().frames().find(frameName)) setSpriteFrame(f);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    plan_.known = false;
    frame_ = frame;
    whole_ = frame;
    texture_ = frame ? frame->texture() : nullptr;
    textureFile_.clear();
    frameName_ = frame ? frame->name() : "";
    setContentSize(frame ? frame->sourceSize() : Size());
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!whole_) return;
    plan_.known = false;
    frame_ = whole_->cut(rect);
    setContentSize(rect.size);
}

// Inline (forced: the compiler keeps a function called from three places out of line): every
// drawn sprite runs it every frame.
__attribute__((always_inline)) inline void Sprite::writeQuad(const Transform& world, const PlacedPicture& p,
                                                             uint8_t opacity, Quad& q) const {
    q = p.corners;
    if (world.upright()) {
        // world.apply with its zero terms left out: no bit changes (only, at most, the sign of a
        // zero), and the corners share their edges.
        q.bl.x = q.tl.x = world.a * p.x0 + world.tx;
        q.br.x = q.tr.x = world.a * p.x1 + world.tx;
        q.bl.y = q.br.y = world.d * p.y0 + world.ty;
        q.tl.y = q.tr.y = world.d * p.y1 + world.ty;
    } else {
        const Vec2 bl = world.apply(Vec2(p.x0, p.y0)), br = world.apply(Vec2(p.x1, p.y0));
        const Vec2 tl = world.apply(Vec2(p.x0, p.y1)), tr = world.apply(Vec2(p.x1, p.y1));
        q.bl.x = bl.x;
        q.bl.y = bl.y;
        q.br.x = br.x;
        q.br.y = br.y;
        q.tl.x = tl.x;
        q.tl.y = tl.y;
        q.tr.x = tr.x;
        q.tr.y = tr.y;
    }
    // White, as nearly every sprite is, premultiplies to the opacity itself: (255 * o + 127) / 255 == o.
    const Color3B c = color();
    const Color4B vc = c == Color3B(255, 255, 255)
                           ? Color4B(opacity, opacity, opacity, opacity)
                           : Color4B(uint8_t((c.r * opacity + 127) / 255), uint8_t((c.g * opacity + 127) / 255),
                                     uint8_t((c.b * opacity + 127) / 255), opacity);
    q.bl.color = q.br.color = q.tl.color = q.tr.color = vc;
}

Quad Sprite::worldQuad(const Transform& world) const {
    Quad q{};
    const DrawPlan& p = plan();
    if (p.whole.drawn) writeQuad(world, p.whole, displayedOpacity(), q);
    return q;
}

const Sprite::DrawPlan& Sprite::replan() const {
    Texture* tex = frame_ ? frame_->texture() : nullptr;
    // A program may be told at any time whether it keeps clear texels clear; nothing else that
    // the plan rests on changes without a setter forgetting it.
    if (plan_.known && !(programState_ && plan_.skips != (tex && skipsClearTexels()))) return plan_;
    DrawPlan& p = plan_;
    p = DrawPlan();
    p.known = true;
    if (!frame_) return p;
    if (tex) tex->finishLoading();  // a decode that failed late leaves nothing to draw
    if (tex && !tex->valid()) return p;
    p.skips = tex && skipsClearTexels();
    p.draws = texture_ && tex;
    p.whole = placePicture(tex, p.skips, nullptr);
    if (!tex) return p;
    p.source = tex->pixelSource();
    p.mayCover = !programState_ && blendHidesWhatIsUnder(blend_) && tex->opaque();
    // Bands belong to the whole picture: a frame cut from a sheet keeps its one quad.
    const Rect& reg = frame_->region();
    p.bands = frame_.get() == whole_.get() && p.skips && reg.origin.x == 0 && reg.origin.y == 0 &&
              reg.size.width == float(tex->width()) && reg.size.height == float(tex->height()) &&
              !tex->drawnBands().empty();
    if (p.bands)
        for (const Rect& band : tex->drawnBands()) {
            const PlacedPicture placed = placePicture(tex, p.skips, &band);
            if (placed.drawn) p.bandPlaces.push_back(placed);
        }
    return p;
}

Sprite::PlacedPicture Sprite::placePicture(Texture* tex, bool skips, const Rect* band) const {
    PlacedPicture out;
    const Rect& reg = frame_->region();
    float ax = reg.origin.x, ay = reg.origin.y;
    float w = reg.size.width, h = reg.size.height;
    if (!(w > 0) || !(h > 0)) return out;
    Size src = frame_->sourceSize();
    Vec2 off = frame_->offset();
    // The trimmed picture stands where it stood in the untrimmed source.
    float x0 = (src.width - w) * 0.5f + off.x, y0 = (src.height - h) * 0.5f + off.y;
    if (skips) {
        // Only the texture's visible part is drawn; the rest would leave every pixel as it was.
        const Rect& keep = band ? *band : tex->drawnRect();
        const float kx0 = std::max(ax, keep.minX()), kx1 = std::min(ax + w, keep.maxX());
        const float ky0 = std::max(ay, keep.minY()), ky1 = std::min(ay + h, keep.maxY());
        if (kx1 <= kx0 || ky1 <= ky0) return out;
        x0 += kx0 - ax;
        y0 += (ay + h) - ky1;  // texture rows run down, the node's y runs up
        ax = kx0;
        ay = ky0;
        w = kx1 - kx0;
        h = ky1 - ky0;
    }
    out.x0 = x0;
    out.y0 = y0;
    out.x1 = x0 + w;
    out.y1 = y0 + h;

    // Texture pixels to the coordinates of the texture that holds them (a shared page, or itself).
    Texture* source = tex ? tex->pixelSource() : nullptr;
    float aw = source && source->width() > 0 ? float(source->width()) : 1.0f;
    float ah = source && source->height() > 0 ? float(source->height()) : 1.0f;
    if (tex) {
        ax += tex->originInSource().x;
        ay += tex->originInSource().y;
    }
    // Corners bl, br, tl, tr, (u, v) each.
    if (!frame_->rotated()) {
        const float uv[8] = {ax / aw, (ay + h) / ah, (ax + w) / aw, (ay + h) / ah,
                             ax / aw, ay / ah,       (ax + w) / aw, ay / ah};
        setTexCoords(out.corners, uv);
    } else {
        // Packed turned clockwise into (x, y, h, w): picture point (pu, pv) is atlas (x + h - pv, y + pu).
        const float uv[8] = {ax / aw,       ay / ah,       ax / aw,       (ay + w) / ah,
                             (ax + h) / aw, ay / ah,       (ax + h) / aw, (ay + w) / ah};
        setTexCoords(out.corners, uv);
    }
    out.drawn = true;
    return out;
}

bool Sprite::skipsClearTexels() const {
    const Program* program = programState_ ? programState_->program() : nullptr;
    const bool clearStaysClear = !programState_ || (program && program->clearStaysClear());
    return frame_ && !frame_->rotated() && clearStaysClear && blendSkipsClearTexels(blend_);
}

void Sprite::draw(RenderQueue& queue, const Transform& world) {
    // At opacity 0 the stock program gives clear fragments, which such a blend leaves unseen.
    const uint8_t opacity = displayedOpacity();
    if (opacity == 0 && !programState_ && blendSkipsClearTexels(blend_)) return;
    const DrawPlan& p = plan();
    if (!p.draws) return;
    if (p.bands && world.upright()) {
        // Adjacent bands share their edge rows, so their quads meet without a gap or an overlap.
        bandQuads_.resize(p.bandPlaces.size());
        for (size_t i = 0; i < p.bandPlaces.size(); ++i) writeQuad(world, p.bandPlaces[i], opacity, bandQuads_[i]);
        if (!bandQuads_.empty())
            queue.addQuads(this, p.source, programState_.get(), blend_, bandQuads_.data(), bandQuads_.size());
        return;
    }
    if (!p.whole.drawn) return;
    Quad q;
    writeQuad(world, p.whole, opacity, q);
    if (opacity == 255 && p.mayCover && coversWindow(q, queue.width(), queue.height())) queue.coverWindow();
    queue.addQuads(this, p.source, programState_.get(), blend_, &q, 1);
}

}  // namespace engine
