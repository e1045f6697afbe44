#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/image/ImageSource.h"
#include "engine/particles/ParticleConfig.h"

namespace engine {

// One live particle: a square of `size` points centred on `position` (in the
// system's own coordinates), turned by `rotation` degrees clockwise, tinted by
// `color` (0 to 1, times the node's opacity).
struct Particle {
    Vec2 position;
    float size = 0;
    float rotation = 0;
    Color4F color;

    // How it moves and changes, per second.
    Vec2 offset;  // from where it was born
    Vec2 origin;  // world point of the emitter at its birth (free systems)
    Color4F deltaColor;
    float deltaSize = 0;
    float deltaRotation = 0;
    float timeToLive = 0;
    // Gravity mode: velocity and accelerations. Radius mode: angle (radians),
    // turn per second (radians), radius and its change per second.
    Vec2 velocity;
    float radialAccel = 0;
    float tangentialAccel = 0;
    float angle = 0;
    float turnPerSecond = 0;
    float radius = 0;
    float deltaRadius = 0;
};

// A particle as the renderer draws it: a square centred on `centre` (system
// coordinates) whose +x half-axis is `half` and +y half-axis is `half` turned
// a quarter anticlockwise, tinted by `r, g, b` and `alpha` (0 to 1, before the
// node's opacity). Worked out at the end of each update, while the particles
// are in the cache; drawing then reads one compact array.
struct ParticleQuad {
    Vec2 centre;
    Vec2 half;
    float alpha = 1;
    uint8_t r = 255, g = 255, b = 255;
};

// A particle emitter as a node of the scene graph. It emits while it is on
// stage, from its own position; its per-frame update runs on the node's own
// timer, so stopping the node's actions does not stop it.
class ParticleSystem : public Node {
  public:
    // FREE: particles stay where they were born when the emitter moves (a
    // trail). RELATIVE: they move along with the emitter.
    enum class PositionType { FREE, RELATIVE };

    // From a particle-designer file found on the search path (settings are
    // read once per file and shared). A missing or malformed file logs one
    // line and gives an empty system that never emits; never null.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config,
                                            const std::string& name = "config");

    // Forgets the settings read so far (tests that rewrite a file).
    static void clearCache();

    void stopSystem();   // no new particles; the live ones finish their lives
    void resetSystem();  // clears the particles and starts emitting afresh
    bool isActive() const { return active_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    bool isFull() const { return particleCount() >= config_->config.maxParticles; }
    float getElapsed() const { return elapsed_; }

    // A system that has stopped and has no particles left removes itself.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    // The random source is the system's own, so the same seed gives the same
    // particles (tests, screenshots). The default seed comes from the name.
    void setSeed(std::uint32_t seed) { random_ = seed ? seed : 1u; }

    const std::vector<Particle>& particles() const { return particles_; }
    // For the renderer: the particles of visible size, as of the last update.
    const std::vector<ParticleQuad>& quads() const { return quads_; }
    // The picture of each particle, or null (then draw plain squares). A
    // picture embedded in the file is decoded by the image service under a
    // name of its own ("file.plist#picture.png"), once.
    const Texture* texture() const { return texture_.get(); }
    const TextureRef& textureRef() const { return texture_; }
    const std::vector<unsigned char>& embeddedImage() const { return config_->config.textureImage; }
    BlendMode blendMode() const { return config_->config.blendMode(); }

    const ParticleConfig& config() const { return config_->config; }
    const std::string& getFileName() const { return config_->name; }

    void onEnter() override;
    void update(float dt) override;

    // Settings read once per file, with the picture they carry.
    struct Loaded {
        std::string name;
        ParticleConfig config;
        std::string embeddedName;  // when config.textureImage holds a picture
        bool valid = false;
    };

  protected:
    template <class T, class... Args>
    friend T* make(Args&&... args);
    explicit ParticleSystem(std::shared_ptr<const Loaded> loaded);

  private:
    float random11();
    void emitOne(Vec2 worldOrigin);
    void age(float dt);
    void placeForDrawing();

    std::shared_ptr<const Loaded> config_;
    std::vector<Particle> particles_;
    std::vector<ParticleQuad> quads_;
    bool active_ = false;
    bool autoRemove_ = false;
    bool removed_ = false;
    PositionType positionType_ = PositionType::FREE;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::uint32_t random_ = 1;
    TextureRef texture_;
};

}  // namespace engine
