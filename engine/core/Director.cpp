#include "engine/core/Director.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Services.h"

namespace engine {

namespace {
SurfaceAttributes& surfaceAttributes() {
    static SurfaceAttributes attributes;
    return attributes;
}
}  // namespace

void View::setSurfaceAttributes(const SurfaceAttributes& a) {
    surfaceAttributes() = a;
}
SurfaceAttributes View::getSurfaceAttributes() {
    return surfaceAttributes();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    designSize_ = Size(width, height);
}

Vec2 View::viewToDesign(Vec2 pixel) const {
    float sx = frameSize_.width > 0 ? designSize_.width / frameSize_.width : 1;
    float sy = frameSize_.height > 0 ? designSize_.height / frameSize_.height : 1;
    return {pixel.x * sx, (frameSize_.height - pixel.y) * sy};
}

Vec2 View::designToView(Vec2 point) const {
    float sx = designSize_.width > 0 ? frameSize_.width / designSize_.width : 1;
    float sy = designSize_.height > 0 ? frameSize_.height / designSize_.height : 1;
    return {point.x * sx, frameSize_.height - point.y * sy};
}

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
    return "?";
}

Director::Director() {
    markMainThread();
}

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still find it.
    static Director* director = new Director();
    return director;
}

void Director::setOpenGLView(View* view) {
    view_ = view ? view : &defaultView_;
}

View* Director::createView(const std::string& title) {
    View* view = viewFactory_ ? viewFactory_(title) : new View(title);
    ownedViews_.emplace_back(view);
    return view;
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
        replaceScene(scene);
        return;
    }
    scene->retain();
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
    if (acceptsSceneChange()) replaceScene(makeScene(), transition);
}

void Director::replaceScene(Scene* scene, Transition transition) {
    if (!scene || !acceptsSceneChange()) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    pending_ = scene;
    pendingTransition_ = transition;
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 locationInView) {
    input_.push_back(
        {false, phase, id, convertToGL(locationInView), locationInView, KeyCode::KEY_NONE, false});
}

void Director::queueTouchAt(TouchPhase phase, int id, Vec2 designLocation) {
    input_.push_back(
        {false, phase, id, designLocation, convertToUI(designLocation), KeyCode::KEY_NONE, false});
}

void Director::queueKey(KeyCode code, bool pressed) {
    input_.push_back({true, TouchPhase::BEGAN, 0, {}, {}, code, pressed});
}

void Director::mainLoop() {
    mainLoop(interval_);
}

void Director::mainLoop(double dt) {
    ++frames_;
    // 1. Input.
    std::vector<QueuedInput> input;
    input.swap(input_);
    for (const QueuedInput& in : input) {
        if (in.isKey) {
            events_.dispatchKey(in.key, in.pressed);
        } else {
            events_.dispatchTouch(in.phase, in.id, in.design, in.view);
        }
    }
    // 2. Answers from other threads.
    mainThread().drain();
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
    if (renderer_) renderer_->drawFrame();
    // 8. Objects nobody kept.
    AutoreleasePool::instance().drain();
}

void Director::applyPendingScene() {
    if (!pending_) return;
    Scene* incoming = pending_;
    Transition transition = pendingTransition_;
    pending_ = nullptr;
    ++scenesReplaced_;
    if (transition.kind == TransitionKind::NONE || transition.duration <= 0) {
        Scene* old = running_;
        running_ = incoming;
        if (old) {
            old->onExit();
            old->cleanup();
            old->release();
        }
        running_->onEnter();
        images().releaseUnused();
        return;
    }
    // The incoming scene starts now; the old one keeps running until the end.
    events_.setEnabled(false);
    transition_ = TransitionState{transition.kind, 0, running_, incoming};
    transitionElapsed_ = 0;
    pendingTransition_ = transition;
    incoming->onEnter();
}

void Director::advanceTransition(double dt) {
    if (!isInTransition()) return;
    transitionElapsed_ += dt;
    double duration = pendingTransition_.duration;
    transition_.progress = static_cast<float>(std::min(1.0, transitionElapsed_ / duration));
    if (transitionElapsed_ + kTimeEpsilon >= duration) finishTransition();
}

void Director::finishTransition() {
    Scene* old = transition_.outgoing;
    running_ = transition_.incoming;
    transition_ = TransitionState{};
    pendingTransition_ = Transition{};
    events_.setEnabled(true);
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    images().releaseUnused();
}

void Director::reset() {
    input_.clear();
    if (pending_) {
        pending_->release();
        pending_ = nullptr;
    }
    Scene* outgoing = transition_.outgoing;
    Scene* incoming = transition_.incoming;
    transition_ = TransitionState{};
    pendingTransition_ = Transition{};
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
    }
    if (incoming) running_ = incoming;
    if (running_) {
        if (running_->isRunning()) running_->onExit();
        running_->cleanup();
        running_->release();
        running_ = nullptr;
    }
    AutoreleasePool::instance().drain();
    mainThread().drain();
    scheduler_.clear();
    actions_.clear();
    events_.clear();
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
