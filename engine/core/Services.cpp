#include "engine/core/Services.h"

#include <cstdlib>

#include "engine/core/MainThread.h"

namespace engine {
namespace {

class SilentAudio : public AudioEngine {
  public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void setBackgroundMusicVolume(float v) override { music_ = v; }
    float getBackgroundMusicVolume() const override { return music_; }
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void setEffectsVolume(float v) override { effects_ = v; }
    float getEffectsVolume() const override { return effects_; }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}

  private:
    float music_ = 1.0f;
    float effects_ = 1.0f;
};

class OfflineHttp : public HttpClient {
  public:
    void get(const std::string&, Callback onAnswer) override {
        mainThread().post([cb = std::move(onAnswer)] {
            HttpResponse r;
            r.error = "offline";
            cb(r);
        });
    }
    void shutdown() override {}
};

class PlainDevice : public Device {
  public:
    LanguageType currentLanguage() override { return LanguageType::ENGLISH; }
    unsigned random() override { return static_cast<unsigned>(std::rand()); }
};

struct Registry {
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<AudioEngine> audio;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ImageSource> images;
    std::unique_ptr<Device> device;
};

// Never destroyed: the platform ends the services itself (resetServices), and a
// late exit() from a library must not join worker threads from a static destructor.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

template <class T, class Default>
T& orDefault(std::unique_ptr<T>& slot) {
    if (!slot) slot = std::make_unique<Default>();
    return *slot;
}

}  // namespace

KeyValueStore& store() {
    return orDefault<KeyValueStore, MemoryStore>(registry().store);
}
AudioEngine& audio() {
    return orDefault<AudioEngine, SilentAudio>(registry().audio);
}
HttpClient& http() {
    return orDefault<HttpClient, OfflineHttp>(registry().http);
}
ImageSource& images() {
    return orDefault<ImageSource, StaticImageSource>(registry().images);
}
Device& device() {
    return orDefault<Device, PlainDevice>(registry().device);
}

void setStore(std::unique_ptr<KeyValueStore> s) {
    registry().store = std::move(s);
}
void setAudio(std::unique_ptr<AudioEngine> a) {
    registry().audio = std::move(a);
}
void setHttp(std::unique_ptr<HttpClient> h) {
    if (registry().http) registry().http->shutdown();
    registry().http = std::move(h);
}
void setImages(std::unique_ptr<ImageSource> i) {
    registry().images = std::move(i);
}
void setDevice(std::unique_ptr<Device> d) {
    registry().device = std::move(d);
}

void resetServices() {
    setHttp(nullptr);
    registry() = Registry{};
}

}  // namespace engine
