/*
 * Picks the store path from the first source that is set; an empty argument or variable counts as
 * unset.
 */
#include "platform/desktop/DesktopStore.h"

#include <cstdlib>

#include "platform/runtime/GameIdentity.h"

std::string desktopStorePath(const std::string& explicitPath) {
    if (!explicitPath.empty()) return explicitPath;
    const char* fromEnvironment = std::getenv("PINWHEEL_STORE");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : gameStorePath();
}
