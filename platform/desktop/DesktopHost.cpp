#include "platform/desktop/DesktopHost.h"

#include <cmath>
#include <cstring>

#include "app/Globals.h"
#include "bridge/NativeMethods.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

// What each host method would show on a phone, and the picture of its stand-in.
struct DesktopHost::Page {
    enum class Look { PICTURE_AD, VIDEO_AD, SHARE, RATE, MORE_GAMES, PROMOTED };
    const char* method;
    const char* shows;
    Look look;
    int number;  // which promoted game
};

namespace {

using Look = DesktopHost::Page::Look;

constexpr double kPageSeconds = 5.0;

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
    float nx = -dy / length * width / 2, ny = dx / length * width / 2;
    SDL_Vertex v[4] = {{{a.x + nx, a.y + ny}, c, {0, 0}},
                       {{b.x + nx, b.y + ny}, c, {0, 0}},
                       {{b.x - nx, b.y - ny}, c, {0, 0}},
                       {{a.x - nx, a.y - ny}, c, {0, 0}}};
    int index[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, v, 4, index, 6);
}

// A filled polygon around its first point (a fan).
void polygon(SDL_Renderer* r, const SDL_FPoint* points, int count, SDL_Color c) {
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
                disc(r, x - s * 0.6f + static_cast<float>(i) * s * 0.4f, y, s * 0.15f,
                     SDL_Color{255, 255, 255, 255});
            break;
    }
}

}  // namespace

DesktopHost::DesktopHost(float scaleFactor, bool headless)
    : scaleFactor_(scaleFactor), headless_(headless) {}

bool DesktopHost::callStaticFloat(const char* className, const char* method, float* result) {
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

void DesktopHost::exitDialog() {
    if (headless_) {
        engine::log("desktop host: extiDialog: no dialog without a window, the game goes on");
        return;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Keep playing"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                           window_,
                           "Pinwheel",
                           "Do you want to quit the game?",
                           2,
                           buttons,
                           nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        engine::log("desktop host: extiDialog: no dialog (%s), the game goes on", SDL_GetError());
        return;
    }
    engine::log("desktop host: extiDialog: %s", chosen == 1 ? "quit" : "keep playing");
    if (chosen == 1) {
        quit_ = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

void DesktopHost::showPage(const Page& page) {
    if (page_) {
        engine::log("desktop host: %s: %s is still showing, nothing more is shown", page.method,
                    page_->shows);
        return;
    }
    page_ = &page;
    pageLeft_ = kPageSeconds;
    if (headless_) {
        // A host answers later, never inside the call: close on the next frame.
        engine::log("desktop host: %s: stand-in for %s (headless: closed at once)", page.method,
                    page.shows);
        engine::mainThread().post([this] { closeAd(); });
        return;
    }
    engine::log("desktop host: %s: stand-in for %s, click or press a key to close", page.method,
                page.shows);
    setTitle(std::string("Pinwheel - the host would show ") + page.shows + " (click to go back)");
}

void DesktopHost::closeAd() {
    if (!page_) return;
    const Page* closed = page_;
    page_ = nullptr;
    engine::log("desktop host: %s: %s closed", closed->method, closed->shows);
    setTitle("Pinwheel");
    if (closed->look == Look::VIDEO_AD) callCppMethod();
}

void DesktopHost::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool DesktopHost::handleEvent(const SDL_Event& event) {
    if (!page_) return false;
    switch (event.type) {
        case SDL_MOUSEBUTTONUP:
        case SDL_KEYUP:
            closeAd();
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_KEYDOWN:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

void DesktopHost::update(double dt) {
    if (!page_ || headless_) return;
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
    // The close cross in the corner.
    float s = ph * 0.06f, cx = px + pw - ph * 0.06f, cy = py + ph * 0.06f;
    SDL_Color white{255, 255, 255, 255};
    bar(r, {cx - s / 2, cy - s / 2}, {cx + s / 2, cy + s / 2}, s * 0.25f, white);
    bar(r, {cx - s / 2, cy + s / 2}, {cx + s / 2, cy - s / 2}, s * 0.25f, white);
    drawLook(r, *page_, fw / 2, py + ph * 0.52f, ph * 0.44f);
    // Time left before it closes by itself.
    float left = static_cast<float>(pageLeft_ / kPageSeconds);
    fill(r, px + pw * 0.1f, py + ph * 0.88f, pw * 0.8f, ph * 0.04f, SDL_Color{210, 205, 190, 255});
    fill(r, px + pw * 0.1f, py + ph * 0.88f, pw * 0.8f * left, ph * 0.04f,
         SDL_Color{240, 150, 40, 255});
}
