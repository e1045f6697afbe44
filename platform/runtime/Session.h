#pragma once

#include <memory>
#include <vector>

#include "engine/base/AssetPath.h"
#include "engine/core/Services.h"
#include "platform/runtime/Runtime.h"

class HostLookup;

namespace runtime {

// What a platform stands in for the game's services. Images (the texture
// cache) and HTTP (curl) are the same everywhere and made by installServices,
// unless the platform brings its own HTTP or has no threads.
struct Services {
    std::vector<std::shared_ptr<engine::AssetSource>> assets;
    std::unique_ptr<engine::AudioEngine> audio;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Device> device;
    // Null: curl on a worker thread.
    std::unique_ptr<engine::HttpClient> http;
    // False where there are no threads: pictures decode on the main thread.
    bool decodeThreads = true;
    // The host for this run, not owned; nullptr leaves the one installed now
    // (Android's, which the load hook installs for the life of the process).
    HostLookup* host = nullptr;
};

// Every platform's one install order: content, images, audio, store, HTTP,
// device, host.
void installServices(Services services);

// One run of the game, from SDL's start to its end. Its destructor tears down
// in one order on every way out: the scenes before the services they use;
// the host the run installed and the services with their worker threads
// (never a static destructor's: a late exit() from a library then finds no
// thread to join); the window and renderer after the textures that belong to
// them; SDL last.
class Session {
  public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // SDL with video, events and timers; false (SDL_GetError says why) when it
    // does not start. May be tried again, e.g. with another video driver.
    bool startSdl();
    // installServices, for this run.
    void install(Services services);
    // The runtime of this run, made once SDL has started.
    Runtime& openRuntime(RuntimeSettings settings);

  private:
    bool sdlStarted_ = false;
    bool hostInstalled_ = false;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace runtime
