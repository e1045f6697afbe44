#include "platform/desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/Globals.h"
#include "bridge/NativeMethods.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

// What each host method would show on a phone, and the picture of its stand-in.
struct DesktopHost::Page {
    enum class Look { PICTURE_AD, VIDEO_AD, SHARE, RATE, MORE_GAMES, PROMOTED, QUESTION };
    const char* method;
    const char* shows;
    Look look;
    int number;  // which promoted game
};

namespace {

using Look = DesktopHost::Page::Look;

constexpr double kPageSeconds = 5.0;

// page_ points straight into this table, so the entries must keep static storage. The method names
// have to match the game's requests exactly, as they are compared with strcmp.
const DesktopHost::Page kPages[] = {
    {"showFullAd", "a full-screen advertisement", Look::PICTURE_AD, 0},
    {"AppLovin_FullAd", "a full-screen advertisement", Look::PICTURE_AD, 0},
    {"displayVideoAds", "a rewarded video", Look::VIDEO_AD, 0},
    {"shareApp", "the share sheet", Look::SHARE, 0},
    {"rateUs", "the store page to rate the game", Look::RATE, 0},
    {"moreGames", "the developer's page of games", Look::MORE_GAMES, 0},
    {"Game_1_clicked", "the store page of promoted game 1", Look::PROMOTED, 1},
    {"Game_2_clicked", "the store page of promoted game 2", Look::PROMOTED, 2},
    {"Game_3_clicked", "the store page of promoted game 3", Look::PROMOTED, 3},
    {"Game_4_clicked", "the store page of promoted game 4", Look::PROMOTED, 4},
};

// Not among kPages: it has no time limit and is answered, not closed.
const DesktopHost::Page kExitQuestion = {"extiDialog", "the exit question", Look::QUESTION, 0};

const SDL_Color kWhite{255, 255, 255, 255};

void fill(SDL_Renderer* r, float x, float y, float w, float h, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(r, &rect);
}

// A thick line as a quad.
void bar(SDL_Renderer* r, SDL_FPoint a, SDL_FPoint b, float width, SDL_Color c) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float length = SDL_sqrtf(dx * dx + dy * dy);
    if (length <= 0) return;
    // (-dy, dx) / length is the unit normal, scaled to half the width for each side. From (0, 0)
    // to (10, 0) with width 4, ny is 2 and the corners lie at y = 2 and y = -2.
    float nx = -dy / length * width / 2, ny = dx / length * width / 2;
    SDL_Vertex v[4] = {{{a.x + nx, a.y + ny}, c, {0, 0}},
                       {{b.x + nx, b.y + ny}, c, {0, 0}},
                       {{b.x - nx, b.y - ny}, c, {0, 0}},
                       {{a.x - nx, a.y - ny}, c, {0, 0}}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    int index[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, v, 4, index, 6);
}

// A filled polygon around its first point (a fan).
void polygon(SDL_Renderer* r, const SDL_FPoint* points, int count, SDL_Color c) {
    // Four points give the triangles 0-1-2 and 0-2-3; fewer than three draw nothing. The shape
    // comes out right only if its whole outline can be seen from the first point.
    for (int i = 1; i + 1 < count; ++i) {
        SDL_Vertex v[3] = {
            {points[0], c, {0, 0}}, {points[i], c, {0, 0}}, {points[i + 1], c, {0, 0}}};
        SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
    }
}

void disc(SDL_Renderer* r, float x, float y, float radius, SDL_Color c) {
    SDL_FPoint points[24];
    for (int i = 0; i < 24; ++i) {
        float a = static_cast<float>(i) * 6.2831853f / 24;
        points[i] = {x + radius * std::cos(a), y + radius * std::sin(a)};
    }
    // A circle is convex, so the fan can start from a point on the rim and needs no centre.
    polygon(r, points, 24, c);
}

// The page's picture, centred on (x, y), `size` across.
void drawLook(SDL_Renderer* r, const DesktopHost::Page& page, float x, float y, float size) {
    const float s = size / 2;
    switch (page.look) {
        case Look::PICTURE_AD:
            fill(r, x - s * 1.4f, y - s, s * 2.8f, s * 2, SDL_Color{60, 140, 200, 255});
            fill(r, x - s * 1.2f, y - s * 0.8f, s * 2.4f, s * 1.6f, SDL_Color{120, 200, 120, 255});
            break;
        case Look::VIDEO_AD: {
            SDL_FPoint play[3] = {{x - s * 0.6f, y - s}, {x + s, y}, {x - s * 0.6f, y + s}};
            polygon(r, play, 3, SDL_Color{200, 60, 60, 255});
            break;
        }
        case Look::SHARE: {
            SDL_Color c{60, 140, 200, 255};
            SDL_FPoint a{x - s * 0.8f, y}, b{x + s * 0.7f, y - s * 0.7f},
                d{x + s * 0.7f, y + s * 0.7f};
            bar(r, a, b, s * 0.15f, c);
            bar(r, a, d, s * 0.15f, c);
            for (SDL_FPoint p : {a, b, d}) disc(r, p.x, p.y, s * 0.3f, c);
            break;
        }
        case Look::RATE: {
            SDL_FPoint star[11];
            star[0] = {x, y};
            for (int i = 0; i < 10; ++i) {
                float a = -1.5707963f + static_cast<float>(i) * 3.1415926f / 5;
                float radius = i % 2 == 0 ? s : s * 0.45f;
                star[i + 1] = {x + radius * std::cos(a), y + radius * std::sin(a)};
            }
            // Closed fan: the last triangle back to the first tip.
            SDL_FPoint closed[12];
            std::memcpy(closed, star, sizeof star);
            closed[11] = star[1];
            polygon(r, closed, 12, SDL_Color{250, 190, 30, 255});
            break;
        }
        case Look::MORE_GAMES: {
            const SDL_Color tiles[4] = {
                {240, 80, 60, 255}, {250, 190, 30, 255}, {60, 180, 90, 255}, {60, 140, 200, 255}};
            for (int i = 0; i < 4; ++i) {
                const int column = i % 2, row = i / 2;
                fill(r, x - s + static_cast<float>(column) * s * 1.05f,
                     y - s + static_cast<float>(row) * s * 1.05f, s * 0.95f, s * 0.95f, tiles[i]);
            }
            break;
        }
        case Look::PROMOTED:
            // A tile with as many dots as the game's number.
            fill(r, x - s, y - s, s * 2, s * 2, SDL_Color{120, 90, 200, 255});
            for (int i = 0; i < page.number; ++i)
                disc(r, x - s * 0.6f + static_cast<float>(i) * s * 0.4f, y, s * 0.15f, kWhite);
            break;
        case Look::QUESTION:
            break;  // its two buttons are the whole question
    }
}

// The exit question's answers are pictures, read alike by a child and by a
// grown-up of any of the game's languages: the play sign plays on.
void drawPlaySign(SDL_Renderer* r, const SDL_FRect& b) {
    const float s = std::min(b.w, b.h) * 0.32f, x = b.x + b.w / 2 + s * 0.1f, y = b.y + b.h / 2;
    SDL_FPoint play[3] = {{x - s * 0.85f, y - s}, {x + s, y}, {x - s * 0.85f, y + s}};
    polygon(r, play, 3, kWhite);
}

// A door standing open with the way out through it: quit.
void drawDoorOut(SDL_Renderer* r, const SDL_FRect& b) {
    const float s = std::min(b.w, b.h);
    const float w = s * 0.34f, h = s * 0.66f;
    // The door opens to the left and the arrow leaves to the right: the
    // three together are centred.
    const float left = b.x + b.w / 2 - w / 2, top = b.y + b.h / 2 - h / 2;
    const float line = s * 0.035f;
    fill(r, left - line, top - line, w + 2 * line, h + 2 * line, kWhite);  // the frame
    fill(r, left, top, w, h, SDL_Color{70, 35, 30, 255});                  // the dark doorway
    const SDL_FPoint tl{left - line, top - line}, bl{left - line, top + h + line};
    // The leaf, swung open towards the viewer on its hinges at the left.
    const SDL_FPoint leaf[4] = {
        tl, {left - w * 0.55f, top - h * 0.08f}, {left - w * 0.55f, top + h * 1.08f}, bl};
    polygon(r, leaf, 4, SDL_Color{250, 200, 120, 255});
    disc(r, left - w * 0.42f, top + h * 0.52f, s * 0.03f, SDL_Color{120, 70, 40, 255});
    // The arrow from inside the doorway out past its right side.
    const float y = top + h * 0.5f, tip = left + w * 1.6f;
    bar(r, {left + w * 0.2f, y}, {tip - s * 0.1f, y}, s * 0.08f, kWhite);
    SDL_FPoint head[3] = {
        {tip - s * 0.14f, y - s * 0.12f}, {tip, y}, {tip - s * 0.14f, y + s * 0.12f}};
    polygon(r, head, 3, kWhite);
}

bool inside(const SDL_FRect& box, float x, float y) {
    // The left and top edges belong to the box, the right and bottom ones do not.
    return x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h;
}

bool isEnter(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2;
}
bool isBack(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

}  // namespace

DesktopHost::DesktopHost(float scaleFactor, bool headless)
    : scaleFactor_(scaleFactor), headless_(headless) {}

bool DesktopHost::callStaticFloat(const char* className, const char* method, float* result) {
    // False tells the caller that this host has no such method, and *result is then left alone.
    if (std::strcmp(className, HostActivityClassName) != 0) return false;
    if (std::strcmp(method, "getScaleLevel") != 0) return false;
    // The game asks every frame until it has a factor: said once, not every frame.
    if (!scaleLogged_) {
        engine::log("desktop host: getScaleLevel answers %f (and will every time)", scaleFactor_);
        scaleLogged_ = true;
    }
    *result = scaleFactor_;
    return true;
}

bool DesktopHost::callStaticVoid(const char* className, const char* method) {
    if (std::strcmp(className, HostActivityClassName) != 0) return false;
    if (std::strcmp(method, "extiDialog") == 0) {
        exitDialog();
        // True means the method exists here, even if exitDialog() only logged and showed nothing.
        return true;
    }
    for (const Page& page : kPages) {
        if (std::strcmp(method, page.method) == 0) {
            showPage(page);
            return true;
        }
    }
    return false;
}

std::string DesktopHost::showing() const {
    return page_ ? page_->method : "";
}

// Drawn in the game's own window, never as a message box: SDL's X11 message
// box forks the game, and a child that meets an X error runs the game's exit
// handlers and hangs with its parent waiting on it.
void DesktopHost::exitDialog() {
    if (headless_) {
        engine::log("desktop host: extiDialog: no dialog without a window, the game goes on");
        return;
    }
    // The page already up wins. Replacing it would lose its closing step, which for the video page
    // is the call back into the game.
    if (page_) {
        engine::log("desktop host: extiDialog: %s is still showing, nothing more is shown",
                    page_->shows);
        return;
    }
    page_ = &kExitQuestion;
    // A press that began before the question came up must not answer it when released.
    pressedOnPage_ = false;
    engine::log(
        "desktop host: extiDialog: asks whether to quit (Enter: quit, Escape: keep "
        "playing)");
    setTitle("Pinwheel - quit the game? (Enter: quit, Escape: keep playing)");
}

void DesktopHost::answer(bool quit) {
    // Cleared first, so input goes back to the game whichever answer was given.
    page_ = nullptr;
    engine::log("desktop host: extiDialog: %s", quit ? "quit" : "keep playing");
    setTitle("Pinwheel");
    if (!quit) return;
    // Quitting is told in two ways: the flag stays set for quitRequested(), and the SDL_QUIT event
    // reaches the event loop like a closed window.
    quit_ = true;
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Playing on is the larger answer, on the left; quitting stands apart on the right.
SDL_FRect DesktopHost::answerButton(bool quit, float width, float height) {
    const float pw = width * 0.6f, ph = height * 0.55f;
    const float px = (width - pw) / 2, py = (height - ph) / 2;
    return quit ? SDL_FRect{px + pw * 0.62f, py + ph * 0.3f, pw * 0.3f, ph * 0.5f}
                : SDL_FRect{px + pw * 0.08f, py + ph * 0.24f, pw * 0.44f, ph * 0.62f};
}

void DesktopHost::showPage(const Page& page) {
    if (page_) {
        engine::log("desktop host: %s: %s is still showing, nothing more is shown", page.method,
                    page_->shows);
        return;
    }
    page_ = &page;
    pageLeft_ = kPageSeconds;
    pressedOnPage_ = false;
    if (headless_) {
        // A host answers later, never inside the call: close on the next frame.
        engine::log("desktop host: %s: stand-in for %s (headless: closed at once)", page.method,
                    page.shows);
        // page_ stays set until the main thread runs this, so another request before then is
        // turned down. The task holds a bare `this`: the host must still exist when it runs.
        engine::mainThread().post([this] { closeAd(); });
        return;
    }
    engine::log("desktop host: %s: stand-in for %s, click or press a key to close", page.method,
                page.shows);
    setTitle(std::string("Pinwheel - the host would show ") + page.shows + " (click to go back)");
}

void DesktopHost::closeAd() {
    if (!page_) return;
    // Remembered because page_ is cleared before the callback below: a page requested from inside
    // callCppMethod() then finds the place free.
    const Page* closed = page_;
    page_ = nullptr;
    engine::log("desktop host: %s: %s closed", closed->method, closed->shows);
    setTitle("Pinwheel");
    // Only the video page calls back, and it does so however it was closed: by a press, by the
    // countdown or by the headless task.
    if (closed->look == Look::VIDEO_AD) callCppMethod();
}

void DesktopHost::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool DesktopHost::handleEvent(const SDL_Event& event) {
    // With no page up the game gets the event.
    if (!page_) return false;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_KEYDOWN:
        case SDL_FINGERDOWN:
            pressedOnPage_ = true;
            return true;
        case SDL_MOUSEBUTTONUP:
        case SDL_KEYUP:
        case SDL_FINGERUP:
            // A release whose press came before the page is swallowed too, but closes nothing.
            if (pressedOnPage_) release(event);
            return true;
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
            return true;
        default:
            // Other events, such as SDL_QUIT or window changes, still go on to the caller while a
            // page is up.
            return false;
    }
}

// The end of a press that began on the page: another page closes, the exit
// question is answered by the key or the button it was released on.
void DesktopHost::release(const SDL_Event& event) {
    pressedOnPage_ = false;
    if (page_->look != Look::QUESTION) {
        closeAd();
        return;
    }
    if (event.type == SDL_KEYUP) {
        // The two key sets share no key, so at most one answer is given; any other key leaves the
        // question up.
        if (isEnter(event.key.keysym.sym)) answer(true);
        if (isBack(event.key.keysym.sym)) answer(false);
        return;
    }
    // The size assumed when no window was set.
    int w = 1024, h = 768;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    float x = 0, y = 0;
    if (event.type == SDL_FINGERUP) {
        // SDL gives finger positions as fractions of the window, 0 to 1, but mouse positions in
        // window units. Both end up in window units here; the buttons are fractions of the size
        // passed in, so they scale along with it.
        x = event.tfinger.x * static_cast<float>(w);
        y = event.tfinger.y * static_cast<float>(h);
    } else {
        x = static_cast<float>(event.button.x);
        y = static_cast<float>(event.button.y);
    }
    // A release outside both buttons answers nothing, and the question stays.
    for (bool quit : {true, false}) {
        if (inside(answerButton(quit, static_cast<float>(w), static_cast<float>(h)), x, y))
            answer(quit);
    }
}

void DesktopHost::update(double dt) {
    // The question waits without limit, and headless pages are closed by their posted task, so
    // neither counts down.
    if (!page_ || headless_ || page_->look == Look::QUESTION) return;
    pageLeft_ -= dt;
    if (pageLeft_ <= 0) closeAd();
}

void DesktopHost::drawOverlay(SDL_Renderer* r) const {
    if (!page_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    fill(r, 0, 0, fw, fh, SDL_Color{0, 0, 0, 190});
    float pw = fw * 0.6f, ph = fh * 0.55f, px = (fw - pw) / 2, py = (fh - ph) / 2;
    fill(r, px, py, pw, ph, SDL_Color{250, 245, 230, 255});
    // Advertisements have an orange header, the host's own pages a blue one.
    const bool ad = page_->look == Look::PICTURE_AD || page_->look == Look::VIDEO_AD;
    fill(r, px, py, pw, ph * 0.12f,
         ad ? SDL_Color{240, 150, 40, 255} : SDL_Color{45, 155, 216, 255});
    drawLook(r, *page_, fw / 2, py + ph * 0.52f, ph * 0.44f);
    if (page_->look == Look::QUESTION) {
        for (bool quit : {false, true}) {
            SDL_FRect b = answerButton(quit, fw, fh);
            fill(r, b.x, b.y, b.w, b.h,
                 quit ? SDL_Color{210, 70, 60, 255} : SDL_Color{60, 170, 90, 255});
            if (quit) {
                drawDoorOut(r, b);
            } else {
                drawPlaySign(r, b);
            }
        }
        return;
    }
    // The close cross in the corner.
    float s = ph * 0.06f, cx = px + pw - ph * 0.06f, cy = py + ph * 0.06f;
    bar(r, {cx - s / 2, cy - s / 2}, {cx + s / 2, cy + s / 2}, s * 0.25f, kWhite);
    bar(r, {cx - s / 2, cy + s / 2}, {cx + s / 2, cy - s / 2}, s * 0.25f, kWhite);
    // Time left before it closes by itself.
    float left = static_cast<float>(pageLeft_ / kPageSeconds);
    fill(r, px + pw * 0.1f, py + ph * 0.88f, pw * 0.8f, ph * 0.04f, SDL_Color{210, 205, 190, 255});
    fill(r, px + pw * 0.1f, py + ph * 0.88f, pw * 0.8f * left, ph * 0.04f,
         SDL_Color{240, 150, 40, 255});
}
