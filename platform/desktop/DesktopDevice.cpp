/*
 * Works out the language afresh at each query, from the override or else the locale environment,
 * so an override set later takes effect at the next one.
 */
#include "platform/desktop/DesktopDevice.h"

#include <stdlib.h>

#include "platform/runtime/SdlDevice.h"

std::string localeFromEnvironment() {
    // LANGUAGE is a priority list ("fr:en"); its first entry is the one wanted.
    if (const char* list = getenv("LANGUAGE")) {
        std::string all = list;
        size_t start = 0;
        while (start <= all.size()) {
            size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            // Empty entries are skipped: ":fr:en" finds nothing at 0, moves to 1 and returns "fr".
            // A list of nothing but colons falls through to the variables below.
            if (end > start) return all.substr(start, end - start);
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value) return value;
    }
    return "";
}

DesktopDevice::DesktopDevice(std::string languageOverride)
    : override_(std::move(languageOverride)) {}

engine::LanguageType DesktopDevice::currentLanguage() {
    return languageFromLocale(override_.empty() ? localeFromEnvironment() : override_);
}

unsigned DesktopDevice::random() {
    return systemRandom();
}
