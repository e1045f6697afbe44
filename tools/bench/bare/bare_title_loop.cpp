// The least a program can do to show the title screen's picture: a window of
// the design size, the title's background and one sprite (the play button,
// breathing as the game's does), drawn by plain SDL calls and shown at 60
// frames a second, paced as the game's loop paces a window (the renderer's
// vsync, else a delay to 1/60 s; the software renderer always by the delay).
// idle_bench runs it against the game for the same number of frames.
//
//   bare_title_loop ASSET_DIR FRAMES
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kFrameStep = 1.0 / 60.0;

SDL_Texture* load(SDL_Renderer* renderer, const std::string& file) {
    SDL_Texture* texture = IMG_LoadTexture(renderer, file.c_str());
    if (!texture) std::fprintf(stderr, "bare_title_loop: %s: %s\n", file.c_str(), IMG_GetError());
    return texture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_title_loop ASSET_DIR FRAMES\n");
        return 2;
    }
    const std::string assets = argv[1];
    const long frames = std::atol(argv[2]);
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
    SDL_Texture* background = load(renderer, assets + "/main-scrn_BG.jpg");
    SDL_Texture* button = load(renderer, assets + "/Main_scren_Play.png");
    if (!background || !button) return 1;
    SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
    // The background lands a texel a pixel, where the nearest texel is the
    // filtered one; the breathing button needs filtering for the game's pixels.
    SDL_SetTextureScaleMode(background, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(button, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(button, SDL_BLENDMODE_BLEND);
    int bw = 0, bh = 0;
    SDL_QueryTexture(button, nullptr, nullptr, &bw, &bh);

    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    for (long frame = 0; frame < frames; ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        const double t = static_cast<double>(frame) * kFrameStep;
        const float scale = 0.75f + 0.05f * static_cast<float>(std::sin(t * 3.14159 / 0.7));
        const SDL_FRect at{510.0f - bw * scale / 2, kHeight - 220.0f - bh * scale / 2, bw * scale,
                           bh * scale};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopyF(renderer, background, nullptr, nullptr);
        SDL_RenderCopyF(renderer, button, nullptr, &at);
        SDL_RenderPresent(renderer);
        if (!vsync) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks;
            if (spent < kFrameStep) SDL_Delay(static_cast<Uint32>((kFrameStep - spent) * 1000));
        }
    }
    SDL_DestroyTexture(button);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::printf("bare_title_loop: %ld frames with the %s renderer%s\n", frames, info.name,
                vsync ? " (vsync)" : "");
    return 0;
}
