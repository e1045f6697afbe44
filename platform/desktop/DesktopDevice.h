#pragma once

#include <string>

#include "engine/core/Services.h"

// The desktop's device: its language from an override (the --language
// option) or the locale environment, and arc4random for chance.
class DesktopDevice : public engine::Device {
  public:
    explicit DesktopDevice(std::string languageOverride = "");
    void setLanguageOverride(std::string code) { override_ = std::move(code); }

    engine::LanguageType currentLanguage() override;
    unsigned random() override;

  private:
    std::string override_;
};

// The first set of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG.
std::string localeFromEnvironment();
