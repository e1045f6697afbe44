/*
 * Keeps one identity for the whole process, which setAppIdentity replaces; a pointer from
 * defaultProbeUrl must not outlive that replacement.
 */
#include "engine/base/AppIdentity.h"

namespace engine {
namespace {

AppIdentity& identity() {
    static AppIdentity current;
    return current;
}

}  // namespace

void setAppIdentity(AppIdentity given) {
    identity() = std::move(given);
}

const AppIdentity& appIdentity() {
    return identity();
}

const char* defaultProbeUrl() {
    return identity().probeUrl.c_str();
}

}  // namespace engine
