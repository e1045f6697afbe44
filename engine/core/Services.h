#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/http/HttpClient.h"
#include "engine/image/ImageSource.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

// The languages the device can report.
enum class LanguageType {
    ENGLISH,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
    OTHER,
};

// The device itself: its language and a random source.
class Device {
  public:
    virtual ~Device() = default;
    virtual LanguageType currentLanguage() = 0;
    virtual unsigned random() = 0;
};

// One place decides each service. Until a real one is installed each accessor
// answers on the game's main thread with a harmless stand-in (a memory store,
// silent audio, an HTTP client that always fails, no images, an English
// device), which then stays. Off the main thread, and between two runs when
// no thread is the main one, a lookup that finds no service makes none: it
// logs one line and gets a stand-in that refuses every call.
KeyValueStore& store();
AudioEngine& audio();
HttpClient& http();
ImageSource& images();
Device& device();

void setStore(std::unique_ptr<KeyValueStore> store);
void setAudio(std::unique_ptr<AudioEngine> audio);
void setHttp(std::unique_ptr<HttpClient> http);
void setImages(std::unique_ptr<ImageSource> images);
void setDevice(std::unique_ptr<Device> device);

// Puts every stand-in back; tests call it between cases.
void resetServices();

}  // namespace engine
