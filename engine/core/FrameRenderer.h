#pragma once

namespace engine {

// Draws frames; the renderer installs one, headless tests may not.
class FrameRenderer {
  public:
    virtual ~FrameRenderer() = default;
    virtual void drawFrame() = 0;
    // A scene change with a transition starts this frame, drawn or not.
    virtual void transitionStarted() {}
};

}  // namespace engine
