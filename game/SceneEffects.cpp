/*
 * Plays one-shot sounds and starts particle and scale effects on nodes the caller supplies.
 * flyParticle builds on burst, and both pulses share pulseOnce, so a change to either helper
 * reaches its users too.
 */
#include "SceneEffects.h"

#include "AssetNames.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/node.h"
#include "engine/particles.h"

namespace scene_effects {

namespace act = engine::actions;

void playSound(const std::string& file) { engine::Audio::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f); }

void playClick() { playSound(glimmer::assets::kSoundClick); }

engine::ParticleSystem* burst(engine::Node* parent, const std::string& plist, engine::Vec2 at, float scaleX,
                              float scaleY) {
    engine::ParticleSystem* p = engine::ParticleSystem::create(plist);
    p->setPosition(at);
    p->setScale(scaleX, scaleY);
    parent->addChild(p);
    return p;
}

engine::ParticleSystem* flyParticle(engine::Node* parent, const std::string& plist, engine::Vec2 from,
                                    engine::Vec2 to, float seconds, float scaleX, float scaleY) {
    engine::ParticleSystem* p = burst(parent, plist, from, scaleX, scaleY);
    // The sequence hides the system only once the move has ended; it stays a child of `parent`.
    p->run(act::sequence({act::moveTo(seconds, to), act::hide()}));
    return p;
}

// Both targets are absolute, so the node ends at (sx, sy) whatever its scale was before. Factor
// 0.9 with (-1, 1) goes to (-0.9, 0.9) and back, which keeps a mirrored node mirrored.
static engine::TimedAction* pulseOnce(float factor, float sx, float sy, float halfSeconds = 0.5f) {
    return act::sequence(
        {act::scaleTo(halfSeconds, factor * sx, factor * sy), act::scaleTo(halfSeconds, sx, sy)});
}

void pressPulse(engine::Node* node, float factor, float sx, float sy, float halfSeconds) {
    node->run(pulseOnce(factor, sx, sy, halfSeconds));
}

void pulseForever(engine::Node* node, float factor, float sx, float sy) {
    node->run(act::repeatForever(pulseOnce(factor, sx, sy)));
}

}  // namespace scene_effects
