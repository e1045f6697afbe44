/*
 * Checks how the desktop device picks the player's language and what range its random numbers
 * cover. Locale names go straight through languageFromLocale first; then a fixture sets the four
 * locale variables and asks a DesktopDevice, which shows their precedence and how an override
 * stands above them. The variables belong to the whole process, so the fixture starts each of its
 * tests with all four unset.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/desktop/DesktopDevice.h"
#include "platform/runtime/SdlDevice.h"
#include "support/ScopedEnv.h"

using engine::LanguageType;

namespace {

struct LocaleCase {
    const char* locale;
    LanguageType language;
};

TEST(DesktopDevice, MapsLocaleNamesToLanguages) {
    // Case does not matter (FR_fr), and a code may end at an underscore, hyphen, dot or at sign.
    // C, POSIX and an empty name count as English, while a language outside the list gives OTHER.
    // The word "english" is also OTHER: its first two letters alone are not enough.
    const LocaleCase cases[] = {
        {"en", LanguageType::ENGLISH},         {"en_GB.UTF-8", LanguageType::ENGLISH},
        {"ar_EG.UTF-8", LanguageType::ARABIC}, {"zh_CN.UTF-8", LanguageType::CHINESE},
        {"zh_TW", LanguageType::CHINESE},      {"fr_CA", LanguageType::FRENCH},
        {"de_DE@euro", LanguageType::GERMAN},  {"ja_JP.eucJP", LanguageType::JAPANESE},
        {"ko", LanguageType::KOREAN},          {"ru_RU.KOI8-R", LanguageType::RUSSIAN},
        {"es_MX", LanguageType::SPANISH},      {"it", LanguageType::ITALIAN},
        {"pt-BR", LanguageType::PORTUGUESE},   {"nl_BE", LanguageType::DUTCH},
        {"hu_HU", LanguageType::HUNGARIAN},    {"nb_NO.UTF-8", LanguageType::NORWEGIAN},
        {"nn_NO", LanguageType::NORWEGIAN},    {"pl_PL", LanguageType::POLISH},
        {"tr_TR", LanguageType::TURKISH},      {"uk_UA", LanguageType::UKRAINIAN},
        {"ro_RO", LanguageType::ROMANIAN},     {"bg_BG", LanguageType::BULGARIAN},
        {"FR_fr", LanguageType::FRENCH},       {"C", LanguageType::ENGLISH},
        {"C.UTF-8", LanguageType::ENGLISH},    {"POSIX", LanguageType::ENGLISH},
        {"", LanguageType::ENGLISH},           {"sv_SE.UTF-8", LanguageType::OTHER},
        {"fi", LanguageType::OTHER},           {"english", LanguageType::OTHER},
    };
    for (const LocaleCase& c : cases) {
        EXPECT_EQ(languageFromLocale(c.locale), c.language) << '"' << c.locale << '"';
    }
}

// Unsets the four locale variables for one test and puts them back afterwards.
class LocaleEnvironment : public ::testing::Test {
  protected:
    // nullptr leaves the variable unset.
    void set(const char* language, const char* all, const char* messages, const char* lang) {
        const char* values[4] = {language, all, messages, lang};
        // Values and variables pair up by index, so both arrays must keep the same order.
        for (int i = 0; i < 4; ++i) variables_[i].set(values[i]);
    }

  private:
    ScopedEnv variables_[4] = {
        {"LANGUAGE", nullptr}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", nullptr}};
};

TEST_F(LocaleEnvironment, TheFirstSetVariableDecidesInItsOrder) {
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        LanguageType expected;
    };
    // LANGUAGE is a colon-separated list whose first entry that is not empty counts: ":fr:en"
    // gives French. An empty variable is passed over like an unset one. The last row shows that a
    // set but unsupported language ends the search: "sv" gives OTHER although LANG says French.
    const Case cases[] = {
        {"de:fr", "ja_JP", "ko_KR", "ru_RU", LanguageType::GERMAN},
        {":fr:en", nullptr, nullptr, nullptr, LanguageType::FRENCH},
        {"", "ja_JP.UTF-8", "ko_KR", "ru_RU", LanguageType::JAPANESE},
        {nullptr, "", "ko_KR.UTF-8", "ru_RU", LanguageType::KOREAN},
        {nullptr, nullptr, "", "ru_RU.UTF-8", LanguageType::RUSSIAN},
        {nullptr, nullptr, nullptr, "C", LanguageType::ENGLISH},
        {nullptr, nullptr, nullptr, nullptr, LanguageType::ENGLISH},
        {"sv", nullptr, nullptr, "fr_FR", LanguageType::OTHER},
    };
    for (const Case& c : cases) {
        set(c.language, c.all, c.messages, c.lang);
        // Made after the variables are set, and anew for each row, so no answer carries over from
        // the row before.
        DesktopDevice device;
        EXPECT_EQ(device.currentLanguage(), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "(unset)")
            << " LC_ALL=" << (c.all ? c.all : "(unset)")
            << " LC_MESSAGES=" << (c.messages ? c.messages : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

TEST_F(LocaleEnvironment, AnOverrideBeatsTheEnvironment) {
    set("de", "de_DE", nullptr, "de_DE");
    DesktopDevice device("pt");
    EXPECT_EQ(device.currentLanguage(), LanguageType::PORTUGUESE);
    device.setLanguageOverride("zh_CN");
    EXPECT_EQ(device.currentLanguage(), LanguageType::CHINESE);
    // An empty override hands the choice back to the environment, where LANGUAGE=de decides.
    device.setLanguageOverride("");
    EXPECT_EQ(device.currentLanguage(), LanguageType::GERMAN);
}

TEST(DesktopDevice, RandomNumbersVaryAndCoverTheHighBits) {
    DesktopDevice device;
    std::set<unsigned> seen;
    unsigned anyHigh = 0;
    for (int i = 0; i < 64; ++i) {
        unsigned r = device.random();
        seen.insert(r);
        // Gathers every bit seen in any draw, so the top bit is set if at least one number had it.
        anyHigh |= r;
    }
    // Up to three repeats among the 64 draws still pass, since random numbers may coincide.
    EXPECT_GT(seen.size(), 60u);
    EXPECT_NE(anyHigh & 0x80000000u, 0u) << "values span the whole unsigned range";
}

}  // namespace
