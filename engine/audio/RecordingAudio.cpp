/*
 * Stands in for a real audio engine by keeping two histories and a small playback state. Every
 * playback or volume call is noted as text, even one that starts nothing; only sounds that really
 * start become an AudioPlay, stamped with the volumes and time of that moment. The query methods
 * at the end search those entries.
 */
#include "engine/audio/RecordingAudio.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"

namespace engine {
namespace {

// The %g format drops trailing zeros, so a volume of 0.5 is noted as "setEffectsVolume 0.5" and
// silence as "setEffectsVolume 0".
std::string withNumber(const char* call, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %g", call, static_cast<double>(value));
    return buffer;
}

}  // namespace

RecordingAudio::RecordingAudio(Clock clock) : clock_(std::move(clock)) {}

// Read once for each sound that starts. Without a clock the first gets 0 and the second 1; a
// refused file uses up no number.
double RecordingAudio::now() {
    return clock_ ? clock_() : counter_++;
}

void RecordingAudio::record(std::string call) {
    calls_.push_back(std::move(call));
}

bool RecordingAudio::refuses(const std::string& file) {
    if (!missing_.count(file)) return false;
    if (logged_.insert(file).second) log("audio: cannot play \"%s\": not found", file.c_str());
    return true;
}

AudioPlay RecordingAudio::started(const std::string& file, bool loop) {
    AudioPlay play;
    play.file = file;
    play.loop = loop;
    // The volumes are copied, so later changes do not alter what audibleEffectCount says about
    // this sound.
    play.effectsVolume = effectsVolume_;
    play.musicVolume = musicVolume_;
    play.time = now();
    return play;
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic " + file + (loop ? " loop" : ""));
    // The old track ends before the file is checked, so asking for a missing file leaves no music
    // playing.
    musicFile_.clear();
    musicPaused_ = false;
    if (refuses(file)) return;
    musicFile_ = file;
    AudioPlay play = started(file, loop);
    play.music = true;
    plays_.push_back(play);
}

void RecordingAudio::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    musicFile_.clear();
    musicPaused_ = false;
}

void RecordingAudio::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // With no music there is nothing to pause, so the flag stays false.
    if (!musicFile_.empty()) musicPaused_ = true;
}

void RecordingAudio::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    musicPaused_ = false;
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    // Clamped before it is noted: a request for 1.5 is kept and recorded as 1.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    record(withNumber("setBackgroundMusicVolume", musicVolume_));
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                    float gain) {
    record("playEffect " + file);
    // Leaves before an id is taken, so ids count only the effects that started, from 1 up.
    if (refuses(file)) return 0;
    AudioPlay play = started(file, loop);
    play.pitch = pitch;
    play.pan = pan;
    play.gain = gain;
    play.id = nextId_++;
    plays_.push_back(play);
    return play.id;
}

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    record(withNumber("setEffectsVolume", effectsVolume_));
}

void RecordingAudio::pauseAllEffects() {
    record("pauseAllEffects");
    // Only the flag changes; an effect started while it is set is still recorded as a play.
    effectsPaused_ = true;
}

void RecordingAudio::resumeAllEffects() {
    record("resumeAllEffects");
    effectsPaused_ = false;
}

std::vector<AudioPlay> RecordingAudio::effects() const {
    std::vector<AudioPlay> out;
    std::copy_if(plays_.begin(), plays_.end(), std::back_inserter(out),
                 [](const AudioPlay& p) { return !p.music; });
    return out;
}

int RecordingAudio::effectCount(const std::string& file) const {
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlay& p) {
        return !p.music && p.file == file;
    }));
}

int RecordingAudio::audibleEffectCount(const std::string& file) const {
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlay& p) {
        return !p.music && p.file == file && p.effectsVolume > 0.0f && p.gain > 0.0f;
    }));
}

// Searches from the newest entry back, skipping music; null when no effect has started. The
// pointer leads into the list, so the next recorded play or clear() can invalidate it.
const AudioPlay* RecordingAudio::lastEffect() const {
    for (auto it = plays_.rbegin(); it != plays_.rend(); ++it) {
        if (!it->music) return &*it;
    }
    return nullptr;
}

// Missing files, volumes, music state, the counter and the next id all carry on, so ids stay
// unique across a clear.
void RecordingAudio::clear() {
    plays_.clear();
    calls_.clear();
}

}  // namespace engine
