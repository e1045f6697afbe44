#include "engine/core/Services.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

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

// What a lookup gets when it finds no service and may not make one: every
// call is refused (nothing is kept, reads give their defaults). Stateless, so
// any thread may hold it.
class RefusedStore : public KeyValueStore {
  public:
    int getIntegerForKey(const std::string&, int defaultValue) override { return defaultValue; }
    bool getBoolForKey(const std::string&, bool defaultValue) override { return defaultValue; }
    bool setIntegerForKey(const std::string&, int) override { return false; }
    bool setBoolForKey(const std::string&, bool) override { return false; }
    bool flush() override { return false; }
    bool hasKey(const std::string&) override { return false; }
};

class RefusedAudio : public AudioEngine {
  public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void setBackgroundMusicVolume(float) override {}
    float getBackgroundMusicVolume() const override { return 0.0f; }
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void setEffectsVolume(float) override {}
    float getEffectsVolume() const override { return 0.0f; }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

class RefusedImages : public ImageSource {
  public:
    TextureRef find(const std::string&) override { return nullptr; }
    TextureRef addEncoded(const std::string&, const std::vector<unsigned char>&) override {
        return nullptr;
    }
};

// A missing service is made on the game's main thread, inside a run (or a
// test's): the stand-in is the service from then on. Anywhere else, between
// two runs or on another thread, a stand-in made now would be thrown away
// unseen when the run installs the real one, with whatever was written to
// it; and the registry belongs to the main thread. So the call is refused,
// with a line saying so.
template <class T, class Default, class Refused>
T& orDefault(std::unique_ptr<T>& slot, const char* what) {
    if (slot) return *slot;
    if (!isMainThread()) {
        log("services: no %s outside the game's run on its main thread: the call is refused", what);
        static Refused refused;
        return refused;
    }
    slot = std::make_unique<Default>();
    return *slot;
}

}  // namespace

KeyValueStore& store() {
    return orDefault<KeyValueStore, MemoryStore, RefusedStore>(registry().store, "key-value store");
}
AudioEngine& audio() {
    return orDefault<AudioEngine, SilentAudio, RefusedAudio>(registry().audio, "audio");
}
HttpClient& http() {
    // Offline answers go through the main-thread queue: refusing is answering offline.
    return orDefault<HttpClient, OfflineHttp, OfflineHttp>(registry().http, "HTTP client");
}
ImageSource& images() {
    return orDefault<ImageSource, StaticImageSource, RefusedImages>(registry().images, "images");
}
Device& device() {
    return orDefault<Device, PlainDevice, PlainDevice>(registry().device, "device");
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
