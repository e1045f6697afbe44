#pragma once

#include "engine/core/Services.h"

// The device of tests: it reports the language it is told and hands out the
// number it is told as its random draw.
class FakeDevice : public engine::Device {
  public:
    engine::LanguageType currentLanguage() override { return language_; }
    unsigned random() override { return random_; }

    void setLanguage(engine::LanguageType language) { language_ = language; }
    void setRandom(unsigned value) { random_ = value; }

  private:
    engine::LanguageType language_ = engine::LanguageType::ENGLISH;
    unsigned random_ = 0;
};
