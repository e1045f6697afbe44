// libFuzzer target: the property-list reader and the particle settings read
// from it (numbers, ranges, base64 and gzip of embedded pictures).
#include <cstddef>
#include <cstdint>

#include "engine/particles/ParticleConfig.h"
#include "engine/particles/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::plist::Document doc = engine::plist::parse(reinterpret_cast<const char*>(data), size);
    engine::ParticleConfig config;
    engine::readParticleConfig(doc.root, "fuzz", config);
    return 0;
}
