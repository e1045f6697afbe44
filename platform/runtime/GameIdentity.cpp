/*
 * Fills in the identity handed to the engine and derives the store's path from the user data
 * folder.
 */
#include "platform/runtime/GameIdentity.h"

#include <cstdlib>

#include "engine/store/StorePath.h"

engine::AppIdentity gameIdentity() {
    engine::AppIdentity identity;
    identity.organisation = "pinwheel";
    identity.application = "carwash";
    identity.userAgent = "pinwheel-carwash/1";
    const char* probe = std::getenv("PINWHEEL_PROBE_URL");
    // A variable that is set but empty counts as unset.
    identity.probeUrl = probe && *probe ? probe : PINWHEEL_PROBE_URL;
    return identity;
}

std::string gameStorePath() {
    std::string folder = engine::userDataFolder();
    return folder.empty() ? std::string() : folder + "store.db";
}
