#pragma once

namespace engine {

class Scene;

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

// What a transition in progress looks like to the renderer.
struct TransitionState {
    TransitionKind kind = TransitionKind::NONE;
    float progress = 0;  // 0 to 1
    Scene* outgoing = nullptr;
    Scene* incoming = nullptr;
    float duration = 0;  // seconds
    // Which transition this is: never the same for two in a process, so
    // what a renderer keeps of one is never taken for another's.
    unsigned long serial = 0;
};

}  // namespace engine
