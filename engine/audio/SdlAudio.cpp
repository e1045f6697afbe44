#include "engine/audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(PINWHEEL_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

#if defined(PINWHEEL_HAVE_ALSA)
// SDL's ALSA backend loads the same libasound: its errors (eight lines on a
// machine without a sound card) come here instead of going to standard error.
void alsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (err != 0)
        log("audio: ALSA %s:%d:(%s) %s: %s", file, line, function, text, snd_strerror(err));
    else
        log("audio: ALSA %s:%d:(%s) %s", file, line, function, text);
}

void routeAlsaErrors(bool toLog) {
    snd_lib_error_set_handler(toLog ? alsaError : nullptr);
}
#else
void routeAlsaErrors(bool) {}
#endif

void sayNoDevice() {
    log("no sound device: playing silently");
}

constexpr int kChannels = 32;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}

// The game's sounds are MP3: an ID3 tag or an MPEG frame header first. Left to
// guess, the mixer would also try every other reader it has on damaged bytes.
bool looksLikeMp3(SDL_RWops* stream) {
    unsigned char head[3] = {};
    Sint64 start = SDL_RWtell(stream);
    size_t got = SDL_RWread(stream, head, 1, sizeof head);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    if (got < 2) return false;
    if (got == 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
    return head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}

}  // namespace

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}
void SdlAudio::MusicDeleter::operator()(_Mix_Music* music) const {
    Mix_FreeMusic(music);
}

SdlAudio::SdlAudio(std::string assetDir) : assetDir_(std::move(assetDir)) {
    routeAlsaErrors(true);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio driver (%s)", SDL_GetError());
        sayNoDevice();
        routeAlsaErrors(false);
        return;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        log("audio: no MP3 decoder (%s)", Mix_GetError());
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the audio device (%s)", Mix_GetError());
        sayNoDevice();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        routeAlsaErrors(false);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channelGain_.assign(kChannels, 1.0f);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    music_.reset();
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    routeAlsaErrors(false);
}

SDL_RWops* SdlAudio::streamOf(const std::string& file) const {
    return assetDir_.empty() ? openAsset(file) : openAsset(file, {assetDir_});
}

void SdlAudio::logOnce(const std::string& file, const char* what) {
    if (failed_.insert(file).second) log("audio: cannot play \"%s\": %s", file.c_str(), what);
}

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!open_) return;
    Mix_HaltMusic();
    music_.reset();
    if (failed_.count(file)) return;
    SDL_RWops* stream = streamOf(file);
    if (!stream) {
        logOnce(file, "file not found");
        return;
    }
    // The music keeps reading its stream while it plays, and frees it.
    music_.reset(Mix_LoadMUS_RW(stream, 1));
    if (!music_) {
        logOnce(file, Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0) logOnce(file, Mix_GetError());
}

void SdlAudio::stopBackgroundMusic() {
    if (!open_) return;
    Mix_HaltMusic();
    music_.reset();
}

void SdlAudio::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}

void SdlAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second.get();
    if (failed_.count(file)) return nullptr;
    // The stream is ours to close: the mixer leaks it when it was asked to
    // close it and an MP3 fails to decode.
    SDL_RWops* stream = streamOf(file);
    if (!stream) {
        logOnce(file, "file not found");
        return nullptr;
    }
    Mix_Chunk* loaded = nullptr;
    if (stream && looksLikeMp3(stream)) {
        loaded = Mix_LoadWAV_RW(stream, 0);
    } else if (stream) {
        SDL_SetError("not an MP3 sound");
    }
    if (stream) SDL_RWclose(stream);
    if (!loaded) {
        logOnce(file, Mix_GetError());
        return nullptr;
    }
    chunks_[file].reset(loaded);
    return loaded;
}

void SdlAudio::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixVolume(effectsVolume_ * channelGain_[channel]));
}

unsigned SdlAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                              float gain) {
    if (!open_) return 0;
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    // Volume and panning are set on a free channel before it starts, so the
    // first samples already sound right.
    int channel = 0;
    while (channel < kChannels && Mix_Playing(channel)) ++channel;
    if (channel == kChannels) return 0;  // every channel busy: drop this one
    channelGain_[channel] = clamp01(gain);
    applyChannelVolume(channel);
    // 255/255 also removes the panning a previous sound left on this channel.
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f - p));
    auto right = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f + p));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) return 0;
    return nextId_++;
}

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    if (!open_) return;
    for (int ch = 0; ch < kChannels; ++ch) applyChannelVolume(ch);
}

void SdlAudio::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

bool SdlAudio::musicPlaying() const {
    return open_ && Mix_PlayingMusic() != 0;
}
bool SdlAudio::musicPaused() const {
    return open_ && Mix_PausedMusic() != 0;
}
int SdlAudio::effectsPlaying() const {
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace engine
