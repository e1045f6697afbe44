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
};

SDL_Texture* load(SDL_Renderer* renderer, const std::string& file) {
    SDL_Texture* texture = IMG_LoadTexture(renderer, file.c_str());
    if (!texture) std::fprintf(stderr, "bare_title_loop: %s: %s\n", file.c_str(), IMG_GetError());
    return texture;
}

void drawTurned(SDL_Renderer* renderer, const Loaded& p, const SDL_FRect& at, double degrees) {
    const float turn = static_cast<float>(degrees * kPi / 180);
    const float c = std::cos(turn), s = std::sin(turn);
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

void draw(SDL_Renderer* renderer, const Loaded& p, double t) {
    const float scale = static_cast<float>(p.picture->scale.at(t));
    const double degrees = p.picture->degrees.at(t);
    const float w = p.w * scale, h = p.h * scale;
    const SDL_FRect at{p.picture->x - w / 2, kHeight - p.picture->y - h / 2, w, h};
    if (degrees == 0) {
        SDL_RenderCopyF(renderer, p.texture, nullptr, &at);
    } else {
        drawTurned(renderer, p, at, degrees);
    }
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
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !software &&
                       !(info.flags & SDL_RENDERER_SOFTWARE);
    const std::string carFile = "Level_screen_car_" + std::to_string(car) + ".png";
    std::vector<Loaded> pictures;
    for (const Picture& picture : kTitle) {
        SDL_Texture* texture =
            load(renderer, assets + "/" + (*picture.file ? picture.file : carFile));
        if (!texture) return 1;
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        // A picture standing still a texel a pixel gives the same pixels unfiltered, cheaper.
        const bool still = picture.scale.from == 1 && picture.scale.to == 1 &&
                           picture.degrees.from == 0 && picture.degrees.to == 0;
        const float left = picture.x - static_cast<float>(w) / 2;
        const float top = picture.y - static_cast<float>(h) / 2;
        const bool texelAPixel = still && left == std::floor(left) && top == std::floor(top);
        SDL_SetTextureScaleMode(texture, texelAPixel ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture, picture.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        pictures.push_back({&picture, texture, static_cast<float>(w), static_cast<float>(h)});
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
        for (const Loaded& picture : pictures) draw(renderer, picture, t);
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
