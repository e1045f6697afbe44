// libFuzzer target: the particle loader end to end. The settings read from a
// property list make an emitter that then runs for a few seconds of game time,
// so extreme or odd numbers must neither crash the update nor overflow it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Ref.h"
#include "engine/core/ParticleSystem.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::plist::Document doc = engine::plist::parse(reinterpret_cast<const char*>(data), size);
    if (!doc.ok()) return 0;
    engine::ParticleConfig config;
    if (!engine::readParticleConfig(doc.root, "fuzz", config)) return 0;
    {
        engine::RefPtr<engine::ParticleSystem> system =
            engine::ParticleSystem::createWithConfig(config, "fuzz");
        system->setPosition(512, 384);
        for (int frame = 0; frame < 90; ++frame) {
            system->update(1.0f / 30.0f);
            if (system->particleCount() > system->config().maxParticles) std::abort();
            if (frame == 30) system->stopSystem();
            if (frame == 60) system->resetSystem();
        }
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
