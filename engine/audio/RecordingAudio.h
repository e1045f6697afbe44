#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// One sound started through the audio engine, with the volumes in force then.
struct AudioPlay {
    bool music = false;  // background music, otherwise an effect
    std::string file;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    double time = 0.0;
    unsigned id = 0;  // what playEffect returned; 0 for music
};

// The audio engine of tests: plays nothing, remembers everything.
class RecordingAudio : public AudioEngine {
  public:
    using Clock = std::function<double()>;

    // Without a clock every call is stamped with a counter: 0, 1, 2, ...
    explicit RecordingAudio(Clock clock = {});

    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Files that behave as missing: nothing plays and one line is logged, as
    // the real engine does.
    void setMissing(const std::string& file) { missing_.insert(file); }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // Everything started, music and effects, in order.
    const std::vector<AudioPlay>& plays() const { return plays_; }
    std::vector<AudioPlay> effects() const;
    // Every call by name, e.g. "pauseBackgroundMusic" or "setEffectsVolume 0".
    const std::vector<std::string>& calls() const { return calls_; }

    int effectCount(const std::string& file) const;
    // Effects that could be heard: effects volume and gain above 0.
    int audibleEffectCount(const std::string& file) const;
    const AudioPlay* lastEffect() const;

    const std::string& musicFile() const { return musicFile_; }  // empty when stopped
    bool musicPlaying() const { return !musicFile_.empty() && !musicPaused_; }
    bool musicPaused() const { return musicPaused_; }
    bool effectsPaused() const { return effectsPaused_; }

    void clear();  // forgets plays and calls, keeps the current state

  private:
    double now();
    void record(std::string call);
    // Whether `file` behaves as missing; its one line is logged the first time.
    bool refuses(const std::string& file);
    // A start of `file` with the volumes in force, stamped with the clock.
    AudioPlay started(const std::string& file, bool loop);

    Clock clock_;
    double counter_ = 0.0;
    std::set<std::string> missing_;
    std::set<std::string> logged_;
    std::vector<AudioPlay> plays_;
    std::vector<std::string> calls_;
    std::string musicFile_;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace engine
