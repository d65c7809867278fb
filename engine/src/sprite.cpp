// Sprites: a node drawing one textured quad from a whole texture or a (trimmed, rotated) frame.
#include "engine/sprite.h"

#include "engine/log.h"
#include "engine/stage.h"

namespace engine {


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

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = createEmpty();
    if (s) s->setSpriteFrame(frame);
    return s;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!init()) return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(Stage::instance().textures().add(file));
    textureFile_ = file;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    frame_ = texture ? SpriteFrame::createFromTexture(texture) : nullptr;
    textureFile_ = texture ? texture->name() : "";
    frameName_.clear();
    setContentSize(texture ? texture->size() : Size());
}

void Sprite::setFrame(const std::string& frameName) {
    if (SpriteFrame* f = Stage::instance().frames().find(frameName)) setSpriteFrame(f);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    texture_ = frame ? frame->texture() : nullptr;
    textureFile_.clear();
    frameName_ = frame ? frame->name() : "";
    setContentSize(frame ? frame->sourceSize() : Size());
}

Quad Sprite::worldQuad(const Transform& world) const {
    Quad q{};
    if (!frame_) return q;
    const Rect& reg = frame_->region();
    float w = reg.size.width, h = reg.size.height;
    Size src = frame_->sourceSize();
    Vec2 off = frame_->offset();
    // The trimmed picture stands where it stood in the untrimmed source.
    float x0 = (src.width - w) * 0.5f + off.x, y0 = (src.height - h) * 0.5f + off.y;
    float x1 = x0 + w, y1 = y0 + h;
    Vec2 bl = world.apply(Vec2(x0, y0)), br = world.apply(Vec2(x1, y0));
    Vec2 tl = world.apply(Vec2(x0, y1)), tr = world.apply(Vec2(x1, y1));

    Texture* tex = frame_->texture();
    float aw = tex && tex->width() > 0 ? float(tex->width()) : 1.0f;
    float ah = tex && tex->height() > 0 ? float(tex->height()) : 1.0f;
    float ax = reg.origin.x, ay = reg.origin.y;
    struct UV {
        float u, v;
    };
    UV uvBL, uvBR, uvTL, uvTR;
    if (!frame_->rotated()) {
        uvTL = {ax / aw, ay / ah};
        uvTR = {(ax + w) / aw, ay / ah};
        uvBL = {ax / aw, (ay + h) / ah};
        uvBR = {(ax + w) / aw, (ay + h) / ah};
    } else {
        // Packed turned clockwise into (x, y, h, w): picture point (pu, pv) is atlas (x + h - pv, y + pu).
        uvTL = {(ax + h) / aw, ay / ah};
        uvTR = {(ax + h) / aw, (ay + w) / ah};
        uvBL = {ax / aw, ay / ah};
        uvBR = {ax / aw, (ay + w) / ah};
    }
    uint8_t op = displayedOpacity();
    Color3B c = color();
    Color4B vc(uint8_t((c.r * op + 127) / 255), uint8_t((c.g * op + 127) / 255), uint8_t((c.b * op + 127) / 255), op);
    q.bl = {bl.x, bl.y, uvBL.u, uvBL.v, vc};
    q.br = {br.x, br.y, uvBR.u, uvBR.v, vc};
    q.tl = {tl.x, tl.y, uvTL.u, uvTL.v, vc};
    q.tr = {tr.x, tr.y, uvTR.u, uvTR.v, vc};
    return q;
}

void Sprite::draw(RenderQueue& queue, const Transform& world) {
    if (!frame_ || !texture_ || !texture_->valid()) return;
    Quad q = worldQuad(world);
    queue.addQuads(this, texture_.get(), programState_.get(), blend_, &q, 1);
}

}  // namespace engine
