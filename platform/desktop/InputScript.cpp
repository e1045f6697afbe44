#include "platform/desktop/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct Name {
    InputEvent::Kind kind;
    const char* word;
    bool point;
};
const Name kNames[] = {
    {InputEvent::Kind::DOWN, "down", true},     {InputEvent::Kind::MOVE, "move", true},
    {InputEvent::Kind::UP, "up", true},         {InputEvent::Kind::CANCEL, "cancel", true},
    {InputEvent::Kind::BACK, "back", false},    {InputEvent::Kind::KEY_DOWN, "keydown", false},
    {InputEvent::Kind::KEY_UP, "keyup", false}, {InputEvent::Kind::SHOT, "shot", false},
};

}  // namespace

long frameOfTime(double seconds) {
    return std::lround(seconds * 60.0);
}

bool parseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string* error) {
    out.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        InputEvent event;
        char* end = nullptr;
        event.seconds = std::strtod(first.c_str(), &end);
        if (!end || *end || !std::isfinite(event.seconds) || event.seconds < 0)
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
        }
        std::string extra;
        if (words >> extra) return fail("unexpected \"" + extra + "\"");
        out.push_back(event);
    }
    // Events keep their order within a frame; the file may list frames out of order.
    std::stable_sort(out.begin(), out.end(), [](const InputEvent& a, const InputEvent& b) {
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
    } else {
        std::snprintf(buffer, sizeof buffer, "%.4f %s", event.seconds, word);
    }
    return buffer;
}

const char* demoScript() {
    return R"(# The built-in demo.
1.0 shot 01-car-selection.png
# Car 1 (open from the first run on).
2.0 down 128 470
2.1 up 128 470
2.5 shot 02-tile-fade.png
6.0 shot 03-drive-in.png
# The drive-in hands over to the wash bay after 11 s, through a cross-fade.
13.5 shot 04-cross-fade.png
15.5 shot 05-wash-bay.png
# Scrub across the car.
16.0 down 300 200
16.2 move 400 300
16.4 move 500 380
16.6 move 600 300
16.8 move 700 380
17.0 move 600 420
17.2 move 450 350
17.4 up 450 350
18.0 shot 06-after-scrubbing.png
# Back to the cars through a fade.
19.0 back
19.5 shot 07-fade.png
21.0 shot 08-back-at-the-cars.png
22.0 back
23.0 shot 09-title.png
)";
}
