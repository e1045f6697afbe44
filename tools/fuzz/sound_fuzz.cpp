// libFuzzer target: arbitrary bytes as a sound file, played as an effect and
// as music through our audio wrapper on SDL's dummy driver. A file that
// cannot be decoded is logged and skipped, never a crash.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/SdlAudio.h"
#include "tools/fuzz/WorkFolder.h"

// SDL keeps its error text in a buffer made at the first error and freed by
// SDL_Quit: made here, it is not taken for a leak of the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_ClearError();
    // Held open across inputs: each input's audio then only opens the device.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    Mix_Init(MIX_INIT_MP3);
    std::atexit(SDL_Quit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = fuzzWorkFolder("sound-fuzz");
    {
        std::ofstream out(dir / "fuzz.mp3", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SdlAudio audio(dir.string());
    audio.playEffect("fuzz.mp3");
    audio.playBackgroundMusic("fuzz.mp3", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    return 0;
}
