/*
 * Runs particle emitters described by a settings file or a config built in code. Settings are
 * loaded once per file and shared read-only, while each emitter has its own particles and random
 * sequence. Each frame update() ages the living particles, emits new ones, then rebuilds the quads
 * for drawing, in that order. A particle gets its random values and its rates of change at birth;
 * ageing only adds those rates up. An emitter that has stopped and run empty can take itself out
 * of the scene.
 */
#include "engine/core/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"
#include "engine/core/Services.h"
#include "engine/image/ImageHeader.h"

namespace engine {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Settings by file name. Emitters share ownership of an entry, so clearing the map does not pull
// the settings from under one that is still running.
struct Files {
    std::map<std::string, std::shared_ptr<const ParticleSystem::Loaded>> loaded;
};

Files& files() {
    static Files f;
    return f;
}

// Reads the settings of a file, logging one line when they cannot be had.
bool readSettings(const std::string& file, ParticleConfig& out) {
    std::vector<char> text;
    std::string why;
    if (!readAsset(file, text, &why)) {
        log("particles \"%s\": %s", file.c_str(), why.c_str());
        return false;
    }
    plist::Document doc = plist::parse(text.data(), text.size());
    if (!doc.ok()) {
        log("particles \"%s\": %s", file.c_str(), doc.error.c_str());
        return false;
    }
    return readParticleConfig(doc.root, file, out);
}

// Gives an embedded picture the name under which the image store will keep it, once its header has
// been read as a PNG. Without a picture the settings pass through unchanged.
std::shared_ptr<ParticleSystem::Loaded> settle(std::shared_ptr<ParticleSystem::Loaded> l) {
    const std::vector<unsigned char>& png = l->config.textureImage;
    int w = 0, h = 0;
    if (png.empty()) return l;
    if (!pngSize(png, w, h)) {
        // Then plain squares, as without a picture.
        log("particles \"%s\": the embedded picture is not a PNG", l->name.c_str());
        return l;
    }
    // For a file "spark.plist" that embeds a picture but names no texture, this gives
    // "spark.plist#texture".
    l->embeddedName =
        l->name + "#" + (l->config.textureFileName.empty() ? "texture" : l->config.textureFileName);
    return l;
}

std::shared_ptr<const ParticleSystem::Loaded> load(const std::string& file) {
    auto& cache = files().loaded;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;

    auto loaded = std::make_shared<ParticleSystem::Loaded>();
    loaded->name = file;
    loaded->valid = readSettings(file, loaded->config);
    // A failed read is cached too, with default settings, so a bad file is read and logged once,
    // not for every emitter, until clearCache().
    if (!loaded->valid) loaded->config = ParticleConfig{};
    auto result = settle(std::move(loaded));
    cache[file] = result;
    return result;
}

// FNV-1a: different files start from different random sequences.
std::uint32_t hashName(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Zero must not be used as a seed: xorshift would stay at zero for good.
    return h ? h : 1u;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void ParticleSystem::clearCache() {
    files().loaded.clear();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return make<ParticleSystem>(load(plistFile));
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                 const std::string& name) {
    auto loaded = std::make_shared<Loaded>();
    loaded->name = name;
    loaded->config = config;
    // The constructor converts this to size_t to reserve memory, where a negative count would turn
    // into a huge one.
    loaded->config.maxParticles = std::clamp(config.maxParticles, 0, kMaxParticlesPerSystem);
    loaded->valid = true;
    return make<ParticleSystem>(settle(std::move(loaded)));
}

ParticleSystem::ParticleSystem(std::shared_ptr<const Loaded> loaded)
    : config_(std::move(loaded)), random_(hashName(config_->name)) {
    const ParticleConfig& c = config_->config;
    // Room for the maximum is taken here, so emitting and drawing need not reallocate during play.
    particles_.reserve(static_cast<size_t>(c.maxParticles));
    quads_.reserve(static_cast<size_t>(c.maxParticles));
    // With unreadable settings the emitter still exists, but it emits nothing.
    active_ = config_->valid && c.maxParticles > 0;
    setPosition(c.sourcePosition);
    if (!c.textureImage.empty()) {
        // An embedded picture wins over the file name; a broken one gives plain squares.
        if (!config_->embeddedName.empty())
            texture_ = images().addEncoded(config_->embeddedName, c.textureImage);
    } else if (!c.textureFileName.empty()) {
        texture_ = images().find(c.textureFileName);
    }
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();  // again after a removal, whose cleanup ended the timer
}

// Ends emission only; particles already in the air live out their time in update().
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// Starts over with no particles, and lets an emitter that removed itself do so again. The random
// sequence is not rewound, so a second run differs from the first.
void ParticleSystem::resetSystem() {
    active_ = config_->valid && config_->config.maxParticles > 0;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    quads_.clear();
    removed_ = false;
}

float ParticleSystem::random11() {
    // xorshift32: small, fast and the same everywhere.
    std::uint32_t x = random_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random_ = x;
    // The top 24 bits fit a float exactly. 0 gives -1, 8388608 gives 0, and the largest value,
    // 16777215, gives just under 1, so the range is -1 up to but not including 1.
    return static_cast<float>(x >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

void ParticleSystem::emitOne(Vec2 worldOrigin) {
    const ParticleConfig& c = config_->config;
    // Each random11() call advances the sequence, so adding, dropping or moving one changes this
    // particle and those after it.
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * random11());
    // The rates below divide by this; the floor keeps a lifetime of 0 from dividing by zero.
    float life = std::max(p.timeToLive, 1e-6f);

    p.offset = {c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11()};
    p.origin = worldOrigin;

    Color4F start{clamp01(c.startColor.r + c.startColorVariance.r * random11()),
                  clamp01(c.startColor.g + c.startColorVariance.g * random11()),
                  clamp01(c.startColor.b + c.startColorVariance.b * random11()),
                  clamp01(c.startColor.a + c.startColorVariance.a * random11())};
    Color4F end{clamp01(c.endColor.r + c.endColorVariance.r * random11()),
                clamp01(c.endColor.g + c.endColorVariance.g * random11()),
                clamp01(c.endColor.b + c.endColorVariance.b * random11()),
                clamp01(c.endColor.a + c.endColorVariance.a * random11())};
    p.color = start;
    // Change per second: a red of 1 that ends at 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    p.size = startSize;
    // An end size of -1 turns resizing off: no rate is worked out and no random number is drawn.
    if (c.endSize != -1.0f) {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVariance * random11());
        p.deltaSize = (endSize - startSize) / life;
    }

    float startSpin = c.startSpin + c.startSpinVariance * random11();
    float endSpin = c.endSpin + c.endSpinVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // In gravity mode this is the direction of flight; in the other mode it sets where on the
    // circle the particle starts.
    float angle = (c.angle + c.angleVariance * random11()) * kDegreesToRadians;
    if (c.mode == EmitterMode::GRAVITY) {
        float speed = c.speed + c.speedVariance * random11();
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = c.radialAccel + c.radialAccelVariance * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * random11();
    } else {
        float startRadius = c.startRadius + c.startRadiusVariance * random11();
        float endRadius = c.endRadius + c.endRadiusVariance * random11();
        p.angle = angle;
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.turnPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * kDegreesToRadians;
        // Circling starts opposite the emission angle, as designers see it.
        p.offset = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    particles_.push_back(p);
}

void ParticleSystem::age(float dt) {
    const ParticleConfig& c = config_->config;
    const bool gravity = c.mode == EmitterMode::GRAVITY;
    // The index moves on only past a survivor. After a removal the same slot holds the former last
    // particle, which has not been aged yet.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter for additive sparks; swapping keeps this O(1).
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (gravity) {
            Vec2 radial;
            float length = std::sqrt(p.offset.x * p.offset.x + p.offset.y * p.offset.y);
            // At offset zero there is no outward direction, and dividing by the length would fail.
            if (length > 0) radial = p.offset * (1.0f / length);
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            Vec2 accel = radial * p.radialAccel + tangential + c.gravity;
            // Velocity changes before the position uses it. From rest with an acceleration of 10
            // and a dt of 0.1, velocity becomes 1 and the offset grows by 0.1 in the same step.
            p.velocity += accel * dt;
            p.offset += p.velocity * dt;
        } else {
            p.angle += p.turnPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The same formula as in emitOne(), so a particle does not jump on its first step.
            p.offset = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::placeForDrawing() {
    // Free particles hang at their birth point in the world: bring that point
    // into the emitter's current coordinates.
    const bool relative = positionType_ == PositionType::RELATIVE;
    const AffineTransform toNode = relative ? AffineTransform{} : getWorldToNodeTransform();
    const float toRadians = static_cast<float>(M_PI) / 180.0f;
    quads_.clear();
    for (Particle& p : particles_) {
        // Only the birth point goes through the transform. If an unscaled emitter moves from x 0
        // to x 30, a particle born at 0 with offset 5 gets -30 + 5 = -25, which is still 5 in the
        // world, so it stays behind.
        p.position = relative ? p.offset : toNode.apply(p.origin) + p.offset;
        // Particles of no size get no quad, so quads_ can be shorter than particles_ and their
        // indices need not match.
        if (p.size <= 0) continue;
        float half = p.size * 0.5f;
        float s = 0, c = 1;
        if (p.rotation != 0) {
            s = std::sin(p.rotation * toRadians);
            c = std::cos(p.rotation * toRadians);
        }
        // Written field by field in place: a whole quad built on the stack
        // and copied in stalls on reading back its pieces.
        ParticleQuad& q = quads_.emplace_back();
        q.centre = p.position;
        // One vector holds both half size and turn: size 10 at 90 degrees gives (0, -5).
        q.half = {half * c, -half * s};  // clockwise in a y-up space
        q.alpha = p.color.a;
        q.r = unitToByte(p.color.r);
        q.g = unitToByte(p.color.g);
        q.b = unitToByte(p.color.b);
    }
}

void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    // Ageing comes before emission, so the dead make room under the maximum and new particles are
    // first drawn at their starting values.
    age(dt);

    const ParticleConfig& c = config_->config;
    if (active_) {
        float rate = c.emissionRate();
        if (rate > 0) {
            float interval = 1.0f / rate;
            // No time is saved up while the system is full; otherwise a burst would follow as soon
            // as places came free.
            if (particleCount() < c.maxParticles) emitCounter_ += dt;
            Vec2 origin = convertToWorldSpace(Vec2());
            // At 10 particles a second the interval is 0.1. A frame of 0.25 from a counter of 0
            // emits at 0.25 and 0.15, then stops at 0.05, which carries over to the next frame.
            while (particleCount() < c.maxParticles && emitCounter_ > interval) {
                emitOne(origin);
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        // A negative duration never ends by itself; emission then goes on until stopSystem().
        if (c.duration >= 0 && elapsed_ > c.duration) stopSystem();
    }
    placeForDrawing();

    // Waits for the last particle to fade, not just for emission to end. The removed_ flag keeps
    // this from happening twice before a reset.
    if (autoRemove_ && !active_ && particles_.empty() && !removed_ && getParent()) {
        removed_ = true;
        // The parent may hold the last reference: let the pool end this node
        // after the frame instead of in the middle of its own update.
        AutoreleasePool::instance().keep(this);
        removeFromParent();
    }
}

}  // namespace engine
