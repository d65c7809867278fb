/*
 * Builds the hue slider and turns its percent into a hue angle, which a HueManger passes on to
 * sprites as program states.
 */
#include "HueSlider.h"

#include "AssetNames.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace hue_slider {

// 25 percent gives 90 degrees.
float degreesOf(float percent) { return percent / 100.0f * 360.0f; }

engine::Slider* make(engine::Node* parent, engine::Slider::Listener listener, const DesignCanvas& canvas,
                     float percent) {
    namespace A = glimmer::assets;
    engine::Slider* s = engine::Slider::create(A::kSliderBar, A::kSliderKnob, A::kSliderKnob, "", A::kSliderBar);
    if (!s) return nullptr;
    s->setName("hueSlider");
    s->setPosition(canvas.at(55.409f, 582.0f));
    s->setListener(std::move(listener));
    parent->addChild(s, 8);
    s->setRotation(90.0f);
    s->setScale(canvas.sx);
    s->setPercent(int(percent));
    return s;
}

// Sprites coloured earlier through the same manager change hue too, since they read its one
// matrix.
void recolour(HueManger* manager, const std::vector<engine::Sprite*>& sprites, float percent) {
    if (!manager) return;
    const float degrees = degreesOf(percent);
    for (engine::Sprite* sprite : sprites)
        if (sprite) sprite->setProgramState(manager->getHueGLProgramState(degrees));
}

HueManger* recolourFresh(engine::RefPtr<HueManger>& holder, const std::vector<engine::Sprite*>& sprites,
                         float percent) {
    // Replacing the holder does not disturb sprites outside this list: their program states keep
    // the previous manager alive.
    holder = HueManger::create();
    recolour(holder.get(), sprites, percent);
    return holder.get();
}

}  // namespace hue_slider
