#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/InputScript.h"
#include "platform/desktop/Options.h"

struct SDL_Renderer;

// The screenshots a run takes: those the command line names and those its
// input script asks for, each of the frame that ends at or after its time.
class ScreenshotSchedule {
  public:
    using Shot = Options::Screenshot;

    ScreenshotSchedule(std::vector<Shot> shots, const std::vector<InputEvent>& script);

    // Whether a screenshot not taken yet is of the frame ending at `frameEnd`.
    bool dueBy(double frameEnd) const;
    // Takes every screenshot due by `frameEnd` of what the renderer drew, into
    // `pathOf(shot)`; `saved(shot, path, ok)` hears of each. What it took
    // stands in takenThisFrame() and lastMs() until the next call.
    void takeDue(SDL_Renderer* renderer, double frameEnd,
                 const std::function<std::string(const Shot&)>& pathOf,
                 const std::function<void(const Shot&, const std::string&, bool)>& saved);
    bool takenThisFrame() const { return takenThisFrame_; }
    double lastMs() const { return lastMs_; }
    // The screenshots the run ended before.
    std::vector<Shot> missed() const;

  private:
    bool due(size_t i, double frameEnd) const;

    std::vector<Shot> shots_;
    std::vector<bool> taken_;
    bool takenThisFrame_ = false;
    double lastMs_ = 0;
};
