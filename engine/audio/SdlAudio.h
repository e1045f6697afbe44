#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
struct SDL_RWops;
struct _Mix_Music;

namespace engine {

// Music and effects through SDL2_mixer. Files are looked up in one asset
// folder. When no audio device can be opened (a machine without sound) every
// call still keeps its state, so the game behaves the same, only silent, and
// says so once in the log; where SDL plays through ALSA, ALSA's own error lines
// go to the log too, not to standard error. Set SDL_AUDIODRIVER=dummy for
// headless runs.
class SdlAudio : public AudioEngine {
  public:
    // Sounds come from assetDir, or from the shared asset path when it is empty.
    explicit SdlAudio(std::string assetDir = "");
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    // Pitch is not supported by the mixer and is ignored; the game only uses 1.0.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // What the mixer is doing right now; for tests and diagnostics.
    bool deviceOpen() const { return open_; }
    bool musicPlaying() const;
    bool musicPaused() const;
    int effectsPlaying() const;

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicDeleter {
        void operator()(_Mix_Music* music) const;
    };

    SDL_RWops* streamOf(const std::string& file) const;
    void logOnce(const std::string& file, const char* what);
    Mix_Chunk* chunk(const std::string& file);
    void applyChannelVolume(int channel);

    std::string assetDir_;
    bool open_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::unique_ptr<_Mix_Music, MusicDeleter> music_;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
    std::set<std::string> failed_;
    std::vector<float> channelGain_;
    unsigned nextId_ = 1;
};

}  // namespace engine
