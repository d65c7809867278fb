/*
 * Stateless helpers that build, animate and hit-test nodes on the caller's layer. A new screen
 * calls beginScreen first, because it empties the texture cache before any picture is loaded and
 * returns the canvas used for placing them. Pictures then go in through addPictureAt, and
 * carryEdgeToWindow can extend one afterwards, since it measures the picture where it stands.
 * Touches pass through touchInLayer and then hits.
 */
#include "MenuEffects.h"

#include <cmath>

#include "SceneEffects.h"

namespace menu {

using namespace engine::actions;

// With base 2 and spread 3 the result lies from 2 up to, but not including, 5.
float randomPause(float base, float spread) {
    return base + spread * float(engine::Random::instance().next01());
}

engine::Action* runIdleNudge(engine::Node* button, float restScale, float pause) {
    if (!button) return nullptr;
    // The two skews cancel and the scales are absolute, so rounds do not drift. The pause is fixed
    // when the sequence is built, so every round waits equally long.
    return button->run(repeatForever(sequence({skewBy(0.2f, 0.0f, 2.0f), skewBy(0.2f, 0.0f, -2.0f), delay(pause),
                                               scaleTo(0.1f, 1.05f * restScale), scaleTo(0.1f, restScale)})));
}

void runPressPulse(engine::Node* button, float restScale, float halfSeconds) {
    if (button) scene_effects::pressPulse(button, 0.9f, restScale, restScale, halfSeconds);
}

engine::ParticleSystem* addParticles(engine::Node* layer, const std::string& file, engine::Vec2 position,
                                     float scaleX, float scaleY) {
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    if (!system) {
        engine::logLine("particles %s could not be made", file.c_str());
        return nullptr;
    }
    system->setPosition(position);
    system->setScale(scaleX, scaleY);
    layer->addChild(system);
    return system;
}

engine::Sprite* addPictureAt(engine::Node* layer, const std::string& file, const std::string& name, engine::Vec2 at,
                             float scale, int z) {
    engine::Sprite* s = engine::Sprite::create(file);
    s->setName(name);
    s->setPosition(at);
    s->setScale(scale);
    layer->addChild(s, z);
    return s;
}

void carryEdgeToWindow(engine::Sprite* picture, int rows, Edge edge, Carry carry) {
    const engine::Rect box = picture->worldBoundingBox();
    const float gap = edge == Edge::Bottom ? box.minY() : engine::Stage::instance().windowSize().height - box.maxY();
    const engine::Size size = picture->contentSize();
    const float h = float(rows), step = h * picture->scaleY();
    // Written as negated tests so that NaN also stops here. A zero scale or zero rows would
    // otherwise divide by zero below, and a strip taller than the picture cannot be cut from it.
    if (!(gap > 0) || !(step > 0) || size.height < h) return;
    // In the picture's own units: how far to go, and how tall each copy stands.
    const float reach = gap / picture->scaleY();
    // Repeat example: gap 50, scaleY 0.5 and 20 rows give step 10, reach 100 and 5 copies, each 20
    // tall. Stretch gives one copy 100 tall, scaled by 5.
    const int copies = carry == Carry::Stretch ? 1 : int(std::ceil(gap / step));
    const float tall = carry == Carry::Stretch ? reach : h;
    for (int i = 0; i < copies; ++i) {
        engine::Sprite* copy = engine::Sprite::createWithTexture(picture->texture());
        copy->setName(picture->name() + (edge == Edge::Bottom ? "Below/" : "Above/") + std::to_string(i));
        // Texture rows count from the top, so the bottom strip starts at height - h.
        copy->setTextureRect(engine::Rect(0, edge == Edge::Bottom ? size.height - h : 0, size.width, h));
        copy->setScale(1, tall / h);
        // Offset of the copy's centre from the edge: 10, 30, 50 and so on for copies 20 tall, so
        // they meet without gaps.
        const float offset = tall * (float(i) + 0.5f);
        copy->setPosition(size.width / 2, edge == Edge::Bottom ? -offset : size.height + offset);
        picture->addChild(copy);
    }
}

void purgeTextures() { engine::Stage::instance().textures().removeAll(); }

DesignCanvas beginScreen(bool logSize) {
    purgeTextures();
    const DesignCanvas canvas = DesignCanvas::ofWindow();
    if (logSize) engine::logLine("w=%f  w=%f", double(canvas.window.width), double(canvas.window.height));
    return canvas;
}

engine::Vec2 touchInLayer(const engine::Node* layer, const engine::Touch* touch) {
    return layer->worldToLocal(touch->location());
}

// The point must be in the space of the node's parent, so a touchInLayer result fits direct
// children of that layer.
bool hits(const engine::Node* node, engine::Vec2 point) { return node && node->boundingBox().contains(point); }

void listenForKeys(engine::Node* layer, std::function<void()> onBack) {
    engine::KeyListener* keys = engine::KeyListener::create();
    if (!keys) return;
    // The callback is captured by value, so it outlives this call.
    keys->released = [onBack](engine::KeyCode key) {
        if (key == engine::KeyCode::Back && onBack) onBack();
    };
    engine::Stage::instance().events().addKeyListener(keys, layer);
}

}  // namespace menu
