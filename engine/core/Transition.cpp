/*
 * Turns a transition kind into a short readable label by returning string literals, so the caller
 * owns nothing and must free nothing.
 */
#include "engine/core/Transition.h"

namespace engine {

const char* transitionName(TransitionKind kind) {
    switch (kind) {
        case TransitionKind::NONE:
            return "none";
        case TransitionKind::FADE:
            return "fade";
        case TransitionKind::CROSS_FADE:
            return "cross-fade";
        case TransitionKind::FLIP_X:
            return "horizontal flip";
        case TransitionKind::FLIP_ANGULAR:
            return "angular flip";
        case TransitionKind::FADE_DOWN:
            return "tile fade down";
        case TransitionKind::PROGRESS_RADIAL_CW:
            return "radial wipe";
    }
    // Reached only by a value that matches no enumerator, such as an integer cast to the enum.
    return "?";
}

}  // namespace engine
