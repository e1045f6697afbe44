#include "bridge/HostLookup.h"

#include <atomic>

#include "app/SceneKit.h"
#include "bridge/AdmobHelper.h"

namespace {

// Before the platform installs its host, every lookup fails quietly.
class NoHost : public HostLookup {
  public:
    bool callStaticVoid(const char*, const char*) override { return false; }
    bool callStaticFloat(const char*, const char*, float*) override { return false; }
};

NoHost noHost;
// Atomic: the host may be installed on the loader's thread and used on the game's.
std::atomic<HostLookup*> installed{nullptr};

}  // namespace

void setHost(HostLookup* host) {
    // The screens' fit routine asks the host through the bridge.
    setScaleQuery(&AdmobHelper::getScale_View);
    installed.store(host);
}

HostLookup& currentHost() {
    HostLookup* host = installed.load();
    return host ? *host : noHost;
}
