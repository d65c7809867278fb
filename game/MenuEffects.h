// Small pieces both menu screens share: the idle nudge their buttons play forever, the press
// pulse, the full-window particle backdrop and the texture purge before a screen change.
// These only start actions on nodes the caller owns and add particle systems to the caller's
// layer; they keep no state and own nothing.
#pragma once

#include <string>

#include "DesignCanvas.h"
#include "engine/engine.h"

namespace menu {

// A random pause of base + spread * r seconds, r drawn once from engine::Random in [0, 1).
float randomPause(float base, float spread);

// Forever: skew up by 2 degrees and back (0.2 s each), wait `pause`, swell to 1.05 x `restScale`
// and settle back at `restScale` (0.1 s each). Returns the running action (one per button).
engine::Action* runIdleNudge(engine::Node* button, float restScale, float pause);

// Press feedback: scale to 0.9 x `restScale` and back to `restScale`, `halfSeconds` each way.
void runPressPulse(engine::Node* button, float restScale, float halfSeconds);

// A particle system from `file` added to `layer` at `position`, scaled (scaleX, scaleY).
// A missing or broken file gives an empty system (the loader logs it).
engine::ParticleSystem* addParticles(engine::Node* layer, const std::string& file, engine::Vec2 position,
                                     float scaleX, float scaleY);

// A named picture from `file` added to `layer` at the window point `at`, uniformly scaled by
// `scale`, at z-order `z`. Never null: a missing file gives an empty picture.
engine::Sprite* addPictureAt(engine::Node* layer, const std::string& file, const std::string& name, engine::Vec2 at,
                             float scale, int z = 0);

// Which edge of a picture a strip of it is carried on beyond, and how: copies laid one after
// the other (a strip that repeats seamlessly) or one copy stretched (rows that are all alike).
enum class Edge { Top, Bottom };
enum class Carry { Repeat, Stretch };
// Carries the `rows` texel rows along `picture`'s `edge` on beyond that edge, as children of the
// picture (they hide and show with it), until the window's edge on that side is covered: how a
// picture reaches the edge of a window taller than the design. Nothing when it reaches it already.
void carryEdgeToWindow(engine::Sprite* picture, int rows, Edge edge, Carry carry);

// Drops every cached texture; pictures on screen keep theirs, the next screen reloads its own.
void purgeTextures();
// What a screen does first when it is built: the purge above, then the window read into the design
// canvas; `logSize` logs the window's size as "w=%f  w=%f".
DesignCanvas beginScreen(bool logSize);

// A touch's location in `layer`'s own coordinates.
engine::Vec2 touchInLayer(const engine::Node* layer, const engine::Touch* touch);

// True when `node`'s bounding box contains `point` (in the parent's coordinates).
bool hits(const engine::Node* node, engine::Vec2 point);

// A key listener bound to `layer` that turns key input on; `onBack` runs when the back key is
// released (an empty function ignores every key).
void listenForKeys(engine::Node* layer, std::function<void()> onBack);

}  // namespace menu
