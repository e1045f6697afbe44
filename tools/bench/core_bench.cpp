// One frame's update of a busy scene: 300 sprites each running a
// repeat-forever sequence, and three per-frame timers.
#include <benchmark/benchmark.h>

#include "engine/core/ActionComposites.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/core/Sprite.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {

// Three separate methods give the scheduler three distinct callbacks on one node; all add to the
// same sum, so after a frame it has grown by three times dt if each ran once.
class Ticker : public Node {
  public:
    static Ticker* create() { return make<Ticker>(); }
    void a(float dt) { sum += dt; }
    void b(float dt) { sum += dt; }
    void c(float dt) { sum += dt; }
    double sum = 0;
};

void BM_FrameUpdate300Sprites(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    auto images = std::make_unique<StaticImageSource>();
    images->add("sprite.png", 64, 64);
    setImages(std::move(images));
    Scene* scene = Scene::create();
    for (int i = 0; i < 300; ++i) {
        Sprite* s = Sprite::create("sprite.png");
        // Fills a grid of 30 columns by 10 rows: i = 299 gives column 29, row 9, placed at (986,
        // 630).
        const int column = i % 30, row = i / 30;
        s->setPosition(static_cast<float>(column) * 34, static_cast<float>(row) * 70);
        scene->addChild(s, i % 3);
        // The two moves cancel out and the last scale returns to 1.0, so repeating the 3.2 s
        // sequence doesn't make a sprite drift or grow, however many iterations run.
        s->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(1.0f, {20, 0}), ScaleTo::create(0.5f, 1.2f), DelayTime::create(0.2f),
             MoveBy::create(1.0f, {-20, 0}), ScaleTo::create(0.5f, 1.0f)})));
    }
    Ticker* ticker = Ticker::create();
    scene->addChild(ticker);
    ticker->schedule(&Ticker::a);
    ticker->schedule(&Ticker::b);
    ticker->schedule(&Ticker::c);
    director->runWithScene(scene);
    // Runs one frame outside the timed loop, so the first frame after runWithScene isn't measured.
    director->mainLoop();
    for (auto _ : state) {
        director->mainLoop();
    }
    benchmark::DoNotOptimize(ticker->sum);
    director->reset();
    resetServices();
}
BENCHMARK(BM_FrameUpdate300Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace
