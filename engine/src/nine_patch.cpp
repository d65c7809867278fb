// Nine-part stretched pictures.
#include "engine/nine_patch.h"

#include <algorithm>
#include <cmath>

#include "engine/stage.h"
#include "widget_support.h"

namespace engine {

// Draws a frame as a three by three grid of sprites, so that a node can be resized while its
// corners keep their own scale. Each change of size or corner scale runs layout(), which rebuilds
// the sprites from the frame, the inset and the content size. They are kept in parts_, not as
// children, and draw() passes them to the queue itself. An unknown frame name still gives a node,
// one without parts.
NinePatch* NinePatch::create(const std::string& frameName, float inset) {
    return adoptCreated(new (std::nothrow) NinePatch(), [&](NinePatch& n) {
        if (!n.init()) return false;
        n.frame_ = Stage::instance().frames().find(frameName);
        if (n.frame_) n.frameName_ = frameName;
        n.inset_ = std::max(0.0f, inset);
        // The base version is called so that layout() runs just once, below.
        if (n.frame_) n.Node::setContentSize(n.frame_->sourceSize());
        n.layout();
        return true;
    });
}

void NinePatch::setContentSize(Size s) {
    Node::setContentSize(s);
    layout();
}

void NinePatch::setCornerScale(float s) {
    cornerScale_ = std::max(0.0f, s);
    layout();
}

void NinePatch::layout() {
    for (auto& p : parts_) p.reset();
    if (!frame_) return;
    const Size src = frame_->sourceSize();
    const Size size = contentSize();
    // Cuts in the picture (top-left origin) and in the node (bottom-left origin), outer edges included.
    const float in = std::min(inset_, std::min(src.width, src.height) * 0.5f);
    // Opposite corners may not overlap: with a cut of 20 at scale 1, a 100x30 node gets corners of
    // 15 and its middle row has no height.
    const float corner = std::round(std::min(in * cornerScale_, std::min(size.width, size.height) * 0.5f));
    const float sx[4] = {0, in, src.width - in, src.width};
    const float sy[4] = {0, in, src.height - in, src.height};
    const float dx[4] = {0, corner, size.width - corner, size.width};
    const float dyFromTop[4] = {0, corner, size.height - corner, size.height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float pw = sx[col + 1] - sx[col], ph = sy[row + 1] - sy[row];
            const float w = dx[col + 1] - dx[col], h = dyFromTop[row + 1] - dyFromTop[row];
            // Empty cells get no sprite, which also keeps the divisions by pw and ph below from
            // meeting zero.
            if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) continue;
            RefPtr<Sprite> part(Sprite::createEmpty());
            if (!part) continue;
            part->setSpriteFrame(frame_.get());
            part->setTextureRect(Rect(sx[col], sy[row], pw, ph));
            part->setAnchorPoint(Vec2(0, 0));
            // Rows count down from the top while y grows upwards: in a node 100 high with corners
            // of 20, row 0 sits at y = 80.
            part->setPosition(dx[col], size.height - dyFromTop[row + 1]);
            part->setScale(w / pw, h / ph);
            parts_[row * 3 + col] = part;
        }
    }
}

void NinePatch::draw(RenderQueue& queue, const Transform& world) {
    for (const RefPtr<Sprite>& p : parts_) widget::drawDetached(p.get(), this, queue, world);
}

}  // namespace engine
