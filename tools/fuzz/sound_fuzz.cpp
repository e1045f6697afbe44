// libFuzzer target: arbitrary bytes as a sound file, played as an effect and
// as music through our audio wrapper on SDL's dummy driver. A file that
// cannot be decoded is logged and skipped, never a crash.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/SdlAudio.h"

namespace {

// One work folder a process, removed at exit (a plain buffer, which outlives
// every static destructor).
char workFolder[4096];

void removeWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

std::filesystem::path folder() {
    if (!workFolder[0]) {
        auto d = std::filesystem::temp_directory_path() /
                 ("pinwheel-sound-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::snprintf(workFolder, sizeof workFolder, "%s", d.c_str());
        std::atexit(removeWorkFolder);
    }
    return workFolder;
}

}  // namespace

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
    const std::filesystem::path dir = folder();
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
