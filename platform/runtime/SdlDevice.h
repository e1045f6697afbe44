#pragma once

#include <string>

#include "engine/core/Services.h"

// "fr", "fr_FR.UTF-8", "pt-BR", "de@euro" -> the language; "C", "POSIX" and ""
// read as English, codes we do not know as OTHER.
engine::LanguageType languageFromLocale(const std::string& locale);

// The system's source of chance (arc4random, or the browser's crypto).
unsigned systemRandom();

// The device as SDL knows it: the user's preferred language (English when the
// system tells none), and arc4random for chance.
class SdlDevice : public engine::Device {
  public:
    SdlDevice();
    engine::LanguageType currentLanguage() override;
    unsigned random() override;

  private:
    engine::LanguageType language_ = engine::LanguageType::ENGLISH;
};
