#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/Scheduler.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT };

// What the game asks of the drawing surface before the window exists.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24;
    int stencil = 8;
};

// The window the game draws into: its size in pixels, and the design canvas
// stretched over it (exact fit: no borders, no cropping).
class View {
  public:
    // Set by the app before the platform makes its window, read by the platform.
    static void setSurfaceAttributes(const SurfaceAttributes& attributes);
    static SurfaceAttributes getSurfaceAttributes();

    explicit View(const std::string& title = "", Size frameSize = kDesignSize)
        : title_(title), frameSize_(frameSize) {}
    virtual ~View() = default;
    const std::string& getTitle() const { return title_; }
    Size getFrameSize() const { return frameSize_; }
    void setFrameSize(Size size) { frameSize_ = size; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    // Window pixels (top-left origin) to design points (bottom-left origin).
    Vec2 viewToDesign(Vec2 pixel) const;
    Vec2 designToView(Vec2 point) const;

  private:
    std::string title_;
    Size frameSize_;
    Size designSize_ = kDesignSize;
};

enum class TransitionKind {
    NONE,
    FADE,  // through black
    CROSS_FADE,
    FLIP_X,  // horizontal flip
    FLIP_ANGULAR,
    FADE_DOWN,           // tiles fade out from top to bottom
    PROGRESS_RADIAL_CW,  // clockwise radial wipe
};

struct Transition {
    TransitionKind kind = TransitionKind::NONE;
    float duration = 0;
    static Transition none() { return {}; }
    static Transition fade(float d) { return {TransitionKind::FADE, d}; }
    static Transition crossFade(float d) { return {TransitionKind::CROSS_FADE, d}; }
    static Transition flipX(float d) { return {TransitionKind::FLIP_X, d}; }
    static Transition flipAngular(float d) { return {TransitionKind::FLIP_ANGULAR, d}; }
    static Transition fadeDown(float d) { return {TransitionKind::FADE_DOWN, d}; }
    static Transition radialCW(float d) { return {TransitionKind::PROGRESS_RADIAL_CW, d}; }
};

const char* transitionName(TransitionKind kind);

// Draws frames; the renderer installs one, headless tests may not.
class FrameRenderer {
  public:
    virtual ~FrameRenderer() = default;
    virtual void drawFrame() = 0;
};

// What a transition in progress looks like to the renderer.
struct TransitionState {
    TransitionKind kind = TransitionKind::NONE;
    float progress = 0;  // 0 to 1
    Scene* outgoing = nullptr;
    Scene* incoming = nullptr;
};

// Runs the game. One frame, always in this order:
//   1. deliver queued input (unless the global input switch is off),
//   2. deliver answers handed over from worker threads,
//   3. run timers,
//   4. run actions,
//   5. advance a running transition (ending it releases the old scene),
//   6. apply a pending scene change,
//      (a change that completes, at 5 or at once at 6, then releases the
//      textures no node uses any more: engine::images().releaseUnused()),
//   7. draw,
//   8. drain the autorelease pool.
// A scene change asked for by a handler is only applied at step 6. At most
// one change runs at a time: a request while a transition runs, or while a
// change is already pending, is dropped with a log line.
class Director {
  public:
    static Director* getInstance();

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }

    void setOpenGLView(View* view);
    View* getOpenGLView() const { return view_; }
    // False until the platform (or the app) has set a window view.
    bool hasOpenGLView() const { return view_ != &defaultView_; }
    // Makes a window view; the platform installs a factory for real windows,
    // otherwise a plain 1024x768 view is made. The director owns the result.
    using ViewFactory = std::function<View*(const std::string& title)>;
    void setViewFactory(ViewFactory factory) { viewFactory_ = std::move(factory); }
    View* createView(const std::string& title);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    Vec2 convertToGL(Vec2 viewPoint) const;
    Vec2 convertToUI(Vec2 glPoint) const;

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene, Transition transition = Transition::none());
    // Builds the scene only when the change will be taken: a new screen sets
    // shared state while it is built, so a dropped request must build nothing.
    using SceneFactory = std::function<Scene*()>;
    void replaceScene(const SceneFactory& makeScene, Transition transition = Transition::none());
    Scene* getRunningScene() const { return running_; }
    bool isSceneChangePending() const { return pending_ != nullptr; }
    bool isInTransition() const { return transition_.incoming != nullptr; }
    const TransitionState& getTransitionState() const { return transition_; }
    int getScenesReplaced() const { return scenesReplaced_; }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Input from the platform, delivered at the start of the next frame.
    void queueTouch(TouchPhase phase, int id, Vec2 locationInView);
    void queueTouchAt(TouchPhase phase, int id, Vec2 designLocation);
    void queueKey(KeyCode code, bool pressed);

    // One frame with the set interval (or the given step), on the game clock.
    void mainLoop();
    void mainLoop(double dt);
    double getTotalTime() const { return totalTime_; }
    unsigned long getFrameCount() const { return frames_; }

    void setRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    FrameRenderer* getRenderer() const { return renderer_; }

    // Ends the running scenes and clears every queue and table, for a fresh start.
    void reset();

  private:
    Director();
    // False, with a log line, while another scene change is pending or running.
    bool acceptsSceneChange();
    void applyPendingScene();
    void advanceTransition(double dt);
    void finishTransition();

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    View defaultView_;
    View* view_ = &defaultView_;
    ViewFactory viewFactory_;
    std::vector<std::unique_ptr<View>> ownedViews_;
    double interval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    Scene* running_ = nullptr;
    Scene* pending_ = nullptr;
    Transition pendingTransition_;
    TransitionState transition_;
    double transitionElapsed_ = 0;
    bool paused_ = false;
    double totalTime_ = 0;
    unsigned long frames_ = 0;
    int scenesReplaced_ = 0;
    FrameRenderer* renderer_ = nullptr;

    struct QueuedInput {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 design;
        Vec2 view;
        KeyCode key;
        bool pressed;
    };
    std::vector<QueuedInput> input_;
};

}  // namespace engine
