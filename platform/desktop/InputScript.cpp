/*
 * Reads timed input events from text, writes one event back as text, hands an event to the running
 * game, and builds the text of a demo. The parser and the formatter share one table of event
 * words, so both speak the same language, and the demo is written in the form the parser reads.
 * Parsed events come out ordered by the frame they fall on, not by their exact seconds. Delivery
 * looks at no clock: the caller has to call it on the frame that frameOfTime gives.
 */
#include "platform/desktop/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/GameApp.h"
#include "app/SceneKit.h"
#include "bridge/NativeMethods.h"
#include "engine/core/Director.h"
#include "screens/Dress_up.h"

namespace {

// One row of the event vocabulary; `point` says that an x and a y follow the word.
struct Name {
    InputEvent::Kind kind;
    const char* word;
    bool point;
};
// A kind without a row here cannot be parsed, and formatInputEvent would write it as "?", which
// the parser refuses.
const Name kNames[] = {
    {InputEvent::Kind::DOWN, "down", true},
    {InputEvent::Kind::MOVE, "move", true},
    {InputEvent::Kind::UP, "up", true},
    {InputEvent::Kind::CANCEL, "cancel", true},
    {InputEvent::Kind::BACK, "back", false},
    {InputEvent::Kind::KEY_DOWN, "keydown", false},
    {InputEvent::Kind::KEY_UP, "keyup", false},
    {InputEvent::Kind::SHOT, "shot", false},
    {InputEvent::Kind::SEED, "seed", false},
    {InputEvent::Kind::BACKGROUND, "background", false},
    {InputEvent::Kind::FOREGROUND, "foreground", false},
    {InputEvent::Kind::SCALE, "scale", false},
    {InputEvent::Kind::REWARD, "reward", false},
};

// The latest time whose frame a long can count; a later one would wrap round to the first frame.
constexpr double kLatestTime = static_cast<double>(std::numeric_limits<long>::max()) / 60.0;

}  // namespace

// Only digits are let through, because strtoull alone would also take leading spaces and a sign.
// Ten characters give at most 9999999999, which fits the 64-bit number, so the range check below
// sees the true value: 4294967295 passes, 4294967296 does not. On failure `out` keeps its old
// value.
bool seedNumber(const std::string& text, std::uint32_t& out) {
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long long n = std::strtoull(text.c_str(), nullptr, 10);
    if (n > 0xffffffffULL) return false;
    out = static_cast<std::uint32_t>(n);
    return true;
}

// An empty result means that no seed was named, which is different from a seed of 0.
std::optional<std::uint32_t> seedOf(const std::vector<InputEvent>& script) {
    for (const InputEvent& e : script)
        if (e.kind == InputEvent::Kind::SEED) return e.seed;
    return std::nullopt;
}

// Rounds to the nearest frame rather than down, so times written with few decimals still hit their
// frame: 2.017 s is 121.02 frames and gives 121.
long frameOfTime(double seconds, double framesPerSecond) {
    return std::lround(seconds * framesPerSecond);
}

// `out` is emptied first. On a bad line it keeps the events read before that line, still in file
// order, so use it only when this returns true.
bool parseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string* error) {
    out.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Returns false so that a caller can report and leave in one statement. The number counts from
    // 1 and includes blank and comment lines, so it matches what a text editor shows.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // A comment may start anywhere in a line, so a screenshot's file name cannot contain '#'.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        InputEvent event;
        char* end = nullptr;
        event.seconds = std::strtod(first.c_str(), &end);
        // `*end` is not zero when something follows the number, so "2s" is refused as a whole
        // instead of being read as 2.
        if (!end || *end || !std::isfinite(event.seconds) || event.seconds < 0 ||
            event.seconds >= kLatestTime)
            return fail("expected a time in seconds, got \"" + first + "\"");
        std::string word;
        if (!(words >> word)) return fail("no event after the time");
        const Name* name = nullptr;
        for (const Name& n : kNames) {
            if (word == n.word) name = &n;
        }
        if (!name) return fail("unknown event \"" + word + "\"");
        event.kind = name->kind;
        if (name->point) {
            float x = 0, y = 0;
            if (!(words >> x >> y)) return fail(word + " needs x and y");
            event.at = engine::Vec2(x, y);
        } else if (event.kind == InputEvent::Kind::KEY_DOWN ||
                   event.kind == InputEvent::Kind::KEY_UP) {
            std::string key;
            if (!(words >> key) || key != "back") return fail(word + " knows only the back key");
        } else if (event.kind == InputEvent::Kind::SHOT) {
            if (!(words >> event.file)) return fail("shot needs a file name");
        } else if (event.kind == InputEvent::Kind::SEED) {
            // The random source is made at launch: a later seed could not act.
            std::string n;
            if (!(words >> n) || !seedNumber(n, event.seed))
                return fail("seed needs a whole number from 0 to 4294967295");
            if (event.seconds != 0) return fail("seed belongs at time 0");
            // This event is not in `out` yet, so any seed found there came from an earlier line.
            if (seedOf(out)) return fail("a second seed");
        } else if (event.kind == InputEvent::Kind::SCALE) {
            std::string n;
            char* rest = nullptr;
            if (words >> n) event.factor = std::strtof(n.c_str(), &rest);
            // `rest` stays null when the word is missing. The lower limit is the smallest normal
            // float, so zero, negative and denormal factors are all refused, while exactly 1 is
            // allowed.
            if (n.empty() || !rest || *rest || !std::isfinite(event.factor) ||
                event.factor < std::numeric_limits<float>::min() || event.factor > 1.0f)
                return fail("scale needs a factor above 0 and at most 1");
        }
        // A leftover word fails the line, so a file name with a space in it is an error and not
        // silently cut.
        std::string extra;
        if (words >> extra) return fail("unexpected \"" + extra + "\"");
        out.push_back(event);
    }
    // Events keep their order within a frame; the file may list frames out of order.
    std::stable_sort(out.begin(), out.end(), [](const InputEvent& a, const InputEvent& b) {
        // Compares frames, not seconds: an "up" at 2.004 listed before a "down" at 2.001 stays
        // first, since both fall on frame 120.
        return frameOfTime(a.seconds) < frameOfTime(b.seconds);
    });
    return true;
}

bool loadInputScript(const std::string& path, std::vector<InputEvent>& out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!parseInputScript(text.str(), out, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

// Gives one line without a line break. Four decimals are off by at most 0.00005 s, or 0.003 of a
// frame, so a time on a frame's start reads back to the same frame.
std::string formatInputEvent(const InputEvent& event) {
    const char* word = "?";
    bool point = false;
    for (const Name& n : kNames) {
        if (n.kind == event.kind) {
            word = n.word;
            point = n.point;
        }
    }
    char buffer[256];
    if (point) {
        std::snprintf(buffer, sizeof buffer, "%.4f %s %.2f %.2f", event.seconds, word, event.at.x,
                      event.at.y);
    } else if (event.kind == InputEvent::Kind::KEY_DOWN || event.kind == InputEvent::Kind::KEY_UP) {
        std::snprintf(buffer, sizeof buffer, "%.4f %s back", event.seconds, word);
    } else if (event.kind == InputEvent::Kind::SHOT) {
        std::snprintf(buffer, sizeof buffer, "%.4f %s %s", event.seconds, word, event.file.c_str());
    } else if (event.kind == InputEvent::Kind::SEED) {
        std::snprintf(buffer, sizeof buffer, "%.4f %s %u", event.seconds, word,
                      static_cast<unsigned>(event.seed));
    } else if (event.kind == InputEvent::Kind::SCALE) {
        // Nine digits read back as the same float.
        std::snprintf(buffer, sizeof buffer, "%.4f %s %.9g", event.seconds, word,
                      static_cast<double>(event.factor));
    } else {
        std::snprintf(buffer, sizeof buffer, "%.4f %s", event.seconds, word);
    }
    return buffer;
}

void deliverInputEvent(const InputEvent& e, GameApp& app,
                       const std::function<void(float)>& answerScale) {
    using engine::TouchPhase;
    engine::Director* director = engine::Director::getInstance();
    switch (e.kind) {
        case InputEvent::Kind::DOWN:
            director->queueTouchAt(TouchPhase::BEGAN, 0, e.at);
            break;
        case InputEvent::Kind::MOVE:
            director->queueTouchAt(TouchPhase::MOVED, 0, e.at);
            break;
        case InputEvent::Kind::UP:
            director->queueTouchAt(TouchPhase::ENDED, 0, e.at);
            break;
        case InputEvent::Kind::CANCEL:
            director->queueTouchAt(TouchPhase::CANCELLED, 0, e.at);
            break;
        // One scripted event becomes a press and its release, queued in that order within the same
        // call.
        case InputEvent::Kind::BACK:
            director->queueKey(engine::KeyCode::KEY_BACK, true);
            director->queueKey(engine::KeyCode::KEY_BACK, false);
            break;
        case InputEvent::Kind::KEY_DOWN:
        case InputEvent::Kind::KEY_UP:
            director->queueKey(engine::KeyCode::KEY_BACK, e.kind == InputEvent::Kind::KEY_DOWN);
            break;
        case InputEvent::Kind::BACKGROUND:
            app.applicationDidEnterBackground();
            break;
        case InputEvent::Kind::FOREGROUND:
            app.applicationWillEnterForeground();
            break;
        case InputEvent::Kind::SCALE:
            // The callback may be empty, in which case the scale event is ignored; calling an
            // empty std::function would throw.
            if (answerScale) answerScale(e.factor);
            break;
        case InputEvent::Kind::REWARD:
            callCppMethod();
            break;
        case InputEvent::Kind::SHOT:
        case InputEvent::Kind::SEED:
            break;
    }
}

namespace {

// Every screen is squeezed by the host's height factor: the demo aims at
// points in the screen and writes where they show on the canvas.
class DemoWriter {
  public:
    explicit DemoWriter(float factor) : factor_(factor) {}

    engine::Vec2 onCanvas(engine::Vec2 inScreen) const {
        return screen_fit::onCanvas(inScreen, engine::kDesignSize, factor_);
    }

    // A finger dragging from `from` through every point (moved by `offset`,
    // where the tool's working spot sits relative to the finger), a frame per
    // step of at most 20 points, as a child's sweep would be sampled.
    double sweep(std::string& out, double t, engine::Vec2 from,
                 const std::vector<engine::Vec2>& points, engine::Vec2 offset) const {
        char line[64];
        engine::Vec2 c = onCanvas(from);
        std::snprintf(line, sizeof line, "%.4f down %.0f %.0f\n", t, c.x, c.y);
        out += line;
        engine::Vec2 at = from;
        for (engine::Vec2 p : points) {
            engine::Vec2 to = p + offset;
            // Steps are measured in the screen, before the fit to the canvas. A leg of 50 points
            // takes 3 steps of about 16.7; a leg of no length still takes one, which also avoids
            // dividing by zero.
            int steps = std::max(1, static_cast<int>(std::ceil(at.distance(to) / 20.0f)));
            for (int i = 1; i <= steps; ++i) {
                t += 1.0 / 60;
                engine::Vec2 q =
                    at + (to - at) * (static_cast<float>(i) / static_cast<float>(steps));
                c = onCanvas(q);
                std::snprintf(line, sizeof line, "%.4f move %.1f %.1f\n", t, c.x, c.y);
                out += line;
            }
            at = to;
        }
        t += 1.0 / 60;
        c = onCanvas(at);
        std::snprintf(line, sizeof line, "%.4f up %.1f %.1f\n", t, c.x, c.y);
        out += line;
        return t;
    }

    // A tap; its times written with `digits` decimals.
    std::string tap(double t, float x, float y, int digits = 4) const {
        // The finger lifts 0.1 s later, which is 6 frames, so `digits` must be at least 1 to keep
        // the two times apart.
        engine::Vec2 c = onCanvas({x, y});
        char line[96];
        std::snprintf(line, sizeof line, "%.*f down %.0f %.0f\n%.*f up %.0f %.0f\n", digits, t, c.x,
                      c.y, digits, t + 0.1, c.x, c.y);
        return line;
    }

  private:
    float factor_;
};

// A screenshot line.
std::string shot(double t, const char* file) {
    return std::to_string(t) + " shot " + file + "\n";
}

// Times up to the wash are fixed numbers that follow the length of the game's scenes and
// animations; if those change, these taps and screenshots have to move with them.
std::string makeDemo(float factor) {
    const DemoWriter w(factor);
    // The loading screen hands over to the title at 11 s; Play flips to the
    // cars. Car 2 on its page, dimmed; back to car 1, which shines and drives
    // in a second later.
    std::string demo =
        "# The built-in demo: from launch on an empty store, car 1 washed, car 2 opened.\n"
        "0 seed 2024\n"
        "5.0 shot 01-loading-screen.png\n"
        "12.5 shot 02-title-screen.png\n";
    demo += w.tap(13.0, 510, 220, 1) + w.tap(14.5, 930, 406, 1);
    demo += "15.3 shot 03-car-two-dimmed.png\n";
    demo += w.tap(15.5, 90, 406, 1);
    demo += "16.3 shot 04-car-selection.png\n";
    demo += w.tap(16.5, 512, 284, 1);
    demo +=
        "17.2 shot 05-car-one-shines.png\n"
        "18.0 shot 06-tile-fade-to-the-road.png\n"
        "23.0 shot 07-car-one-drives-in.png\n"
        "29.0 shot 08-cross-fade-to-the-wash-bay.png\n";
    const std::vector<engine::Vec2> points = Dress_up::washPointsOf(1);
    // From here on times are counted from `t`, because a sweep lasts as long as its points need.
    // 30.5 s is exactly frame 1830 and the pauses added later are whole frames too, so the moves
    // keep to one a frame.
    double t = 30.5;
    // Soap, then shower and dryer, each dragged from its stand; the shower
    // works 35 left of and 25 above the finger, the dryer 75 left of it.
    t = w.sweep(demo, t, {47, 647}, points, {0, 0});
    demo += shot(t + 0.5, "09-soaped.png");
    // The offset is the reverse of where the tool works: to rinse a point at (400, 300) the finger
    // goes to (435, 275), and to dry it, to (475, 300).
    t = w.sweep(demo, t + 1.0, {49, 553}, points, {35, -25});
    demo += shot(t + 0.5, "10-rinsed.png");
    t = w.sweep(demo, t + 1.0, {46, 435}, points, {75, 0});
    demo += shot(t + 1.0, "11-washed.png");
    // The category buttons have grown in after 3 s: tyres, a sticker, a paint.
    t += 4.5;
    // Each pair taps a category at the right edge and, a second later, an item in the row at the
    // bottom.
    demo += w.tap(t, 964, 641) + w.tap(t + 1.0, 270, 80);
    demo += w.tap(t + 2.0, 964, 520) + w.tap(t + 3.0, 470, 80);
    demo += w.tap(t + 4.0, 964, 383) + w.tap(t + 5.0, 670, 80);
    demo += shot(t + 6.0, "12-decorated.png");
    demo += w.tap(t + 7.0, 512, 630);
    demo += shot(t + 12.0, "13-drive-off.png");
    // Back at the cars: car 2's page, now open under its badge. The first tap
    // asks for an advertisement and takes the badge off, the second chooses it.
    t += 18.3;
    // `t` already includes the 4.5 s and 18.3 s added above, so this tap comes 6.3 s after the
    // drive-off screenshot.
    demo += w.tap(t, 930, 406);
    demo += shot(t + 1.0, "14-car-two-open-under-its-badge.png");
    demo += w.tap(t + 1.5, 512, 284);
    demo += shot(t + 2.5, "15-car-two-unlocked.png");
    demo += w.tap(t + 3.0, 512, 284);
    demo += shot(t + 3.6, "16-car-two-shines.png");
    demo += shot(t + 8.0, "17-car-two-drives-in.png");
    return demo;
}

}  // namespace

std::string demoScript(float factor) {
    return makeDemo(factor);
}
