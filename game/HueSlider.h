// The hue slider both activity scenes carry at the left edge, and the steps that turn a slider
// percent into recoloured sprites.
// Making the slider and applying a hue are here; which category the slider points at, which
// sprites belong to it and when they may be recoloured stay with each scene. The slider belongs to
// the parent it is added to; the managers made here live as long as the program states they hand
// out (and as long as the holder the caller passes keeps the latest one).
#pragma once

#include <functional>
#include <vector>

#include "DesignCanvas.h"
#include "HueManger.h"
#include "engine/ref.h"
#include "engine/slider.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace hue_slider {

// The hue angle of a slider percent, in single precision (0 and 100 both show the own colours).
float degreesOf(float percent);

// Makes the slider (bar and progress kSliderBar, knob kSliderKnob of AssetNames.h),
// places it at the design point (55.409, 582), adds it to `parent` at z 8, turns it 90 degrees clockwise so
// 0 % is at the top, scales it by sx and sets `percent` (truncated) without raising an event.
engine::Slider* make(engine::Node* parent, engine::Slider::Listener listener, const DesignCanvas& canvas,
                     float percent);

// Gives each sprite a program state of `manager` at `percent`, in order; the sprites then share
// the manager's hue.
void recolour(HueManger* manager, const std::vector<engine::Sprite*>& sprites, float percent);

// A fresh manager, kept in `holder`, recolouring `sprites` at `percent`; returns it.
HueManger* recolourFresh(engine::RefPtr<HueManger>& holder, const std::vector<engine::Sprite*>& sprites,
                         float percent);

}  // namespace hue_slider
