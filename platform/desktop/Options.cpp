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
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// A whole number from 1 up to what a long holds.
bool count(const std::string& text, long& out) {
    double n = 0;
    if (!number(text, n) || n < 1 || n >= static_cast<double>(std::numeric_limits<long>::max()) ||
        n != std::floor(n))
        return false;
    out = static_cast<long>(n);
    return true;
}

}  // namespace

const char* usageText() {
    return "Usage: pinwheel [options]\n"
           "\n"
           "  --assets DIR|ZIP       images, particles and sounds: a folder or a zip content pack\n"
           "                         (default: the built assets)\n"
           "  --store FILE           the saved progress (default: the file PINWHEEL_STORE\n"
           "                         names, else store.db in the user's data folder)\n"
           "  --scale-factor F       the share of the screen height the host leaves the game,\n"
           "                         above 0 and at most 1 (default 1.0): below 1 the scene is\n"
           "                         squeezed towards the top, with a band below it\n"
           "  --grown-up-gate[=off]  the host switches the grown-ups' gate (before rating,\n"
           "                         sharing and the store's pages) on, or off; the game keeps\n"
           "                         it in its store until switched again\n"
           "  --language xx          the device language, e.g. fr or pt_BR (default: the "
           "locale's)\n"
           "  --seed N               a repeatable random source (a replay takes the seed\n"
           "                         it was recorded with, a headless run 1)\n"
           "  --headless             no window: draw offscreen (also used when there is no "
           "display)\n"
           "  --frames N             stop after N frames\n"
           "  --seconds S            stop after S seconds of game time\n"
           "  --screenshot FILE@S    write a PNG of the frame at S seconds (repeatable)\n"
           "  --screenshot-dir DIR   where relative screenshot names go (and the demo's "
           "screenshots)\n"
           "  --record FILE          write the mouse and back-key input to FILE\n"
           "  --replay FILE          play the input of FILE (same file, same frames)\n"
           "  --demo                 play the built-in demo replay\n"
           "  --draw-only-screenshots\n"
           "                         with --headless: draw only the frames screenshots are\n"
           "                         taken of, step the others (same screenshots, sooner)\n"
           "  --frame-times FILE     write each frame's times and texture bytes to FILE\n"
           "  --verbose              copy the log to standard error\n"
           "  --help                 this text\n"
           "\n"
           "The log always goes to pinwheel.log in the user's data folder. Headless runs and\n"
           "replays step the game on a fixed 1/60 s clock. The mouse is the finger; Escape or\n"
           "Backspace is the back key (on the loading and title screens it asks whether to\n"
           "quit: Enter quits, Escape keeps playing).\n"
           "\n"
           "Environment: PINWHEEL_STORE the store file when --store is not given;\n"
           "PINWHEEL_PROBE_URL the page probed for the internet connection.\n";
}

bool parseOptions(int argc, char** argv, Options& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // --name=value is taken as --name value.
        std::string inlineValue;
        bool hasInline = false;
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
        }
        auto value = [&](std::string& into) {
            if (hasInline) {
                into = inlineValue;
                return true;
            }
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        // "--headless=no" must not turn headless on.
        const bool flag = arg == "--help" || arg == "--headless" || arg == "--demo" ||
                          arg == "--verbose" || arg == "--draw-only-screenshots";
        if (flag && hasInline) return fail(arg + " takes no value");
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--demo") {
            out.demo = true;
        } else if (arg == "--draw-only-screenshots") {
            out.drawOnlyScreenshots = true;
        } else if (arg == "--verbose" || arg == "-v") {
            out.verbose = true;
        } else if (arg == "--assets") {
            if (!value(out.assets)) return fail("--assets needs a folder");
        } else if (arg == "--store") {
            if (!value(out.store)) return fail("--store needs a file");
        } else if (arg == "--grown-up-gate") {
            if (!hasInline || inlineValue == "on") {
                out.grownUpGate = true;
            } else if (inlineValue == "off") {
                out.grownUpGate = false;
            } else {
                return fail("--grown-up-gate takes on or off, e.g. --grown-up-gate=off");
            }
        } else if (arg == "--language") {
            if (!value(out.language)) return fail("--language needs a code such as fr");
        } else if (arg == "--seed") {
            std::uint32_t seed = 0;
            if (!value(v) || !seedNumber(v, seed))
                return fail("--seed needs a whole number from 0 to 4294967295");
            out.seed = seed;
        } else if (arg == "--scale-factor") {
            double f = 0;
            if (!value(v) || !number(v, f) || f <= 0 || f > 1)
                return fail("--scale-factor needs a number above 0 and at most 1");
            out.scaleFactor = static_cast<float>(f);
        } else if (arg == "--frames") {
            if (!value(v) || !count(v, out.frames))
                return fail("--frames needs a whole number of frames");
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v) || !number(v, s) || s <= 0) return fail("--seconds needs a time");
            out.seconds = s;
        } else if (arg == "--screenshot") {
            size_t at = std::string::npos;
            double s = 0;
            if (!value(v) || (at = v.rfind('@')) == std::string::npos || at == 0 ||
                !number(v.substr(at + 1), s) || s < 0)
                return fail("--screenshot needs FILE@SECONDS, e.g. out.png@2");
            out.screenshots.push_back({v.substr(0, at), s});
        } else if (arg == "--screenshot-dir") {
            if (!value(out.screenshotDir)) return fail("--screenshot-dir needs a folder");
        } else if (arg == "--record") {
            if (!value(out.record)) return fail("--record needs a file");
        } else if (arg == "--frame-times") {
            if (!value(out.frameTimes)) return fail("--frame-times needs a file");
        } else if (arg == "--replay") {
            if (!value(out.replay)) return fail("--replay needs a file");
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (out.demo && !out.replay.empty()) return fail("--demo and --replay exclude each other");
    // A window shows every frame; a frame trace times the drawing.
    if (out.drawOnlyScreenshots && !out.headless)
        return fail("--draw-only-screenshots needs --headless");
    if (out.drawOnlyScreenshots && !out.frameTimes.empty())
        return fail("--draw-only-screenshots and --frame-times exclude each other");
    return true;
}
