/*
 * Turns the system's preferred locale into one of the engine's languages and supplies random
 * numbers. The language is worked out once, in the constructor, and only read back afterwards, so
 * a change of the system's setting during a run goes unnoticed. Random numbers come straight from
 * the system and keep no state here, so no seed can repeat them.
 */
#include "platform/runtime/SdlDevice.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>

using engine::LanguageType;

namespace {

struct CodeLanguage {
    const char* code;
    LanguageType language;
};

// Searched for an exact match on the lowercase code; nb, nn and no all give Norwegian.
const CodeLanguage kLanguages[] = {
    {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},
    {"fr", LanguageType::FRENCH},    {"it", LanguageType::ITALIAN},
    {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},
    {"ko", LanguageType::KOREAN},    {"ja", LanguageType::JAPANESE},
    {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN},
    {"nn", LanguageType::NORWEGIAN}, {"no", LanguageType::NORWEGIAN},
    {"pl", LanguageType::POLISH},    {"tr", LanguageType::TURKISH},
    {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
};

}  // namespace

LanguageType languageFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // Without the cast to unsigned char, a negative char would make tolower undefined.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix") return LanguageType::ENGLISH;
    for (const CodeLanguage& entry : kLanguages)
        if (code == entry.code) return entry.language;
    return LanguageType::OTHER;
}

SdlDevice::SdlDevice() {
    // The user's first choice; SDL asks the system (Android's configuration,
    // the locale environment on Linux).
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null, so an empty list leaves the
        // English default in place.
        if (locales[0].language) language_ = languageFromLocale(locales[0].language);
        // The list and its strings are one allocation, so this single free releases both.
        SDL_free(locales);
    }
}

LanguageType SdlDevice::currentLanguage() {
    return language_;
}

unsigned SdlDevice::random() {
    return systemRandom();
}

unsigned systemRandom() {
#ifdef __EMSCRIPTEN__
    // No arc4random there; getentropy is the browser's crypto source.
    unsigned value = 0;
    getentropy(&value, sizeof value);
    return value;
#else
    return arc4random();
#endif
}
