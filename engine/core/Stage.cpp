#include "engine/core/Stage.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
Stage* currentStage = nullptr;
}  // namespace

Stage& Stage::current() {
    if (!currentStage) fatal("a node was made before the director: no stage to put it on");
    return *currentStage;
}

void Stage::setCurrent(Stage* stage) {
    currentStage = stage;
}

}  // namespace engine
