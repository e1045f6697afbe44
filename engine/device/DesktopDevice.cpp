/*
 * Works out the user's language on a desktop and supplies random numbers. A locale string, taken
 * from the override or else from the environment, is cut down to its language code and looked up
 * in a table. Nothing is cached, so each query reads the current override or environment.
 */
#include "engine/device/DesktopDevice.h"

#include <stdlib.h>

#include <cctype>

namespace engine {
namespace {

struct CodeLanguage {
    const char* code;
    LanguageType language;
};

// Codes must be lower case, because the lookup compares them with a lowered code. Several codes
// may map to one language, as the Norwegian ones do.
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
        // Stops at the territory, encoding or modifier, so "pt-BR" and "pt_BR.UTF-8" both leave
        // "pt".
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // tolower() is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix") return LanguageType::ENGLISH;
    for (const CodeLanguage& entry : kLanguages)
        if (code == entry.code) return entry.language;
    return LanguageType::OTHER;
}

std::string localeFromEnvironment() {
    // LANGUAGE is a priority list ("fr:en"); its first entry is the one wanted.
    if (const char* list = getenv("LANGUAGE")) {
        std::string all = list;
        size_t start = 0;
        while (start <= all.size()) {
            size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            // Empty entries are skipped, so ":fr" gives "fr". A list of nothing but colons falls
            // through to the variables below.
            if (end > start) return all.substr(start, end - start);
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (value && *value) return value;
    }
    return "";
}

DesktopDevice::DesktopDevice(std::string languageOverride)
    : override_(std::move(languageOverride)) {}

LanguageType DesktopDevice::currentLanguage() {
    return languageFromLocale(override_.empty() ? localeFromEnvironment() : override_);
}

unsigned DesktopDevice::random() {
    // arc4random() seeds itself, so no setup call is needed.
    return arc4random();
}

}  // namespace engine
