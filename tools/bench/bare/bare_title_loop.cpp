// The least a program can do to show the idle title screen: a window of the
// design size and, in the title's order, every picture the idle title shows
// where the title shows it, moving as the title's do: the background, the
// tilting title, the showcase car, the breathing play button, the settings
// panel's five buttons stacked under its gear, and the language button.
// Each picture goes by the fastest plain SDL path for it: a copy where it
// stands unturned, triangles where it is turned (the software renderer draws
// those faster than a turned copy), the opaque background without blending,
// the pictures that stand still a texel a pixel unfiltered.
// Frames are shown at 60 a second, paced as the game's loop paces a window
// (the renderer's vsync, else a delay to 1/60 s; the software renderer always
// by the delay). idle_bench runs it against the game for the same number of
// frames, with the car the game's seed picks.
//
//   bare_title_loop ASSET_DIR FRAMES CAR [FRAME.bmp]
//
// FRAME.bmp, when given, receives the last frame drawn: to see that the loop
// shows what the title does.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kFrameStep = 1.0 / 60.0;
constexpr double kPi = 3.14159265358979;

// A to-and-fro between two values over a period, linear each way, starting
// at `from` (the title's actions repeat so).
struct Swing {
    double from, to, period;
    double at(double t) const {
        const double phase = std::fmod(t, period) / (period / 2);
        return phase < 1 ? from + (to - from) * phase : to + (from - to) * (phase - 1);
    }
};

constexpr Swing kSteady{1, 1, 1};

// One picture of the title, centred on `x, y` (design points, bottom-left
// origin; the window is a pixel a point), in the title's drawing order.
struct Picture {
    const char* file;  // empty: the car's
    float x, y;
    Swing scale;
    Swing degrees;  // clockwise on the screen
    bool opaque;
};

const Picture kTitle[] = {
    {"main-scrn_BG.jpg", 512, 384, kSteady, {0, 0, 1}, true},
    {"Language_title_3.png", 512, 600, {0.7, 0.68, 1.0}, {0, -3, 1.0}, false},
    {"", 512, 230, kSteady, {0, 0, 1}, false},
    {"Main_scren_Play.png", 510, 220, {0.8, 0.7, 1.4}, {0, 0, 1}, false},
    {"Setting_Rate-Us.png", 920, 680, kSteady, {0, 0, 1}, false},
    {"Setting_Sound-On.png", 920, 680, kSteady, {0, 0, 1}, false},
    {"Setting_Share.png", 920, 680, kSteady, {0, 0, 1}, false},
    {"Setting_More.png", 920, 680, kSteady, {0, 0, 1}, false},
    {"Setting_Setting.png", 920, 680, kSteady, {0, 0, 1}, false},
    {"Multi_Button.png", 60, 90, kSteady, {0, 0, 1}, false},
};

struct Loaded {
    const Picture* picture;
    SDL_Texture* texture;
    float w, h;
    // The part of the picture that is not wholly transparent, with a texel
    // round it (linear filtering reaches that far): nothing outside it shows.
    SDL_Rect visible;
    bool texelAPixel;  // standing still, a texel on each pixel
};

SDL_Rect visiblePart(SDL_Surface* picture) {
    const SDL_Rect whole{0, 0, picture->w, picture->h};
    if (!picture->format->Amask || picture->format->BytesPerPixel != 4) return whole;
    int left = picture->w, right = -1, top = picture->h, bottom = -1;
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            if ((row[x] & picture->format->Amask) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return SDL_Rect{0, 0, 0, 0};
    left = std::max(0, left - 1);
    top = std::max(0, top - 1);
    right = std::min(picture->w - 1, right + 1);
    bottom = std::min(picture->h - 1, bottom + 1);
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

bool load(SDL_Renderer* renderer, const Picture& picture, const std::string& file, Loaded& loaded) {
    SDL_Surface* pixels = IMG_Load(file.c_str());
    SDL_Texture* texture = pixels ? SDL_CreateTextureFromSurface(renderer, pixels) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "bare_title_loop: %s: %s\n", file.c_str(),
                     pixels ? SDL_GetError() : IMG_GetError());
        SDL_FreeSurface(pixels);
        return false;
    }
    loaded = {&picture,
              texture,
              static_cast<float>(pixels->w),
              static_cast<float>(pixels->h),
              visiblePart(pixels),
              false};
    SDL_FreeSurface(pixels);
    // A picture standing still a texel a pixel gives the same pixels unfiltered, cheaper.
    const bool still = picture.scale.from == 1 && picture.scale.to == 1 &&
                       picture.degrees.from == 0 && picture.degrees.to == 0;
    const float left = picture.x - loaded.w / 2, top = picture.y - loaded.h / 2;
    loaded.texelAPixel = still && left == std::floor(left) && top == std::floor(top);
    SDL_SetTextureScaleMode(texture,
                            loaded.texelAPixel ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, picture.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return true;
}

// Where the picture's visible part lands, to whole pixels and a pixel round.
SDL_Rect onScreen(const Loaded& p, float cx, float cy, float scale, float c, float s) {
    const float x0 = static_cast<float>(p.visible.x) - p.w / 2;
    const float y0 = static_cast<float>(p.visible.y) - p.h / 2;
    const float xs[2] = {x0 * scale, (x0 + static_cast<float>(p.visible.w)) * scale};
    const float ys[2] = {y0 * scale, (y0 + static_cast<float>(p.visible.h)) * scale};
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (float dx : xs) {
        for (float dy : ys) {
            const float x = cx + dx * c - dy * s, y = cy + dx * s + dy * c;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const int l = std::max(0, static_cast<int>(std::floor(left)) - 1);
    const int t = std::max(0, static_cast<int>(std::floor(top)) - 1);
    const int r = std::min(kWidth, static_cast<int>(std::ceil(right)) + 1);
    const int b = std::min(kHeight, static_cast<int>(std::ceil(bottom)) + 1);
    return SDL_Rect{l, t, std::max(0, r - l), std::max(0, b - t)};
}

void drawTurned(SDL_Renderer* renderer, const Loaded& p, const SDL_FRect& at, float c, float s) {
    const float cx = at.x + at.w / 2, cy = at.y + at.h / 2;
    const float dx[4] = {-at.w / 2, at.w / 2, at.w / 2, -at.w / 2};
    const float dy[4] = {-at.h / 2, -at.h / 2, at.h / 2, at.h / 2};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    SDL_Vertex corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {{cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c},
                      {255, 255, 255, 255},
                      {u[i], v[i]}};
    const int triangles[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, p.texture, corners, 4, triangles, 6);
}

// The software renderer copies only the visible part of a picture a texel a
// pixel; a GPU is kept off the transparent rest by a clip rectangle. Neither
// changes a pixel. (The software renderer's scaled copies and triangles
// sample otherwise when clipped: those draw the whole.)
void draw(SDL_Renderer* renderer, const Loaded& p, double t, bool software) {
    const float scale = static_cast<float>(p.picture->scale.at(t));
    const float turn = static_cast<float>(p.picture->degrees.at(t) * kPi / 180);
    const float c = std::cos(turn), s = std::sin(turn);
    const float w = p.w * scale, h = p.h * scale;
    const SDL_FRect at{p.picture->x - w / 2, kHeight - p.picture->y - h / 2, w, h};
    const bool part = p.visible.w < p.w || p.visible.h < p.h;
    if (software && part && p.texelAPixel) {
        const SDL_FRect to{at.x + static_cast<float>(p.visible.x),
                           at.y + static_cast<float>(p.visible.y), static_cast<float>(p.visible.w),
                           static_cast<float>(p.visible.h)};
        SDL_RenderCopyF(renderer, p.texture, &p.visible, &to);
        return;
    }
    const bool clipped = !software && part;
    if (clipped) {
        const SDL_Rect clip = onScreen(p, at.x + w / 2, at.y + h / 2, scale, c, s);
        SDL_RenderSetClipRect(renderer, &clip);
    }
    if (turn == 0) {
        SDL_RenderCopyF(renderer, p.texture, nullptr, &at);
    } else {
        drawTurned(renderer, p, at, c, s);
    }
    if (clipped) SDL_RenderSetClipRect(renderer, nullptr);
}

bool saveFrame(SDL_Renderer* renderer, const char* path) {
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    bool saved = frame &&
                 SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels,
                                      frame->pitch) == 0 &&
                 SDL_SaveBMP(frame, path) == 0;
    if (!saved) std::fprintf(stderr, "bare_title_loop: %s: %s\n", path, SDL_GetError());
    SDL_FreeSurface(frame);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: bare_title_loop ASSET_DIR FRAMES CAR [FRAME.bmp]\n");
        return 2;
    }
    const std::string assets = argv[1];
    const long frames = std::atol(argv[2]);
    const int car = std::atoi(argv[3]);
    if (car < 1 || car > 8) {
        std::fprintf(stderr, "bare_title_loop: CAR is 1 to 8, not %s\n", argv[3]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = forced && SDL_strcasecmp(forced, "software") == 0;
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_title_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_title_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    const bool inSoftware = software || (info.flags & SDL_RENDERER_SOFTWARE);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !inSoftware;
    const std::string carFile = "Level_screen_car_" + std::to_string(car) + ".png";
    std::vector<Loaded> pictures;
    for (const Picture& picture : kTitle) {
        Loaded loaded{};
        if (!load(renderer, picture, assets + "/" + (*picture.file ? picture.file : carFile),
                  loaded))
            return 1;
        pictures.push_back(loaded);
    }

    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    for (long frame = 0; frame < frames; ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        const double t = static_cast<double>(frame) * kFrameStep;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Loaded& picture : pictures) draw(renderer, picture, t, inSoftware);
        if (argc == 5 && frame + 1 == frames && !saveFrame(renderer, argv[4])) return 1;
        SDL_RenderPresent(renderer);
        if (!vsync) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks;
            if (spent < kFrameStep) SDL_Delay(static_cast<Uint32>((kFrameStep - spent) * 1000));
        }
    }
    for (const Loaded& picture : pictures) SDL_DestroyTexture(picture.texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::printf("bare_title_loop: %ld frames with the %s renderer%s\n", frames, info.name,
                vsync ? " (vsync)" : "");
    return 0;
}
