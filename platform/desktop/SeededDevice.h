#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "platform/desktop/DesktopDevice.h"

// The desktop device with a repeatable random source: the same seed gives the
// same draws on every machine (the standard fixes mt19937's sequence), so a
// replay or a screenshot run picks what the recorded run picked.
class SeededDevice : public DesktopDevice {
  public:
    SeededDevice(std::string languageOverride, std::uint32_t seed)
        : DesktopDevice(std::move(languageOverride)), draws_(seed) {}
    unsigned random() override { return static_cast<unsigned>(draws_()); }

  private:
    std::mt19937 draws_;
};
