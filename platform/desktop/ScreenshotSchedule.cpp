/*
 * Gathers the shots of the options and the script in one list, with a flag beside each so that it
 * is tried at most once. dueBy() only asks, while takeDue() captures and sets the flags; missed()
 * gives the shots whose flag is still unset.
 */
#include "platform/desktop/ScreenshotSchedule.h"

#include <SDL.h>

#include "engine/core/Scheduler.h"
#include "engine/render/Screenshot.h"

ScreenshotSchedule::ScreenshotSchedule(std::vector<Shot> shots,
                                       const std::vector<InputEvent>& script)
    : shots_(std::move(shots)) {
    for (const InputEvent& e : script)
        if (e.kind == InputEvent::Kind::SHOT) shots_.push_back({e.file, e.seconds});
    taken_.assign(shots_.size(), false);
}

bool ScreenshotSchedule::due(size_t i, double frameEnd) const {
    // The epsilon lets a frame end that rounding left just under the shot's time count; without it
    // the shot would slip to the next frame.
    return !taken_[i] && frameEnd + engine::kTimeEpsilon >= shots_[i].seconds;
}

bool ScreenshotSchedule::dueBy(double frameEnd) const {
    for (size_t i = 0; i < shots_.size(); ++i)
        if (due(i, frameEnd)) return true;
    return false;
}

void ScreenshotSchedule::takeDue(
    SDL_Renderer* renderer, double frameEnd, const std::function<std::string(const Shot&)>& pathOf,
    const std::function<void(const Shot&, const std::string&, bool)>& saved) {
    const Uint64 start = SDL_GetPerformanceCounter();
    takenThisFrame_ = false;
    for (size_t i = 0; i < shots_.size(); ++i) {
        if (!due(i, frameEnd)) continue;
        // Set before the file is written: a failed save reaches the caller once, as false, and is
        // neither retried nor listed by missed().
        taken_[i] = true;
        takenThisFrame_ = true;
        const std::string path = pathOf(shots_[i]);
        engine::SurfacePtr pixels = engine::readPixels(renderer);
        saved(shots_[i], path, pixels && engine::savePng(pixels.get(), path));
    }
    lastMs_ = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
              static_cast<double>(SDL_GetPerformanceFrequency());
}

std::vector<ScreenshotSchedule::Shot> ScreenshotSchedule::missed() const {
    std::vector<Shot> left;
    for (size_t i = 0; i < shots_.size(); ++i)
        if (!taken_[i]) left.push_back(shots_[i]);
    return left;
}
