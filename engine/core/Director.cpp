/*
 * Owns the scenes and the frame loop that moves them on and off stage. A requested scene waits in
 * pending_ and becomes running_ at once, or passes through incoming_ while a transition plays; the
 * scenes it replaces leave through retire(). Handlers, timers and actions therefore keep the same
 * running scene until the later steps of mainLoop. transition_.incoming doubles as the flag for a
 * transition under way, so it is set before the new scene enters and cleared before the old one
 * exits.
 */
#include "engine/core/Director.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/Services.h"
#include "engine/core/TypeName.h"

namespace engine {

namespace {
// One line a scene change (the first scene is none), and no more: the log
// then tells where the child is ("it got stuck after the car wash") without
// a line a frame.
void logSceneChange(const Scene* incoming, const Transition& transition) {
    log("scene change to %s (%s, %.1f s)", screenClassOf(incoming).c_str(),
        transitionName(transition.kind), static_cast<double>(transition.duration));
}
}  // namespace

Director::Director() {
    // The thread that first calls getInstance() becomes the main thread, so that call belongs on
    // the game's thread.
    markMainThread();
}

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still find it.
    static Director* director = new Director();
    return director;
}

Stage& directorStage() {
    return *Director::getInstance();
}

View& Director::createView(const std::string& title) {
    std::unique_ptr<View> view = viewFactory_ ? viewFactory_(title) : nullptr;
    // Also covers a factory that returns null, so the caller gets a view either way.
    if (!view) view = std::make_unique<View>(title);
    ownedViews_.push_back(std::move(view));
    return *ownedViews_.back();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    view_->setDesignResolutionSize(width, height, policy);
}

Size Director::getWinSize() const {
    return view_->getDesignResolutionSize();
}

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    return view_->viewToDesign(viewPoint);
}
Vec2 Director::convertToUI(Vec2 glPoint) const {
    return view_->designToView(glPoint);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || pending_) {
        // With a scene already there this is a plain cut, subject to the same refusal as any other
        // change.
        replaceScene(scene);
        return;
    }
    running_ = scene;
    running_->onEnter();
}

bool Director::acceptsSceneChange() {
    if (!isInTransition() && !pending_) return true;
    log("replaceScene ignored: a scene change (%s) is already under way",
        transitionName(isInTransition() ? transition_.kind : pendingTransition_.kind));
    return false;
}

void Director::replaceScene(const SceneFactory& makeScene, Transition transition) {
    // Asked before makeScene() runs; the overload asks again, which also catches a factory that
    // requested a change itself.
    if (acceptsSceneChange()) replaceScene(makeScene(), transition);
}

void Director::replaceScene(Scene* scene, Transition transition) {
    if (!scene || !acceptsSceneChange()) return;
    // Nothing to change from: the scene enters right away and the transition is ignored. pending_
    // is null here, so runWithScene cannot call back into this.
    if (!running_) {
        runWithScene(scene);
        return;
    }
    pending_ = scene;
    pendingTransition_ = transition;
}

void Director::prepareScene(int key, const SceneFactory& makeScene) {
    if (!running_ || pending_ || isInTransition()) return;
    // Let go before the factory runs, so two prepared scenes are never held side by side.
    retire(std::move(prepared_));
    prepared_ = makeScene();
    preparedKey_ = key;
}

Scene* Director::takePreparedScene(int key) {
    if (!prepared_ || preparedKey_ != key) return nullptr;
    RefPtr<Scene> scene = std::move(prepared_);
    // The local reference ends on return; the pool's extra one keeps the raw pointer valid until
    // the next drain, by which time pending_ can hold the scene.
    AutoreleasePool::instance().keep(scene.get());
    return scene.get();
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

Vec2 Director::queueTouch(TouchPhase phase, int id, Vec2 pixel) {
    const Vec2 design = convertToGL(pixel);
    queueTouchAt(phase, id, design);
    return design;
}

void Director::queueTouchAt(TouchPhase phase, int id, Vec2 designLocation) {
    input_.emplace_back(QueuedTouch{phase, id, designLocation});
}

void Director::queueKey(KeyCode code, bool pressed) {
    input_.emplace_back(QueuedKey{code, pressed});
}

void Director::mainLoop() {
    mainLoop(interval_);
}

void Director::mainLoop(double dt, bool draw) {
    ++frames_;
    // 1. Input.
    std::vector<QueuedInput> input;
    // Swapped out so that handlers can queue more input without disturbing this walk; it is
    // delivered next frame.
    input.swap(input_);
    for (const QueuedInput& in : input) {
        if (const auto* key = std::get_if<QueuedKey>(&in)) {
            events_.dispatchKey(running_.get(), key->code, key->pressed);
        } else if (const auto* touch = std::get_if<QueuedTouch>(&in)) {
            events_.dispatchTouch(running_.get(), touch->phase, touch->id, touch->design);
        }
    }
    // 2. Answers from other threads.
    mainThread().drain();
    // Pausing stops the clock and these steps only: input, worker answers, scene changes and
    // drawing go on.
    if (!paused_) {
        totalTime_ += dt;
        // 3. Timers, 4. actions, 5. transition.
        scheduler_.update(static_cast<float>(dt));
        actions_.update(static_cast<float>(dt));
        advanceTransition(dt);
    }
    // 6. A scene change asked for during this frame.
    applyPendingScene();
    // 7. Draw.
    if (draw && renderer_) renderer_->drawFrame();
    // 8. Objects nobody kept.
    AutoreleasePool::instance().drain();
}

void Director::applyPendingScene() {
    if (!pending_) return;
    RefPtr<Scene> incoming = std::move(pending_);
    retire(std::move(prepared_));  // made for another way out
    Transition transition = pendingTransition_;
    pendingTransition_ = Transition{};
    ++scenesReplaced_;
    logSceneChange(incoming.get(), transition);
    // A transition with a kind but no duration is a cut too, which keeps zero out of the division
    // in advanceTransition.
    if (transition.kind == TransitionKind::NONE || transition.duration <= 0) {
        RefPtr<Scene> old = std::move(running_);
        running_ = std::move(incoming);
        // The old scene exits before the new one enters, though getRunningScene() already names
        // the new one. Textures are released last, when only the new scene's use counts.
        retire(std::move(old));
        running_->onEnter();
        images().releaseUnused();
        return;
    }
    // The incoming scene starts now; the old one keeps running until the end.
    events_.setEnabled(false);
    incoming_ = std::move(incoming);
    transition_ =
        TransitionState{transition.kind, 0, running_.get(), incoming_.get(), transition.duration};
    transition_.serial = ++transitionsStarted_;
    transitionElapsed_ = 0;
    // The outgoing scene as it is now, drawn or not: its still picture is
    // what the transition shows of it.
    if (renderer_) renderer_->transitionStarted();
    // Entered last, with transition_ filled in, so a change requested from onEnter is refused.
    incoming_->onEnter();
}

void Director::advanceTransition(double dt) {
    if (!isInTransition()) return;
    transitionElapsed_ += dt;
    // For 0.5 s in steps of 0.2 s, progress goes 0.4, 0.8, then 1.2 capped to 1.
    transition_.progress =
        static_cast<float>(std::min(1.0, transitionElapsed_ / transition_.duration));
    // The tolerance keeps rounding in the summed steps from costing an extra frame.
    if (transitionElapsed_ + kTimeEpsilon >= transition_.duration) finishTransition();
}

void Director::finishTransition() {
    RefPtr<Scene> old = std::move(running_);
    running_ = std::move(incoming_);
    // Drops the borrowed scene pointers before the old scene can be destroyed. A change requested
    // from its onExit is accepted and applied later this frame.
    transition_ = TransitionState{};
    events_.setEnabled(true);
    retire(std::move(old));
    images().releaseUnused();
}

void Director::retire(RefPtr<Scene> scene) {
    if (!scene) return;
    // A scene that was prepared but never entered gets only the cleanup.
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
}

void Director::reset() {
    if (scheduler_.isUpdating() || actions_.isUpdating())
        fatal(
            "Director::reset called from inside %s: the walk would read past the end of the "
            "tables it empties; reset between frames instead",
            scheduler_.isUpdating() ? "a timer" : "an action");
    input_.clear();
    pending_ = nullptr;
    retire(std::move(prepared_));
    RefPtr<Scene> incoming = std::move(incoming_);
    transition_ = TransitionState{};
    pendingTransition_ = Transition{};
    // The outgoing scene of a transition is the running one.
    retire(std::move(running_));
    retire(std::move(incoming));
    // Pooled objects go first, so life tokens of those freed have expired when the waiting tasks
    // run. Tasks are run, not discarded, and whatever they schedule is cleared below.
    AutoreleasePool::instance().drain();
    mainThread().drain();
    scheduler_.clear();
    actions_.clear();
    events_.clear();
    // Pointed back at the default before ownedViews_ is emptied, or view_ could dangle.
    view_ = &defaultView_;
    defaultView_ = View();
    ownedViews_.clear();
    viewFactory_ = nullptr;
    interval_ = 1.0 / 60.0;
    displayStats_ = false;
    paused_ = false;
    totalTime_ = 0;
    frames_ = 0;
    scenesReplaced_ = 0;
    renderer_ = nullptr;
}

}  // namespace engine
