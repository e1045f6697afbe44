/*
 * Puts a platform's services into the engine's global slots for one run and clears them when the
 * session is destroyed. A run calls startSdl, then install, then openRuntime. The two flags make
 * the destructor quit SDL and remove the host only if this session started or set them.
 */
#include "platform/runtime/Session.h"

#include <SDL.h>

#include <utility>

#include "bridge/HostLookup.h"
#include "engine/base/AssetPath.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/image/TextureCache.h"
#if PINWHEEL_HAVE_CURL
#include "engine/http/CurlHttpClient.h"
#endif

namespace runtime {

namespace {
std::unique_ptr<engine::HttpClient> httpOf(Services& services) {
    if (services.http) return std::move(services.http);
#if PINWHEEL_HAVE_CURL
    return std::make_unique<engine::CurlHttpClient>();
#else
    return nullptr;
#endif
}
}  // namespace

void installServices(Services services) {
    engine::setAssetSources(std::move(services.assets));
    engine::setImages(std::make_unique<engine::TextureCache>(
        std::vector<std::string>{},
        services.decodeThreads ? engine::TextureCache::kWorkersForTheMachine : 0));
    engine::setAudio(std::move(services.audio));
    engine::setStore(std::move(services.store));
    engine::setHttp(httpOf(services));
    engine::setDevice(std::move(services.device));
    if (services.host) setHost(services.host);
}

Session::~Session() {
    engine::Director::getInstance()->reset();
    if (hostInstalled_) setHost(nullptr);
    engine::resetServices();
    engine::setAssetSources({});
    runtime_.reset();
    if (sdlStarted_) SDL_Quit();
}

bool Session::startSdl() {
    // A failed start leaves the flag false, so the next call tries again; after a success, further
    // calls just return true.
    if (!sdlStarted_)
        sdlStarted_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    return sdlStarted_;
}

void Session::install(Services services) {
    // Once true it stays true: a later install without a host must not make the destructor forget
    // the one set earlier.
    hostInstalled_ = hostInstalled_ || services.host != nullptr;
    installServices(std::move(services));
}

Runtime& Session::openRuntime(RuntimeSettings settings) {
    // A second call destroys the earlier runtime, so references to that one become invalid.
    runtime_ = std::make_unique<Runtime>(std::move(settings));
    return *runtime_;
}

}  // namespace runtime
