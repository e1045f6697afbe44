#pragma once

#include <string>

#include "engine/core/Services.h"

namespace engine {

// The desktop's device: its language from an override (the --language
// option) or the locale environment, and arc4random for chance.
class DesktopDevice : public Device {
  public:
    explicit DesktopDevice(std::string languageOverride = "");
    void setLanguageOverride(std::string code) { override_ = std::move(code); }

    LanguageType currentLanguage() override;
    unsigned random() override;

  private:
    std::string override_;
};

// "fr", "fr_FR.UTF-8", "pt-BR", "de@euro" -> the language; "C", "POSIX" and ""
// read as English, codes we do not know as OTHER.
LanguageType languageFromLocale(const std::string& locale);

// The first set of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG.
std::string localeFromEnvironment();

}  // namespace engine
