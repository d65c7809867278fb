// Small effects that both activity scenes use alike: sparkle bursts, a particle that flies to a
// point and vanishes, button press pulses, and the one-shot sounds of buttons and landings.
// Every effect makes its node (a particle system) and adds it to the parent it is given; the
// parent owns it from then on and nothing here removes it. A missing particle file or sound only
// logs (the engine names it) and the effect is empty or silent.
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

namespace scene_effects {

// Plays a sound effect once, pitch 1, pan 0, gain 1.
void playSound(const std::string& file);
// The click every button plays.
void playClick();

// A particle system from `plist` at `at` in `parent`, scaled (scaleX, scaleY).
engine::ParticleSystem* burst(engine::Node* parent, const std::string& plist, engine::Vec2 at, float scaleX,
                              float scaleY);
// A particle system from `plist` that starts at `from` and moves to `to` in `seconds`, then hides.
engine::ParticleSystem* flyParticle(engine::Node* parent, const std::string& plist, engine::Vec2 from,
                                    engine::Vec2 to, float seconds, float scaleX, float scaleY);

// Once: scale to (factor * sx, factor * sy) in `halfSeconds` and back to (sx, sy) in as long.
void pressPulse(engine::Node* node, float factor, float sx, float sy, float halfSeconds = 0.5f);
// The same pulse, repeated until the node's actions are stopped.
void pulseForever(engine::Node* node, float factor, float sx, float sy);

}  // namespace scene_effects
