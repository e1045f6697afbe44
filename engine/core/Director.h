#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Event.h"
#include "engine/core/FrameRenderer.h"
#include "engine/core/Layer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Stage.h"
#include "engine/core/Transition.h"
#include "engine/core/View.h"

namespace engine {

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
//
// The director is the game's stage: nodes are made for it unless another is set.
class Director final : public Stage {
  public:
    static Director* getInstance();

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }

    Scheduler& scheduler() override { return scheduler_; }
    ActionManager& actionManager() override { return actions_; }
    EventDispatcher& eventDispatcher() override { return events_; }
    Size designSize() const override { return getWinSize(); }
    void attachListenersOf(Node& node) override { events_.attachListenersOf(&node); }
    void detachListenersOf(Node& node) override { events_.detachListenersOf(&node); }
    void removeListenersOf(Node& node) override { events_.removeEventListenersForTarget(&node); }

    // Borrows the view: it must outlive its use here (views made by
    // createView do, until reset).
    void setOpenGLView(View& view) { view_ = &view; }
    View* getOpenGLView() const { return view_; }
    // False until the platform (or the app) has set a window view.
    bool hasOpenGLView() const { return view_ != &defaultView_; }
    // Makes a window view; the platform installs a factory for real windows,
    // otherwise a plain 1024x768 view is made. The director keeps the view
    // and lends it out.
    using ViewFactory = std::function<std::unique_ptr<View>(const std::string& title)>;
    void setViewFactory(ViewFactory factory) { viewFactory_ = std::move(factory); }
    View& createView(const std::string& title);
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
    // A scene made ahead of the change to it, for a way out that is all but
    // certain (a screen's own timer): it holds its pictures from now, so they
    // go up within the frames' upload budget while the running scene still
    // shows, and a transition that shows it from its second frame waits for
    // none. Its timers and actions wait for it to enter. Only a change that
    // takes it (takePreparedScene with the same key, from the change's
    // factory) uses it; the next scene change drops it otherwise, and so does
    // preparing another (or the same again, when what it is built from has
    // changed). Made only when no change is pending or running.
    void prepareScene(int key, const SceneFactory& makeScene);
    // The scene prepared under `key`, handed over autoreleased; null if none.
    Scene* takePreparedScene(int key);
    Scene* getPreparedScene() const { return prepared_.get(); }
    Scene* getRunningScene() const { return running_.get(); }
    bool isSceneChangePending() const { return pending_ != nullptr; }
    bool isInTransition() const { return transition_.incoming != nullptr; }
    const TransitionState& getTransitionState() const { return transition_; }
    int getScenesReplaced() const { return scenesReplaced_; }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Input from the platform, delivered at the start of the next frame.
    // A touch in window pixels is made a design point here, once, with the
    // window's size of now (the window may change before the frame); the
    // point is returned, for whoever else is told of the touch.
    Vec2 queueTouch(TouchPhase phase, int id, Vec2 pixel);
    void queueTouchAt(TouchPhase phase, int id, Vec2 designLocation);
    void queueKey(KeyCode code, bool pressed);

    // One frame with the set interval (or the given step), on the game clock;
    // without drawing, it is the same frame but for the picture.
    void mainLoop();
    void mainLoop(double dt, bool draw = true);
    double getTotalTime() const { return totalTime_; }
    unsigned long getFrameCount() const { return frames_; }

    void setRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    FrameRenderer* getRenderer() const { return renderer_; }

    // Ends the running scenes and clears every queue and table, for a fresh
    // start. Not from inside a timer or an action: the scheduler and the
    // action manager walk the tables it empties, so that is a fatal error.
    void reset();

  private:
    Director();
    ~Director() = default;  // never destroyed: see getInstance
    // False, with a log line, while another scene change is pending or running.
    bool acceptsSceneChange();
    void applyPendingScene();
    void advanceTransition(double dt);
    void finishTransition();
    // Takes a scene off stage for good: exit (if it still runs), clean up, let go.
    static void retire(RefPtr<Scene> scene);

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    View defaultView_;
    View* view_ = &defaultView_;
    ViewFactory viewFactory_;
    std::vector<std::unique_ptr<View>> ownedViews_;
    double interval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    RefPtr<Scene> prepared_;
    int preparedKey_ = 0;
    Transition pendingTransition_;
    // While a transition runs, running_ is its outgoing scene and this its
    // incoming one, which transition_ lends out.
    RefPtr<Scene> incoming_;
    TransitionState transition_;
    double transitionElapsed_ = 0;
    unsigned long transitionsStarted_ = 0;  // kept over reset()
    bool paused_ = false;
    double totalTime_ = 0;
    unsigned long frames_ = 0;
    int scenesReplaced_ = 0;
    FrameRenderer* renderer_ = nullptr;

    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 design;
    };
    struct QueuedKey {
        KeyCode code;
        bool pressed;
    };
    using QueuedInput = std::variant<QueuedTouch, QueuedKey>;
    std::vector<QueuedInput> input_;
};

}  // namespace engine
