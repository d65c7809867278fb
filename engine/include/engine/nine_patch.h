// A picture stretched to any size while its corners keep their shape. The frame is cut by one
// inset (in its own pixels) into nine parts: the corners are drawn at `cornerScale`, the edges
// stretch along their length and the centre both ways, so the frame should be plain where it
// stretches. The parts meet on whole pixels when the node sits on whole pixels. The node draws its
// parts itself (they are not children); a frame that is missing draws nothing (the frame cache
// logged it).
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

class NinePatch : public Node {
public:
    // A frame of the loaded sprite sheets.
    static NinePatch* create(const std::string& frameName, float inset);
    bool init() override { return Node::init(); }
    void setContentSize(Size s) override;
    void setCornerScale(float s);
    float cornerScale() const { return cornerScale_; }
    // The frame's name ("" when it was missing).
    const std::string& frameName() const { return frameName_; }
    void draw(RenderQueue& queue, const Transform& world) override;

protected:
    NinePatch() = default;

private:
    void layout();
    RefPtr<SpriteFrame> frame_;
    std::string frameName_;
    float inset_ = 0, cornerScale_ = 1;
    RefPtr<Sprite> parts_[9];  // left to right, top to bottom; null where a part has no area
};

}  // namespace engine
