#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/particles/Plist.h"

namespace engine {

enum class EmitterMode { GRAVITY = 0, RADIUS = 1 };

// How particles are blended onto what is below them.
enum class BlendMode {
    NORMAL,         // source alpha, one minus source alpha
    ADDITIVE,       // source alpha (or one), one: particles brighten what is below
    PREMULTIPLIED,  // one, one minus source alpha
};

struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
};

// The settings of a particle-designer file. Angles are in degrees,
// counter-clockwise from +x; sizes and distances in points; times in seconds.
struct ParticleConfig {
    EmitterMode mode = EmitterMode::GRAVITY;
    int maxParticles = 0;
    float duration = -1;  // negative: emits for ever
    float life = 0, lifeVariance = 0;
    float angle = 0, angleVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    float endSize = 0, endSizeVariance = 0;  // endSize -1: keep the start size
    float startSpin = 0, startSpinVariance = 0;
    float endSpin = 0, endSpinVariance = 0;
    Color4F startColor, startColorVariance;
    Color4F endColor, endColorVariance;
    Vec2 sourcePosition, sourcePositionVariance;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;

    // Radius mode: particles circle the emitter from the start to the end radius.
    float startRadius = 0, startRadiusVariance = 0;
    float endRadius = 0, endRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    int blendSource = 770;       // GL_SRC_ALPHA
    int blendDestination = 771;  // GL_ONE_MINUS_SRC_ALPHA

    std::string textureFileName;
    std::vector<unsigned char> textureImage;  // the embedded image file (PNG), if any

    // Particles per second that keep the emitter full: maxParticles / life.
    float emissionRate() const;
    BlendMode blendMode() const;
};

// The most particles one emitter may hold; more is taken for a broken file.
constexpr int kMaxParticlesPerSystem = 10000;

// Reads the settings from a parsed file. On bad settings logs one line naming
// the file and returns false. A broken embedded image is logged and dropped;
// the settings are still used.
bool readParticleConfig(const plist::Value& root, const std::string& name, ParticleConfig& out);

// Base64 text to bytes; false on a character outside the alphabet.
bool decodeBase64(const std::string& text, std::vector<unsigned char>& out);
// Inflates gzip or zlib data, refusing output beyond maxBytes.
bool inflateGzip(const std::vector<unsigned char>& in, std::size_t maxBytes,
                 std::vector<unsigned char>& out);

}  // namespace engine
