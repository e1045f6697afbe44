#include "platform/desktop/Options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/desktop/InputScript.h"

namespace {

// A finite number and nothing after it: strtod also reads "nan" and "inf", which no option
// means.
bool number(const std::string& text, double& out) {
    // On empty text strtod reads nothing and leaves `end` at the terminator, which would pass
    // below as a proper 0.
    if (text.empty()) return false;
    char* end = nullptr;
    // `out` is written even when the text is refused, so callers pass a local variable and copy it
    // after their own checks.
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// A whole number from 1 up to what a long holds.
bool count(const std::string& text, long& out) {
    double n = 0;
    // The upper test is >= because the largest 64-bit long rounds up to 2^63 as a double, a value
    // the cast could not hold. Whole numbers may be written in other forms: "1e3" counts as 1000,
    // while "2.5" is refused.
    if (!number(text, n) || n < 1 || n >= static_cast<double>(std::numeric_limits<long>::max()) ||
        n != std::floor(n))
        return false;
    out = static_cast<long>(n);
    return true;
}

enum class Takes {
    NOTHING,  // a flag: "--headless=no" is refused rather than taken as on
    VALUE,    // the next word, or what follows "="
    ON_OFF,   // on alone, or "=on" / "=off"; never the next word
};

using Reader = bool (*)(const std::string& value, Options& out);

// One option: how the help text gives it and how the parser reads it. It sets
// a flag, takes any text, or is read by a reader that may refuse the value.
struct OptionRow {
    const char* name;
    const char* shortName;  // not in the help text; nullptr for none
    const char* valueName;  // what follows the name in the help text; "" for none
    // Lines after the first are indented under the first.
    const char* help;
    // The reason given when the value is missing or refused; nullptr for flags.
    const char* refusal;
    Takes takes;
    // A row fills just one of these last three, and the parser acts on whichever is not null.
    // Pointers to members let a constant table name fields before there is an Options object.
    bool Options::*flag;
    std::string Options::*text;
    Reader read;
};

constexpr OptionRow flag(const char* name, const char* shortName, bool Options::*field,
                         const char* help) {
    // No refusal text is needed: a value given to a flag gets its message from the parser itself.
    return {name, shortName, "", help, nullptr, Takes::NOTHING, field, nullptr, nullptr};
}
constexpr OptionRow text(const char* name, const char* valueName, std::string Options::*field,
                         const char* help, const char* refusal) {
    // Text is not checked, so even "--store=" with nothing after it is accepted; the refusal is
    // used only when there is no value at all.
    return {name, nullptr, valueName, help, refusal, Takes::VALUE, nullptr, field, nullptr};
}
constexpr OptionRow checked(const char* name, const char* valueName, Takes takes, Reader read,
                            const char* help, const char* refusal) {
    // The same refusal text serves for a missing value and for one the reader turns down.
    return {name, nullptr, valueName, help, refusal, takes, nullptr, nullptr, read};
}

bool readScaleFactor(const std::string& v, Options& o) {
    double d = 0;
    if (!number(v, d) || d <= 0 || d > 1) return false;
    // Checked as the float the game uses: 1e-50 becomes 0 there, and a
    // denormal scales the scene to nothing as well.
    const float f = static_cast<float>(d);
    if (f < std::numeric_limits<float>::min() || f > 1) return false;
    o.scaleFactor = f;
    return true;
}

bool readGate(const std::string& v, Options& o) {
    if (v != "on" && v != "off") return false;
    // Either word fills the optional, so "off" stays distinct from the option not being given,
    // which leaves the stored setting alone.
    o.grownUpGate = v == "on";
    return true;
}

bool readSeed(const std::string& v, Options& o) {
    std::uint32_t seed = 0;
    // Shares the input script's rule, so a seed valid here is also valid on a seed line.
    if (!seedNumber(v, seed)) return false;
    o.seed = seed;
    return true;
}

bool readFrames(const std::string& v, Options& o) {
    return count(v, o.frames);
}

bool readFrameRate(const std::string& v, Options& o) {
    return count(v, o.frameRate) && o.frameRate <= 1000;
}

bool readSeconds(const std::string& v, Options& o) {
    double s = 0;
    // Zero is refused here, while a screenshot may be asked for at 0.
    if (!number(v, s) || s <= 0) return false;
    o.seconds = s;
    return true;
}

bool readScreenshot(const std::string& v, Options& o) {
    // The time follows the last @, so a file name may hold one.
    const size_t at = v.rfind('@');
    double s = 0;
    if (at == std::string::npos || at == 0 || !number(v.substr(at + 1), s) || s < 0) return false;
    // Repeating this option adds another screenshot; repeating any other option that takes a value
    // replaces the earlier value.
    o.screenshots.push_back({v.substr(0, at), s});
    return true;
}

// In the order of the help text.
constexpr OptionRow kOptions[] = {
    text("--assets", " DIR|ZIP", &Options::assets,
         "images, particles and sounds: a folder or a zip content pack\n"
         "(default: the built assets)",
         "--assets needs a folder"),
    text("--store", " FILE", &Options::store,
         "the saved progress (default: the file PINWHEEL_STORE\n"
         "names, else store.db in the user's data folder)",
         "--store needs a file"),
    checked("--scale-factor", " F", Takes::VALUE, readScaleFactor,
            "the share of the screen height the host leaves the game,\n"
            "above 0 and at most 1 (default 1.0): below 1 the scene is\n"
            "squeezed towards the top, with a band below it",
            "--scale-factor needs a number above 0 and at most 1"),
    checked("--grown-up-gate", "[=off]", Takes::ON_OFF, readGate,
            "the host switches the grown-ups' gate (before rating,\n"
            "sharing and the store's pages) on, or off; the game keeps\n"
            "it in its store until switched again",
            "--grown-up-gate takes on or off, e.g. --grown-up-gate=off"),
    text("--language", " xx", &Options::language,
         "the device language, e.g. fr or pt_BR (default: the locale's)",
         "--language needs a code such as fr"),
    checked("--seed", " N", Takes::VALUE, readSeed,
            "a repeatable random source (a replay takes the seed\n"
            "it was recorded with, a headless run 1)",
            "--seed needs a whole number from 0 to 4294967295"),
    flag("--headless", nullptr, &Options::headless,
         "no window: draw offscreen (also used when there is no display)"),
    checked("--frames", " N", Takes::VALUE, readFrames, "stop after N frames",
            "--frames needs a whole number of frames"),
    checked("--frame-rate", " HZ", Takes::VALUE, readFrameRate,
            "the display's frame rate (default 60): a fixed clock's\n"
            "step is 1/HZ s, and each frame's upload budget its share",
            "--frame-rate needs a whole number of frames a second, 1 to 1000"),
    checked("--seconds", " S", Takes::VALUE, readSeconds, "stop after S seconds of game time",
            "--seconds needs a time"),
    checked("--screenshot", " FILE@S", Takes::VALUE, readScreenshot,
            "write a PNG of the frame at S seconds (repeatable)",
            "--screenshot needs FILE@SECONDS, e.g. out.png@2"),
    text("--screenshot-dir", " DIR", &Options::screenshotDir,
         "where relative screenshot names go (and the demo's screenshots)",
         "--screenshot-dir needs a folder"),
    text("--record", " FILE", &Options::record, "write the mouse and back-key input to FILE",
         "--record needs a file"),
    text("--replay", " FILE", &Options::replay, "play the input of FILE (same file, same frames)",
         "--replay needs a file"),
    flag("--demo", nullptr, &Options::demo, "play the built-in demo replay"),
    flag("--draw-only-screenshots", nullptr, &Options::drawOnlyScreenshots,
         "with --headless: draw only the frames screenshots are\n"
         "taken of, step the others (same screenshots, sooner)"),
    text("--frame-times", " FILE", &Options::frameTimes,
         "write each frame's times and texture bytes to FILE", "--frame-times needs a file"),
    flag("--verbose", "-v", &Options::verbose, "copy the log to standard error"),
    flag("--help", "-h", &Options::help, "this text"),
};

// Where the help column starts; a longer name puts its help on the next line.
constexpr size_t kHelpColumn = 25;

std::string usageTable() {
    std::string text;
    const std::string indent(kHelpColumn, ' ');
    for (const OptionRow& row : kOptions) {
        std::string head = std::string("  ") + row.name + row.valueName;
        // At least two spaces must separate name and help. "  --assets DIR|ZIP" has 18 characters
        // and gets 7 spaces of padding; "  --draw-only-screenshots" fills all 25, so its help
        // starts on the next line.
        text += head.size() + 2 <= kHelpColumn ? head + std::string(kHelpColumn - head.size(), ' ')
                                               : head + "\n" + indent;
        for (const char* c = row.help; *c; ++c) {
            text += *c;
            // Indenting after each line break keeps help of several lines in its column.
            if (*c == '\n') text += indent;
        }
        text += '\n';
    }
    return text;
}

// Names must match in full; there are no abbreviations. The result points into the constant table,
// or is null for an unknown name.
const OptionRow* findOption(const std::string& arg) {
    for (const OptionRow& row : kOptions) {
        if (arg == row.name || (row.shortName && arg == row.shortName)) return &row;
    }
    return nullptr;
}

}  // namespace

std::string usageText() {
    return "Usage: pinwheel [options]\n"
           "\n" +
           usageTable() +
           "\n"
           "The log goes to pinwheel.log in the user's data folder (none without one); a game\n"
           "started while another runs writes pinwheel-2.log, and so on.\n"
           "Headless runs and replays step the game on a fixed 1/60 s clock (1/HZ s with\n"
           "--frame-rate). The mouse is the finger; Escape or Backspace is the back key (on\n"
           "the loading and title screens it asks whether to quit: Enter quits, Escape keeps\n"
           "playing).\n"
           "\n"
           "Environment: PINWHEEL_STORE the store file when --store is not given;\n"
           "PINWHEEL_PROBE_URL the page probed for the internet connection.\n";
}

bool parseOptions(int argc, char** argv, Options& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Starts at 1 because argv[0] is the program. `out` is filled along the way, so after a
    // failure it holds the options read before the bad one.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // --name=value is taken as --name value.
        std::string inlineValue;
        bool hasInline = false;
        // Searching back from position 0 tests only for the prefix. Short names are not split, so
        // "-v=1" is looked up whole and is unknown.
        if (arg.rfind("--", 0) == 0) {
            // The first = splits, so a value may contain more of them: "--store=a=b.db" gives
            // "a=b.db".
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
        }
        const OptionRow* row = findOption(arg);
        if (!row) return fail("unknown option " + arg);
        std::string value;
        switch (row->takes) {
            case Takes::NOTHING:
                if (hasInline) return fail(arg + " takes no value");
                break;
            case Takes::VALUE:
                if (hasInline) {
                    value = inlineValue;
                } else if (i + 1 < argc) {
                    // Steps `i` past the value, or the loop would read it again as an option.
                    value = argv[++i];
                } else {
                    return fail(row->refusal);
                }
                break;
            case Takes::ON_OFF:
                // "--grown-up-gate off" therefore means on, and the loose "off" is then refused as
                // an unknown option.
                value = hasInline ? inlineValue : "on";
                break;
        }
        if (row->flag) out.*(row->flag) = true;
        if (row->text) out.*(row->text) = value;
        if (row->read && !row->read(value, out)) return fail(row->refusal);
    }
    // Checked after the loop, so the order in which the options were given does not matter.
    if (out.demo && !out.replay.empty()) return fail("--demo and --replay exclude each other");
    // A window shows every frame; a frame trace times the drawing.
    if (out.drawOnlyScreenshots && !out.headless)
        return fail("--draw-only-screenshots needs --headless");
    if (out.drawOnlyScreenshots && !out.frameTimes.empty())
        return fail("--draw-only-screenshots and --frame-times exclude each other");
    return true;
}
