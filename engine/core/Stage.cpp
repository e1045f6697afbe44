/*
 * Holds the current stage as a plain, unowned pointer, with the director as fallback.
 */
#include "engine/core/Stage.h"

namespace engine {
namespace {
Stage* currentStage = nullptr;
}  // namespace

Stage& Stage::current() {
    return currentStage ? *currentStage : directorStage();
}

void Stage::setCurrent(Stage* stage) {
    currentStage = stage;
}

}  // namespace engine
