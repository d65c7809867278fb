// Particle systems: one simulation step over thousands of live particles, and building their
// quads into a render queue.
#include <benchmark/benchmark.h>

#include "engine/particles.h"
#include "engine/random.h"
#include "engine/render.h"

namespace {

using namespace engine;

// Times the two costs of a particle system apart: moving its particles and turning them into
// quads. Both benchmarks take a system that has already been brought to its full count and repeat
// one operation on it, so the load stays steady over the loop. The caller owns a reference to that
// system and gives it back after the last use.
ParticleConfig config(EmitterMode mode, int count) {
    ParticleConfig c;
    c.mode = mode;
    c.maxParticles = count;
    c.life = 1000;  // long lives keep the pool full for the whole run
    // Fills the pool in a single step: for 1000 particles the rate is 1,000,000 a second, so 1/60
    // s asks for about 16,667 and maxParticles is the limit.
    c.emissionRate = float(count) * 1000;
    c.angleVar = 180;
    c.sourceVar = Vec2(40, 40);
    c.startSize = 12;
    c.startSizeVar = 4;
    c.endSize = 2;
    c.startSpinVar = 90;
    c.endSpin = 360;
    c.startColorVar = Color4F(0.2f, 0.2f, 0.2f, 0);
    c.endColor = Color4F(1, 1, 1, 0);
    c.gravity = Vec2(0, -30);
    c.speed = 80;
    c.speedVar = 20;
    c.radialAccel = -10;
    c.tangentialAccel = 15;
    c.maxRadius = 120;
    c.minRadius = 10;
    c.rotatePerSecond = 90;
    return c;
}

// A system filled to `count` live particles, held by the caller.
ParticleSystem* filled(EmitterMode mode, int count) {
    // Seeding before the system is made gives repeated runs the same spread of particles.
    Random::instance().seed(5);
    ParticleSystem* s = ParticleSystem::createWithConfig(config(mode, count));
    s->retain();
    s->setPosition(384, 512);
    s->update(1.0f / 60);
    return s;
}

void BM_ParticleStep(benchmark::State& state) {
    auto mode = state.range(1) == 0 ? EmitterMode::Gravity : EmitterMode::Radius;
    ParticleSystem* s = filled(mode, int(state.range(0)));
    for (auto _ : state) {
        s->update(1.0f / 60);
        benchmark::DoNotOptimize(s->particles().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s->particleCount()));
    s->release();
}
BENCHMARK(BM_ParticleStep)->ArgsProduct({{1000, 5000, 20000}, {0, 1}})->ArgNames({"particles", "radius"});

void BM_ParticleDrawQuads(benchmark::State& state) {
    ParticleSystem* s = filled(EmitterMode::Gravity, int(state.range(0)));
    s->setScale(1.5f, 2.0f);
    RenderQueue queue;
    for (auto _ : state) {
        queue.beginFrame(768, 1024);
        s->visit(queue, Transform::identity());
        benchmark::DoNotOptimize(queue.passes().data());
        // Without this the quads of earlier rounds could pile up; the system isn't stepped here,
        // so the rounds queue the same particles.
        queue.clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s->particleCount()));
    s->release();
}
BENCHMARK(BM_ParticleDrawQuads)->Arg(1000)->Arg(5000)->Arg(20000)->ArgName("particles");

}  // namespace
