#include "MenuEffects.h"

#include "SceneEffects.h"

namespace menu {

using namespace engine::actions;

float randomPause(float base, float spread) {
    return base + spread * float(engine::Random::instance().next01());
}

engine::Action* runIdleNudge(engine::Node* button, float restScale, float pause) {
    if (!button) return nullptr;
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

void purgeTextures() { engine::Stage::instance().textures().removeAll(); }

engine::Vec2 touchInLayer(const engine::Node* layer, const engine::Touch* touch) {
    return layer->worldToLocal(touch->location());
}

bool hits(const engine::Node* node, engine::Vec2 point) { return node && node->boundingBox().contains(point); }

void listenForKeys(engine::Node* layer, std::function<void()> onBack) {
    engine::KeyListener* keys = engine::KeyListener::create();
    if (!keys) return;
    keys->released = [onBack](engine::KeyCode key) {
        if (key == engine::KeyCode::Back && onBack) onBack();
    };
    engine::Stage::instance().events().addKeyListener(keys, layer);
}

}  // namespace menu
