// One play-area-sized frame (a background, 300 sprites of which a fifth are
// turned, scaled or tinted, three emitters of 300 particles) drawn twice in
// each iteration: through the framework's renderer, and as the same quads
// handed to SDL by a minimal loop that takes SDL's fastest plain path for
// each: on the software renderer a copy (SDL_RenderCopyF) for an unturned
// quad and triangles otherwise, on GLES2 triangles batched by picture; the
// opaque background without blending. Run on the GLES2 renderer (offscreen
// EGL) and the software renderer (without a GL pass for its window, as the
// game runs it). The label counts every call of both: geometry and copies.
//
//   Frame/...   whole frames: clear, draw, flush and wait for the pixels.
//               ratio = ours / raw (goal: at most 1.10).
//   Submit/...  CPU time of traversal, transforms and submission only (up to
//               the point SDL has the commands queued). ratio goal: at most 1.25.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Services.h"
#include "engine/core/Sprite.h"
#include "engine/headless/Harness.h"
#include "engine/image/ImageSource.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;

namespace {

constexpr int kW = static_cast<int>(kDesignSize.width), kH = static_cast<int>(kDesignSize.height);
constexpr int kSprites = 300, kEmitters = 3, kParticles = 300;
constexpr int kSpriteTextures = 6;

SDL_Surface* makeSurface(int w, int h, Uint32 seed, bool disc) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            Uint8 r = static_cast<Uint8>((x * 3 + seed * 40) & 0xff);
            Uint8 g = static_cast<Uint8>((y * 5 + seed * 70) & 0xff);
            Uint8 b = static_cast<Uint8>((x + y + seed * 90) & 0xff);
            Uint8 a = 255;
            if (disc) {
                float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
                float d = dx * dx + dy * dy;
                a = d >= 1 ? 0 : static_cast<Uint8>(255 * (1 - d));
            } else if (w < kW && (x < 4 || y < 4 || x >= w - 4 || y >= h - 4)) {
                a = 0;  // sprites have transparent borders, as game pictures do
            }
            row[x] = SDL_MapRGBA(s->format, r, g, b, a);
        }
    }
    return s;
}

// The pictures, known to the framework by name and size, with their pixels.
struct Pictures : StaticImageSource {
    std::map<std::string, SDL_Surface*> surfaces;
    void make(const std::string& name, int w, int h, Uint32 seed, bool disc) {
        add(name, w, h);
        surfaces[name] = makeSurface(w, h, seed, disc);
    }
    SDL_Surface* pixels(const Texture& texture) override {
        auto it = surfaces.find(texture.file);
        return it == surfaces.end() ? nullptr : it->second;
    }
    ~Pictures() override {
        for (auto& p : surfaces) SDL_FreeSurface(p.second);
    }
};

// One quad as the minimal loop keeps it: centre, the two turned half-axes,
// colour, picture and blend.
struct RawQuad {
    float x, y;
    float ax, ay, bx, by;
    SDL_Color color;
    int texture;  // index into the raw loop's textures, -1 for none
    SDL_BlendMode blend;
    bool turned;
};

struct Setup {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Pictures* pictures = nullptr;  // owned by the image service
    std::unique_ptr<Harness> harness;
    std::unique_ptr<SdlRenderer> ours;
    std::vector<SDL_Texture*> rawTextures;
    std::vector<RawQuad> rawQuads;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::string name;
    bool software = false;
    int rawGeometryCalls = 0, rawCopies = 0;
    bool ok = false;

    explicit Setup(const char* driver) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        software = std::string(driver) == "software";
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        if (!window) return;
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) return;
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        name = info.name;
        if (name != driver) return;

        auto owned = std::make_unique<Pictures>();
        pictures = owned.get();
        pictures->make("background.png", kW, kH, 1, false);
        for (int i = 0; i < kSpriteTextures; ++i)
            pictures->make("sprite" + std::to_string(i) + ".png", 64, 64, 2 + i, false);
        pictures->make("particle.png", 32, 32, 9, true);
        setImages(std::move(owned));
        harness = std::make_unique<Harness>();
        buildScene();
        ours = std::make_unique<SdlRenderer>(renderer);
        buildRaw();
        ok = true;
    }

    ~Setup() {
        ours.reset();
        harness.reset();
        resetServices();
        for (SDL_Texture* t : rawTextures) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    void buildScene() {
        harness->director()->runWithScene(makeScene());
        // Fill the emitters, then freeze the frame: no more updates.
        for (int i = 0; i < 400; ++i) harness->step();
        harness->director()->pause();
    }

    // Another scene of the same make, coming in by `transition`, shown at
    // half way with both scenes' emitters full.
    void startTransition(Transition transition) {
        harness->director()->resume();
        harness->director()->replaceScene(makeFilledScene(), transition);
        for (int i = 0; i < 31; ++i) harness->step();
        harness->director()->pause();
    }

    // With its emitters as full as the first scene's: a transition's frames
    // then draw two scenes of the same weight at any point of its course.
    Scene* makeFilledScene() {
        Scene* scene = makeScene();
        for (Node* n : scene->getChildren()) {
            if (auto* p = dynamic_cast<ParticleSystem*>(n)) {
                for (int i = 0; i < 400; ++i) p->update(1.0f / 60);
            }
        }
        return scene;
    }

    Scene* makeScene() {
        Scene* scene = Scene::create();
        Sprite* background = Sprite::create("background.png");
        background->setPosition(kW / 2.0f, kH / 2.0f);
        scene->addChild(background);
        Uint32 random = 12345;
        auto next = [&random] {
            random = random * 1103515245u + 12345u;
            return static_cast<float>((random >> 8) & 0xffff) / 65535.0f;
        };
        for (int i = 0; i < kSprites; ++i) {
            // Pictures come in runs, as a screen's decorations do.
            Sprite* s =
                Sprite::create("sprite" + std::to_string(i * kSpriteTextures / kSprites) + ".png");
            s->setPosition(32 + next() * (kW - 64), 32 + next() * (kH - 64));
            if (i % 5 == 0) {
                switch ((i / 5) % 3) {
                    case 0:
                        s->setRotation(next() * 360);
                        break;
                    case 1:
                        s->setScale(0.5f + next());
                        break;
                    case 2:
                        s->setColor(Color3B{255, static_cast<uint8_t>(100 + next() * 155), 120});
                        break;
                }
            }
            scene->addChild(s);
        }
        for (int e = 0; e < kEmitters; ++e) {
            ParticleConfig c;
            c.maxParticles = kParticles;
            c.life = 4;
            c.angle = 90;
            c.angleVariance = 180;
            c.speed = 60;
            c.speedVariance = 40;
            c.startSize = 24;
            c.startSizeVariance = 8;
            c.endSize = 12;
            c.endSpin = 90;
            c.startColor = Color4F{1, 0.6f, 0.3f, 1};
            c.endColor = Color4F{1, 1, 1, 0.3f};
            c.blendSource = 770;
            c.blendDestination = e == 1 ? 1 : 771;  // the middle one additive
            c.textureFileName = "particle.png";
            ParticleSystem* p = ParticleSystem::createWithConfig(c, "bench" + std::to_string(e));
            p->setPosition(200.0f + 300.0f * e, 384);
            scene->addChild(p);
        }
        return scene;
    }

    // The same quads, worked out once by hand from the scene's settings.
    void buildRaw() {
        std::map<std::string, int> index;
        for (auto& p : pictures->surfaces) {
            index[p.first] = static_cast<int>(rawTextures.size());
            SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, p.second);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            rawTextures.push_back(t);
        }
        Scene* scene = harness->director()->getRunningScene();
        for (Node* n : scene->getSortedChildren()) {
            Vec2 at = n->getPosition();
            if (auto* s = dynamic_cast<Sprite*>(n)) {
                float r = s->getRotation() * static_cast<float>(M_PI) / 180;
                float hw = s->getTexture()->width * s->getScaleX() / 2;
                float hh = s->getTexture()->height * s->getScaleY() / 2;
                // In output pixels (y down), clockwise turn.
                RawQuad q{
                    at.x, kH - at.y, hw * std::cos(r), hw * std::sin(r), -hh * std::sin(r),
                    hh * std::cos(r),
                    SDL_Color{s->getColor().r, s->getColor().g, s->getColor().b, 255},
                    index[s->getFileName()],
                    // The background is opaque: nothing under it shows.
                    s->getFileName() == "background.png" ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
                    s->getRotation() != 0};
                rawQuads.push_back(q);
            } else if (auto* p = dynamic_cast<ParticleSystem*>(n)) {
                SDL_BlendMode blend =
                    p->blendMode() == BlendMode::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
                for (const Particle& part : p->particles()) {
                    float r = part.rotation * static_cast<float>(M_PI) / 180;
                    float h = part.size / 2;
                    auto byte = [](float f) {
                        return static_cast<Uint8>(std::lround(std::fmin(1, std::fmax(0, f)) * 255));
                    };
                    rawQuads.push_back(RawQuad{at.x + part.position.x,
                                               kH - (at.y + part.position.y), h * std::cos(r),
                                               h * std::sin(r), -h * std::sin(r), h * std::cos(r),
                                               SDL_Color{byte(part.color.r), byte(part.color.g),
                                                         byte(part.color.b), byte(part.color.a)},
                                               index["particle.png"], blend, true});
                }
            }
        }
        vertices.reserve(rawQuads.size() * 4);
        indices.reserve(rawQuads.size() * 6);
    }

    // The minimal loop: corners from centre and half-axes, one call per run;
    // on the software renderer a copy for each unturned quad.
    void rawSubmit() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        rawGeometryCalls = rawCopies = 0;
        int texture = -2;
        SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
        auto send = [&] {
            if (vertices.empty()) return;
            SDL_Texture* t = rawTextures[texture];
            SDL_SetTextureBlendMode(t, blend);
            SDL_RenderGeometry(renderer, t, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
            ++rawGeometryCalls;
            vertices.clear();
            indices.clear();
        };
        for (const RawQuad& q : rawQuads) {
            if (software && !q.turned) {
                send();
                SDL_Texture* t = rawTextures[q.texture];
                SDL_SetTextureColorMod(t, q.color.r, q.color.g, q.color.b);
                SDL_SetTextureAlphaMod(t, q.color.a);
                SDL_SetTextureBlendMode(t, q.blend);
                SDL_FRect dst{q.x - q.ax, q.y - q.by, 2 * q.ax, 2 * q.by};
                SDL_RenderCopyF(renderer, t, nullptr, &dst);
                ++rawCopies;
                continue;
            }
            if (q.texture != texture || q.blend != blend) {
                send();
                texture = q.texture;
                blend = q.blend;
            }
            int base = static_cast<int>(vertices.size());
            // Bottom left, bottom right, top right, top left of the picture.
            vertices.push_back({{q.x - q.ax + q.bx, q.y - q.ay + q.by}, q.color, {0, 1}});
            vertices.push_back({{q.x + q.ax + q.bx, q.y + q.ay + q.by}, q.color, {1, 1}});
            vertices.push_back({{q.x + q.ax - q.bx, q.y + q.ay - q.by}, q.color, {1, 0}});
            vertices.push_back({{q.x - q.ax - q.bx, q.y - q.ay - q.by}, q.color, {0, 0}});
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        }
        send();
    }

    void finish() {
        SDL_RenderFlush(renderer);
        Uint32 pixel;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
};

using Clock = std::chrono::steady_clock;
double since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void report(benchmark::State& state, double oursUs, double rawUs, long n, const Setup& s) {
    state.counters["ours_us"] = oursUs / n;
    state.counters["raw_us"] = rawUs / n;
    state.counters["ratio"] = oursUs / rawUs;
    const SdlRenderer::Stats& stats = s.ours->lastFrameStats();
    state.SetLabel(s.name + ", " + std::to_string(stats.quads) + " quads in " +
                   std::to_string(stats.drawCalls) + " calls (" + std::to_string(stats.copies) +
                   " copies); raw " + std::to_string(s.rawQuads.size()) + " quads in " +
                   std::to_string(s.rawGeometryCalls + s.rawCopies) + " calls (" +
                   std::to_string(s.rawCopies) + " copies)");
}

// Draws the frame through our renderer and through the minimal loop in turn.
// With `timeDrawing` the time includes waiting for the drawing to finish (the
// whole frame); without it only traversal, transforms and submission count.
void Measure(benchmark::State& state, const char* driver, bool timeDrawing) {
    Setup s(driver);
    if (!s.ok) {
        state.SkipWithError((std::string("no ") + driver + " renderer here").c_str());
        return;
    }
    // Warm up both (texture uploads, driver caches).
    for (int i = 0; i < 5; ++i) {
        s.ours->drawFrame();
        s.finish();
        s.rawSubmit();
        s.finish();
    }
    double ours = 0, raw = 0;
    long n = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.ours->drawFrame();
        if (timeDrawing) s.finish();
        ours += since(t0);
        if (!timeDrawing) s.finish();
        auto t1 = Clock::now();
        s.rawSubmit();
        if (timeDrawing) s.finish();
        raw += since(t1);
        if (!timeDrawing) s.finish();
        ++n;
    }
    report(state, ours, raw, n, s);
}

void Frame(benchmark::State& state, const char* driver) {
    Measure(state, driver, true);
}
void Submit(benchmark::State& state, const char* driver) {
    Measure(state, driver, false);
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The least a transition's frame can draw where that is more than one
// scene: the raw loop's quads and SDL's plainest calls for the rest, the
// outgoing scene a still picture drawn once (in the target format the
// renderer takes for it). What it draws at progress `t`:
//   at the start         the scene into a target and that copied out
//   cross-fade           the new scene, the still blended over it
//   fade, first half     the still copied, darkened by its colour
//   fade, second half    the new scene, black blended over it
//   flips, second half   the new scene into a target, that warped out
// Elsewhere (the flips' first half, the tile fade, the wipe) the least is
// below one scene and the goal is the plain ratio.
struct LeastWork {
    Setup& s;
    SDL_Texture* still = nullptr;
    SDL_Texture* target = nullptr;
    std::vector<SDL_Vertex> mesh;
    std::vector<int> meshIndices;

    LeastWork(Setup& setup, TransitionKind kind) : s(setup) {
        const bool blended = kind == TransitionKind::CROSS_FADE;
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        if (s.software && !blended) format = SDL_GetWindowSurface(s.window)->format->format;
        still = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_TARGET, kW, kH);
        target = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_TARGET, kW, kH);
        // A turning face is filtered; elsewhere a texel lands on a pixel.
        const bool turns = kind == TransitionKind::FLIP_X || kind == TransitionKind::FLIP_ANGULAR;
        for (SDL_Texture* t : {still, target})
            SDL_SetTextureScaleMode(t, turns ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        intoTarget(still);
    }
    ~LeastWork() {
        SDL_DestroyTexture(still);
        SDL_DestroyTexture(target);
    }
    static bool above(TransitionKind kind, float t) {
        switch (kind) {
            case TransitionKind::CROSS_FADE:
            case TransitionKind::FADE:
                return true;
            case TransitionKind::FLIP_X:
            case TransitionKind::FLIP_ANGULAR:
                return t <= 0 || t >= 0.5f;
            default:
                return t <= 0;
        }
    }
    void intoTarget(SDL_Texture* t) {
        SDL_SetRenderTarget(s.renderer, t);
        s.rawSubmit();
        SDL_SetRenderTarget(s.renderer, nullptr);
    }
    void clear() {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
    }
    void copy(SDL_Texture* t, SDL_BlendMode blend, Uint8 alpha, Uint8 light) {
        SDL_SetTextureBlendMode(t, blend);
        SDL_SetTextureAlphaMod(t, alpha);
        SDL_SetTextureColorMod(t, light, light, light);
        SDL_RenderCopy(s.renderer, t, nullptr, nullptr);
    }
    // The flips' turn, as the renderer works it out: a grid of the face.
    void warp(SDL_Texture* t, float progress, bool angular) {
        const float pi = static_cast<float>(M_PI);
        const float axisX = angular ? std::sqrt(0.5f) : 0, axisY = angular ? std::sqrt(0.5f) : 1;
        const int columns = angular ? 24 : 32, rows = angular ? 24 : 8;
        const float angle = progress < 0.5f ? progress * pi : (progress - 1) * pi;
        const float cosA = std::cos(angle), sinA = std::sin(angle);
        const float cx = kW / 2.0f, cy = kH / 2.0f;
        mesh.clear();
        meshIndices.clear();
        for (int r = 0; r <= rows; ++r) {
            for (int c = 0; c <= columns; ++c) {
                const float u = static_cast<float>(c) / columns, v = static_cast<float>(r) / rows;
                const float dx = u * kW - cx, dy = cy - v * kH;
                const float along = dx * axisX + dy * axisY, across = dx * axisY - dy * axisX;
                const float f = 1600.0f / (1600.0f + across * sinA), turned = across * cosA;
                const float x = (along * axisX + turned * axisY) * f;
                const float y = (along * axisY - turned * axisX) * f;
                mesh.push_back({{cx + x, cy - y}, {255, 255, 255, 255}, {u, v}});
            }
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int i = r * (columns + 1) + c;
                for (int k : {i, i + 1, i + columns + 2, i, i + columns + 2, i + columns + 1})
                    meshIndices.push_back(k);
            }
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(s.renderer, t, mesh.data(), static_cast<int>(mesh.size()),
                           meshIndices.data(), static_cast<int>(meshIndices.size()));
    }
    void frame(TransitionKind kind, float t) {
        const Uint8 byte = static_cast<Uint8>(std::lround(t * 255));
        if (t <= 0) {
            intoTarget(target);
            clear();
            SDL_ScaleMode mode;
            SDL_GetTextureScaleMode(target, &mode);
            SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
            copy(target, SDL_BLENDMODE_NONE, 255, 255);
            SDL_RenderFlush(s.renderer);
            SDL_SetTextureScaleMode(target, mode);
            return;
        }
        switch (kind) {
            case TransitionKind::CROSS_FADE:
                s.rawSubmit();
                copy(still, SDL_BLENDMODE_BLEND, static_cast<Uint8>(255 - byte), 255);
                return;
            case TransitionKind::FADE:
                if (t < 0.5f) {
                    clear();
                    copy(still, SDL_BLENDMODE_NONE, 255,
                         static_cast<Uint8>(255 - std::lround(t * 2 * 255)));
                    return;
                }
                s.rawSubmit();
                SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(s.renderer, 0, 0, 0,
                                       static_cast<Uint8>(std::lround((1 - t) * 2 * 255)));
                SDL_RenderFillRect(s.renderer, nullptr);
                return;
            default:
                if (t >= 0.5f) intoTarget(target);
                clear();
                warp(t >= 0.5f ? target : still, t, kind == TransitionKind::FLIP_ANGULAR);
                return;
        }
    }
};

// A transition's frame at points of its course against a frame of one
// scene, both whole frames (drawn and waited for): what the second scene,
// the render target and the transition's own mesh add. Also the draw alone
// (the frame trace's draw column: what the main thread spends before
// presenting), half way and in a transition's first frame, where its
// outgoing scene is drawn into the target (the director's step that starts
// the change draws it); the scenes' pictures are uploaded already, so
// uploads do not count. Where the least work at a point is more than one
// scene (LeastWork), ours is held against that too, in the same run.
//
// Each a median of frames taken in turn with the others.
//
//   transition_us, one_scene_us, ratio   whole frames, half way
//   ratio_25, ratio_75                   at a quarter and three quarters
//   start_ratio                          the first frame (of 9), against the scene it shows
//   worst_ratio                          the largest of the four
//   least_ratio_<point>                  the least work over one scene, where above 1
//   over_least_<point>                   ours over the least work there
//   draw_us          the draw of a frame half way
//   start_draw_us    the draw of a transition's first frame (median of 9)
//   start_frame_us   that frame whole, drawn and waited for (median of 9)
void TransitionFrame(benchmark::State& state, const char* driver, Transition transition) {
    Setup s(driver);
    if (!s.ok) {
        state.SkipWithError((std::string("no ") + driver + " renderer here").c_str());
        return;
    }
    auto frame = [&s] {
        auto t0 = Clock::now();
        s.ours->drawFrame();
        s.finish();
        return since(t0);
    };
    LeastWork least(s, transition.kind);
    auto leastFrame = [&](float t) {
        auto t0 = Clock::now();
        least.frame(transition.kind, t);
        s.finish();
        return since(t0);
    };
    for (int i = 0; i < 5; ++i) frame();
    constexpr int kFrames = 31;
    Director* director = s.harness->director();
    // A frame of the new scene alone, drawn by ours while the transition
    // is held, so that the kinds of frame take turns and meet the same load.
    auto sceneFrame = [&s, director](bool outgoing = false) {
        const TransitionState& shown = director->getTransitionState();
        auto t0 = Clock::now();
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        s.ours->drawScene(outgoing ? shown.outgoing : shown.incoming);
        s.finish();
        return since(t0);
    };
    std::vector<double> startDraws, startFrames, leastStarts, startScenes;
    for (int k = 0; k < 9; ++k) {
        director->resume();
        director->replaceScene(s.makeFilledScene(), transition);
        // The step that starts the change draws the outgoing scene into the
        // target (counted in the frame's draw); the rest of the step is the
        // scenes' own update, not drawing.
        s.harness->step();
        auto t0 = Clock::now();
        s.ours->drawFrame();
        const double drawCall = since(t0);
        s.finish();
        const double drawn = s.ours->lastFrameStats().drawMs * 1000;
        startFrames.push_back(since(t0) + (drawn - drawCall));
        startDraws.push_back(drawn);
        leastStarts.push_back(leastFrame(0));
        startScenes.push_back(sceneFrame(true));  // the one it shows
        s.harness->step(70);                      // past its end
        director->pause();
        for (int i = 0; i < 3; ++i) frame();  // the new scene alone
    }
    // Our frames, one scene's and the least work's, in turn, at a point of
    // the course.
    // Medians: a burst of the machine's load in one frame moves none of them.
    auto at = [&](const char* name, float t) {
        for (int i = 0; i < 3; ++i) frame(), sceneFrame(), leastFrame(t);
        std::vector<double> ourFrames, sceneFrames, leastFrames;
        for (int i = 0; i < kFrames; ++i) {
            ourFrames.push_back(frame());
            sceneFrames.push_back(sceneFrame());
            leastFrames.push_back(leastFrame(t));
        }
        const double ours = medianOf(ourFrames), one = medianOf(sceneFrames);
        const double raw = medianOf(leastFrames);
        state.counters[std::string("ratio_") + name] = ours / one;
        if (LeastWork::above(transition.kind, t)) {
            state.counters[std::string("least_ratio_") + name] = raw / one;
            state.counters[std::string("over_least_") + name] = ours / raw;
        }
        return ours / one;
    };
    director->resume();
    director->replaceScene(s.makeFilledScene(), transition);
    s.harness->step(16);  // a quarter of the way (a frame starts it)
    director->pause();
    double worst = at("25", director->getTransitionState().progress);
    director->resume();
    s.harness->step(30);
    director->pause();
    worst = std::max(worst, at("75", director->getTransitionState().progress));
    director->resume();
    s.harness->step(70);
    director->pause();
    s.startTransition(transition);
    const float half = director->getTransitionState().progress;
    for (int i = 0; i < 5; ++i) frame(), sceneFrame(), leastFrame(half);
    std::vector<double> ourFrames, sceneFrames, leastFrames;
    double drawn = 0;
    long n = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.ours->drawFrame();
        drawn += since(t0);
        s.finish();
        ourFrames.push_back(since(t0));
        sceneFrames.push_back(sceneFrame());
        leastFrames.push_back(leastFrame(half));
        ++n;
    }
    const double ours = medianOf(ourFrames), one = medianOf(sceneFrames);
    const double raw = medianOf(leastFrames);
    if (LeastWork::above(transition.kind, half)) {
        state.counters["least_ratio_50"] = raw / one;
        state.counters["over_least_50"] = ours / raw;
    }
    const double start = medianOf(startFrames), startScene = medianOf(startScenes);
    state.counters["least_ratio_start"] = medianOf(leastStarts) / startScene;
    state.counters["over_least_start"] = start / medianOf(leastStarts);
    state.counters["transition_us"] = ours;
    state.counters["one_scene_us"] = one;
    state.counters["ratio"] = ours / one;
    state.counters["start_ratio"] = start / startScene;
    state.counters["worst_ratio"] = std::max({worst, ours / one, start / startScene});
    state.counters["draw_us"] = drawn / n;
    state.counters["start_draw_us"] = medianOf(startDraws);
    state.counters["start_frame_us"] = start;
    const SdlRenderer::Stats& stats = s.ours->lastFrameStats();
    state.SetLabel(s.name + ", " + std::to_string(stats.quads) + " quads in " +
                   std::to_string(stats.drawCalls) + " calls");
}

}  // namespace

BENCHMARK_CAPTURE(TransitionFrame, fade_gles2, "opengles2", Transition::fade(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, fade_software, "software", Transition::fade(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, cross_fade_gles2, "opengles2", Transition::crossFade(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, cross_fade_software, "software", Transition::crossFade(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, flip_x_gles2, "opengles2", Transition::flipX(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, flip_x_software, "software", Transition::flipX(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, flip_angular_gles2, "opengles2", Transition::flipAngular(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, flip_angular_software, "software", Transition::flipAngular(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, fade_down_gles2, "opengles2", Transition::fadeDown(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, fade_down_software, "software", Transition::fadeDown(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, radial_gles2, "opengles2", Transition::radialCW(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(TransitionFrame, radial_software, "software", Transition::radialCW(1.0f))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_CAPTURE(Frame, gles2, "opengles2")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(Frame, software, "software")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(Submit, gles2, "opengles2")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(Submit, software, "software")->Unit(benchmark::kMillisecond)->MinTime(2.0);
