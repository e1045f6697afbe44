// One frame of particle updates: three emitters of 300 live particles each,
// as when the shower, the dryer and the success sparkle run at once.
#include <benchmark/benchmark.h>

#include "engine/base/Ref.h"
#include "engine/core/ParticleSystem.h"

namespace {

// Every mode gets the same settings, the gravity and the radius values side by side, so the
// emitters below differ in mode alone.
engine::ParticleConfig sprayLike(engine::EmitterMode mode) {
    engine::ParticleConfig c;
    c.mode = mode;
    c.maxParticles = 300;
    c.life = 1.0f;
    // With the variance either way, a particle lives 0.7 to 1.3 seconds.
    c.lifeVariance = 0.3f;
    c.angle = 90;
    c.angleVariance = 30;
    c.speed = 200;
    c.speedVariance = 50;
    c.gravity = {0, -400};
    c.radialAccel = 20;
    c.radialAccelVariance = 5;
    c.tangentialAccel = 10;
    c.tangentialAccelVariance = 5;
    c.startRadius = 120;
    c.startRadiusVariance = 20;
    c.endRadius = 10;
    c.rotatePerSecond = 180;
    c.rotatePerSecondVariance = 30;
    c.startSize = 20;
    c.startSizeVariance = 5;
    c.endSize = 5;
    c.startSpinVariance = 90;
    c.endSpin = 360;
    c.startColor = {0.6f, 0.8f, 1.0f, 1.0f};
    c.startColorVariance = {0.1f, 0.1f, 0.0f, 0.2f};
    c.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    c.sourcePositionVariance = {20, 5};
    c.blendDestination = 1;
    return c;
}

void BM_ThreeEmittersOf300(benchmark::State& state) {
    // A fixed step, not measured time, so a slow machine simulates the same motion per iteration.
    constexpr float kFrame = 1.0f / 60;
    using engine::EmitterMode;
    engine::RefPtr<engine::ParticleSystem> systems[3] = {
        engine::ParticleSystem::createWithConfig(sprayLike(EmitterMode::GRAVITY), "shower"),
        engine::ParticleSystem::createWithConfig(sprayLike(EmitterMode::GRAVITY), "dryer"),
        engine::ParticleSystem::createWithConfig(sprayLike(EmitterMode::RADIUS), "sparkle"),
    };
    // The RefPtrs hold their own references by now, so the systems outlive the pool's release.
    engine::AutoreleasePool::instance().drain();

    // Fill them up; a finger moves the first one, as the shower follows a drag.
    for (int frame = 0; frame < 180; ++frame) {
        // x runs from 400 to 449, then jumps back; it stays at 429 once timing starts.
        systems[0]->setPosition(400 + frame % 50, 300);
        // 180 steps are 3 seconds, over twice the longest life, so timing starts after the first
        // particles have died.
        for (const auto& ps : systems) ps->update(kFrame);
    }
    long live = 0;
    long frames = 0;
    for (auto _ : state) {
        for (const auto& ps : systems) ps->update(kFrame);
        for (const auto& ps : systems) live += ps->particleCount();
        ++frames;
        benchmark::DoNotOptimize(systems[0]->particles().data());
    }
    // Mean per frame over the three systems together: 900 when all are full, less when fewer
    // particles were updated.
    state.counters["live particles"] = static_cast<double>(live) / static_cast<double>(frames);
}
BENCHMARK(BM_ThreeEmittersOf300)->Unit(benchmark::kMicrosecond);

}  // namespace
