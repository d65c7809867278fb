// Particle systems: a node that emits, moves and draws many small textured squares.
// A system is made from a particle property-list file (format in docs/resource-formats.md) or
// from a ParticleConfig built in code. It simulates only by the dt that Node::update receives,
// draws every live particle in one addQuads call, and draws its randomness from a generator of
// its own, seeded from engine::Random when the system is made, so a seeded run repeats exactly.
// Particles live in the parent's space: each starts at the system's position at emission time and
// does not follow later moves, so a moving system leaves a trail. The system's scale, rotation and
// skew apply to particle offsets and sizes when they are drawn.
// A finite system stops emitting after its duration, lets its particles die out and stays where
// it is in the tree; nothing here removes nodes. The system holds a reference to its texture;
// the texture cache holds its own. Loading never fails: a bad file gives an empty system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/render.h"
#include "engine/texture.h"

namespace engine {

enum class EmitterMode { Gravity = 0, Radius = 1 };

// Everything a particle file says; units as in the file (seconds, degrees, pixels, colours 0..1).
// Every `...Var` is a +/- range around its base value.
struct ParticleConfig {
    EmitterMode mode = EmitterMode::Gravity;
    int maxParticles = 0;
    float duration = -1;      // seconds of emission; negative emits forever
    float emissionRate = 0;   // particles per second
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;  // counter-clockwise from +x
    Vec2 sourceVar;                 // spread of the emission point
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // -1 keeps the start size
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // clockwise, like nodes
    BlendFunc blend;  // as written in the file
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;  // counter-clockwise positive
    // Radius mode: from maxRadius towards minRadius over the particle's life while turning.
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    // Picture: a file relative to the particle file, or embedded base64 of gzip'd PNG bytes.
    std::string textureFile;
    std::string textureData;
};

// Parses the text of a particle file. False with a reason when it is not a usable particle file.
bool parseParticleConfig(const std::string& xmlText, ParticleConfig& out, std::string* error);

// One live particle. `origin` is in the parent's space; the other vectors are in the system's own
// unscaled space relative to that origin.
struct Particle {
    Vec2 origin;
    Vec2 pos;       // offset from origin
    Vec2 spread;    // radius mode: the emission point's offset from origin
    Vec2 velocity;  // gravity mode
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode (radians, /s)
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float spin = 0, deltaSpin = 0;
    float life = 0;  // seconds left
};

class ParticleSystem : public Node {
public:
    // From a particle file by resource name; never null. A missing or malformed file logs one line
    // naming it and gives an empty system that emits and draws nothing.
    static ParticleSystem* create(const std::string& plistFile);
    // From a configuration made in code; the texture file is looked up as a resource name.
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    using Node::init;
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config, const std::string& baseDir, const std::string& cacheKey);

    // ---- state ----
    // Whether the file loaded; false for the empty system that stands for a bad file.
    bool loaded() const { return loaded_; }
    const std::string& file() const { return file_; }
    const ParticleConfig& config() const { return config_; }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Still emitting (false once a finite duration is over or after stopSystem()).
    bool isActive() const { return active_; }
    // Particles emitted since creation or the last reset.
    uint64_t totalEmitted() const { return totalEmitted_; }
    float duration() const { return config_.duration; }
    EmitterMode emitterMode() const { return config_.mode; }
    int maxParticles() const { return config_.maxParticles; }
    float emissionRate() const { return config_.emissionRate; }
    // Seconds of emission so far.
    double elapsed() const { return elapsed_; }

    // ---- control ----
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Clears the particles and starts emitting again from time 0.
    void resetSystem();

    // ---- drawing ----
    Texture* texture() const { return texture_.get(); }
    void setTexture(Texture* texture) { texture_.reset(texture); }
    // The blend used to draw: the file's, with SRC_ALPHA read as ONE since colours are premultiplied.
    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }

    void onEnterStage() override;
    // Emits and advances the particles by dt.
    void update(float dt) override;
    void visit(RenderQueue& queue, const Transform& parentWorld) override;
    void draw(RenderQueue& queue, const Transform& world) override;

protected:
    ParticleSystem() = default;

private:
    void emitOne();
    float rand11();  // uniform in [-1, 1)
    uint32_t nextRandom();

    ParticleConfig config_;
    std::string file_;
    bool loaded_ = false;
    bool active_ = false;
    double elapsed_ = 0;       // emitting time counted so far
    uint64_t rateSlots_ = 0;   // emission slots passed (emitted or dropped because full)
    uint64_t totalEmitted_ = 0;
    std::vector<Particle> particles_;
    std::vector<Quad> quads_;  // reused every draw
    Transform parentWorld_;
    RefPtr<Texture> texture_;
    BlendFunc blend_;
    uint64_t rng_ = 0;
};

}  // namespace engine
