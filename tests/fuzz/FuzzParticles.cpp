// Fuzzes the particle-file reader: each input is a particle file beside a 16 x 16 picture, loaded
// (with any embedded picture), run for a few frames and drawn into a queue.
#include "FuzzSupport.h"
#include "engine/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::Scratch scratch;
    static const bool pictureMade = (scratch.putPng("spark.png", 16, 16), true);
    (void)pictureMade;
    scratch.put("effect.plist", data, size);

    engine::ParticleSystem* system = engine::ParticleSystem::create("effect.plist");
    system->setPosition(engine::Vec2(384, 512));
    engine::RenderQueue queue;
    queue.beginFrame(768, 1024);
    for (int i = 0; i < 3; ++i) {
        system->update(1.0f / 60.0f);
        system->visit(queue, engine::Transform::identity());
    }
    queue.clear();
    fuzzing::forgetResources();
    return 0;
}
