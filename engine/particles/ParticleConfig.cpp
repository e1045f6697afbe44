/*
 * Turns a parsed property list into a ParticleConfig and unpacks the picture embedded in it.
 * readParticleConfig() pulls typed values from the root dictionary through a Settings reader,
 * which notes the first complaint and reads on, so one check after the last key decides whether
 * the settings are used. The picture travels as text: decodeBase64() gives the packed bytes and
 * inflateGzip() the image file. The result is built in a local and moved out at the end, so a
 * refused file leaves the caller's object as it was.
 */
#include "engine/particles/ParticleConfig.h"

#include <zlib.h>

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

float ParticleConfig::emissionRate() const {
    // 300 particles living 1.5 s give 200 per second; a life of zero or less gives 0 instead of a
    // division by zero.
    return life > 0 ? static_cast<float>(maxParticles) / life : 0.0f;
}

BlendMode ParticleConfig::blendMode() const {
    // The pair 770/1 or 1/1 is additive and 1/771 premultiplied. Any other pair, the default
    // 770/771 among them, falls through to NORMAL without a complaint.
    constexpr int kOne = 1, kSrcAlpha = 770, kOneMinusSrcAlpha = 771;
    if (blendDestination == kOne && (blendSource == kSrcAlpha || blendSource == kOne))
        return BlendMode::ADDITIVE;
    if (blendSource == kOne && blendDestination == kOneMinusSrcAlpha)
        return BlendMode::PREMULTIPLIED;
    return BlendMode::NORMAL;
}

bool decodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    // Each character adds six bits at the low end and `bits` counts those not yet written. For
    // "TW", 19 and 22 make 1238 with 12 bits; shifted right by 4 that is 77, "M", and 4 bits wait.
    // Old bits running off the top do no harm, as only the low ones are read.
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=') {
            // Only whitespace and more '=' may follow; the number of '=' is not checked.
            padding = true;
            continue;
        } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        else
            return false;
        if (padding) return false;  // data after the padding
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    // Fewer than eight bits left over are dropped: "TQ==" carries 12 bits and gives one byte.
    return true;
}

bool inflateGzip(const std::vector<unsigned char>& in, std::size_t maxBytes,
                 std::vector<unsigned char>& out) {
    out.clear();
    if (in.empty()) return false;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // 32: gzip or zlib header
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    unsigned char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        // Tested after each chunk, so `out` passes the limit by at most one chunk before the data
        // is refused. The code set here only has to differ from Z_STREAM_END.
        if (out.size() > maxBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Room left in the chunk shows that inflate() had nothing more to give. A full chunk may
        // still have output waiting, so that case goes round again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // input ended before the stream did
        }
    }
    inflateEnd(&zs);
    // All or nothing: the caller never gets the first part of a broken stream.
    if (rc != Z_STREAM_END) out.clear();
    return rc == Z_STREAM_END;
}

namespace {

// Beyond this a setting is taken for garbage (and would not fit a float).
constexpr double kLargest = 1e9;

class Settings {
  public:
    explicit Settings(const plist::Value& dict) : dict_(dict) {}

    // A number, 0 when the key is absent.
    float number(const char* key) {
        const plist::Value* v = dict_.find(key);
        if (!v) return 0.0f;
        if (!v->isNumber()) {
            fail(key, "should be a number");
            return 0.0f;
        }
        double d = v->number();
        if (std::fabs(d) > kLargest) {
            fail(key, "is out of range");
            return 0.0f;
        }
        return static_cast<float>(d);
    }

    int whole(const char* key, int lowest, int highest, int fallback) {
        const plist::Value* v = dict_.find(key);
        if (!v) return fallback;
        if (!v->isNumber()) {
            fail(key, "should be a number");
            return fallback;
        }
        // Rounded before the range test, so 0.6 counts as 1. The test is made on the double
        // because converting one that does not fit an int is undefined.
        double d = std::round(v->number());
        if (d < lowest || d > highest) {
            fail(key, "is out of range");
            return fallback;
        }
        return static_cast<int>(d);
    }

    std::string text(const char* key) {
        const plist::Value* v = dict_.find(key);
        if (!v) return {};
        if (!v->isString()) {
            fail(key, "should be a string");
            return {};
        }
        return v->string();
    }

    Color4F color(const char* prefix) {
        // "startColor" reads startColorRed, startColorGreen, startColorBlue and startColorAlpha;
        // an absent channel is 0.
        std::string p(prefix);
        return {number((p + "Red").c_str()), number((p + "Green").c_str()),
                number((p + "Blue").c_str()), number((p + "Alpha").c_str())};
    }

    Vec2 pair(const char* prefix) {
        std::string p(prefix);
        return {number((p + "x").c_str()), number((p + "y").c_str())};
    }

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    void fail(const char* key, const char* why) {
        if (error_.empty()) error_ = std::string("key \"") + key + "\" " + why;
    }

    const plist::Value& dict_;
    std::string error_;
};

}  // namespace

bool readParticleConfig(const plist::Value& root, const std::string& name, ParticleConfig& out) {
    if (!root.isDict()) {
        log("particles \"%s\": %s", name.c_str(),
            root.isNone() ? "no settings could be read" : "the settings are not a dictionary");
        return false;
    }
    Settings s(root);
    ParticleConfig c;
    c.maxParticles = s.whole("maxParticles", 0, kMaxParticlesPerSystem, 0);
    // The range 0 to 1 matches the two enumerators, so the cast cannot make an unnamed mode.
    c.mode = static_cast<EmitterMode>(s.whole("emitterType", 0, 1, 0));
    c.duration = s.number("duration");
    // number() gives 0 for an absent key, so absence is looked up separately. A 0 written in the
    // file stays 0.
    if (!root.find("duration")) c.duration = -1;
    c.life = s.number("particleLifespan");
    c.lifeVariance = s.number("particleLifespanVariance");
    c.angle = s.number("angle");
    c.angleVariance = s.number("angleVariance");
    c.startSize = s.number("startParticleSize");
    c.startSizeVariance = s.number("startParticleSizeVariance");
    c.endSize = s.number("finishParticleSize");
    c.endSizeVariance = s.number("finishParticleSizeVariance");
    c.startSpin = s.number("rotationStart");
    c.startSpinVariance = s.number("rotationStartVariance");
    c.endSpin = s.number("rotationEnd");
    c.endSpinVariance = s.number("rotationEndVariance");
    c.startColor = s.color("startColor");
    c.startColorVariance = s.color("startColorVariance");
    c.endColor = s.color("finishColor");
    c.endColorVariance = s.color("finishColorVariance");
    c.sourcePosition = s.pair("sourcePosition");
    c.sourcePositionVariance = s.pair("sourcePositionVariance");

    c.gravity = s.pair("gravity");
    c.speed = s.number("speed");
    c.speedVariance = s.number("speedVariance");
    c.radialAccel = s.number("radialAcceleration");
    c.radialAccelVariance = s.number("radialAccelVariance");
    c.tangentialAccel = s.number("tangentialAcceleration");
    c.tangentialAccelVariance = s.number("tangentialAccelVariance");

    // The start radius comes from the max keys and the end radius from the min keys.
    c.startRadius = s.number("maxRadius");
    c.startRadiusVariance = s.number("maxRadiusVariance");
    c.endRadius = s.number("minRadius");
    c.endRadiusVariance = s.number("minRadiusVariance");
    c.rotatePerSecond = s.number("rotatePerSecond");
    c.rotatePerSecondVariance = s.number("rotatePerSecondVariance");

    c.blendSource = s.whole("blendFuncSource", 0, 0xFFFF, 770);
    c.blendDestination = s.whole("blendFuncDestination", 0, 0xFFFF, 771);
    c.textureFileName = s.text("textureFileName");
    std::string data = s.text("textureImageData");

    if (!s.ok()) {
        log("particles \"%s\": %s", name.c_str(), s.error().c_str());
        return false;
    }

    if (!data.empty()) {
        // A bad picture costs the picture only: the particles still fly.
        constexpr std::size_t kMaxImageBytes = 8u << 20;
        // Either failure leaves c.textureImage empty, since inflateGzip() clears its output when
        // it fails.
        std::vector<unsigned char> packed;
        if (!decodeBase64(data, packed)) {
            log("particles \"%s\": textureImageData is not base64; no embedded picture",
                name.c_str());
        } else if (!inflateGzip(packed, kMaxImageBytes, c.textureImage)) {
            log("particles \"%s\": textureImageData does not unpack; no embedded picture",
                name.c_str());
        }
    }
    out = std::move(c);
    return true;
}

}  // namespace engine
