#include "platform/desktop/DesktopHost.h"

#include <cstring>
#include <vector>

#include "app/Globals.h"
#include "bridge/NativeMethods.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace {

constexpr double kAdSeconds = 5.0;

// What the link methods would open in the real host.
struct Link {
    const char* method;
    const char* opens;
};
const Link kLinks[] = {
    {"shareApp", "the share sheet"},
    {"rateUs", "the store page to rate the game"},
    {"moreGames", "the developer's page of games"},
    {"Game_1_clicked", "the store page of promoted game 1"},
    {"Game_2_clicked", "the store page of promoted game 2"},
    {"Game_3_clicked", "the store page of promoted game 3"},
    {"Game_4_clicked", "the store page of promoted game 4"},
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

}  // namespace

DesktopHost::DesktopHost(float scaleFactor, bool headless)
    : scaleFactor_(scaleFactor), headless_(headless) {}

bool DesktopHost::callStaticFloat(const char* className, const char* method, float* result) {
    if (std::strcmp(className, HostActivityClassName) != 0) return false;
    if (std::strcmp(method, "getScaleLevel") != 0) return false;
    *result = scaleFactor_;
    return true;
}

bool DesktopHost::callStaticVoid(const char* className, const char* method) {
    if (std::strcmp(className, HostActivityClassName) != 0) return false;
    if (std::strcmp(method, "showFullAd") == 0 || std::strcmp(method, "AppLovin_FullAd") == 0) {
        showAd(Ad::FULL_SCREEN, method);
        return true;
    }
    if (std::strcmp(method, "displayVideoAds") == 0) {
        showAd(Ad::VIDEO, method);
        return true;
    }
    if (std::strcmp(method, "extiDialog") == 0) {
        if (headless_) {
            engine::log("desktop host: extiDialog: no dialog without a window, the game goes on");
            return true;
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
            engine::log("desktop host: extiDialog: no dialog (%s), the game goes on",
                        SDL_GetError());
            return true;
        }
        engine::log("desktop host: extiDialog: %s", chosen == 1 ? "quit" : "keep playing");
        if (chosen == 1) {
            quit_ = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return true;
    }
    for (const Link& link : kLinks) {
        if (std::strcmp(method, link.method) == 0) {
            engine::log("desktop host: %s: would open %s", link.method, link.opens);
            return true;
        }
    }
    return false;
}

void DesktopHost::showAd(Ad kind, const char* method) {
    if (adShowing()) {
        engine::log("desktop host: %s: an advertisement is already showing", method);
        return;
    }
    ad_ = kind;
    adLeft_ = kAdSeconds;
    if (headless_) {
        // A host answers later, never inside the call: close on the next frame.
        engine::log("desktop host: %s: stand-in advertisement (headless: closed at once)", method);
        engine::mainThread().post([this] { closeAd(); });
        return;
    }
    engine::log("desktop host: %s: stand-in advertisement, click or press a key to close", method);
}

void DesktopHost::closeAd() {
    if (!adShowing()) return;
    Ad closed = ad_;
    ad_ = Ad::NONE;
    engine::log("desktop host: advertisement closed");
    if (closed == Ad::VIDEO) callCppMethod();
}

bool DesktopHost::handleEvent(const SDL_Event& event) {
    if (!adShowing()) return false;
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
    if (!adShowing() || headless_) return;
    adLeft_ -= dt;
    if (adLeft_ <= 0) closeAd();
}

void DesktopHost::drawOverlay(SDL_Renderer* r) const {
    if (!adShowing()) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    fill(r, 0, 0, fw, fh, SDL_Color{0, 0, 0, 190});
    float pw = fw * 0.6f, ph = fh * 0.55f, px = (fw - pw) / 2, py = (fh - ph) / 2;
    fill(r, px, py, pw, ph, SDL_Color{250, 245, 230, 255});
    fill(r, px, py, pw, ph * 0.12f, SDL_Color{240, 150, 40, 255});
    // The close cross in the corner.
    float s = ph * 0.06f, cx = px + pw - ph * 0.06f, cy = py + ph * 0.06f;
    SDL_Color white{255, 255, 255, 255};
    bar(r, {cx - s / 2, cy - s / 2}, {cx + s / 2, cy + s / 2}, s * 0.25f, white);
    bar(r, {cx - s / 2, cy + s / 2}, {cx + s / 2, cy - s / 2}, s * 0.25f, white);
    // A play symbol for the video, a picture frame for the full-screen one.
    float mx = fw / 2, my = py + ph * 0.52f, size = ph * 0.22f;
    if (ad_ == Ad::VIDEO) {
        SDL_Color c{200, 60, 60, 255};
        SDL_Vertex v[3] = {{{mx - size * 0.6f, my - size}, c, {0, 0}},
                           {{mx + size, my}, c, {0, 0}},
                           {{mx - size * 0.6f, my + size}, c, {0, 0}}};
        SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
    } else {
        fill(r, mx - size * 1.4f, my - size, size * 2.8f, size * 2, SDL_Color{60, 140, 200, 255});
        fill(r, mx - size * 1.2f, my - size * 0.8f, size * 2.4f, size * 1.6f,
             SDL_Color{120, 200, 120, 255});
    }
    // Time left before it closes by itself.
    float left = static_cast<float>(adLeft_ / kAdSeconds);
    fill(r, px + pw * 0.1f, py + ph * 0.88f, pw * 0.8f, ph * 0.04f, SDL_Color{210, 205, 190, 255});
    fill(r, px + pw * 0.1f, py + ph * 0.88f, pw * 0.8f * left, ph * 0.04f,
         SDL_Color{240, 150, 40, 255});
}
