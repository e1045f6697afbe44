/*
 * Runs the director frame by frame for tests and feeds it input. Every input helper queues its
 * event first and then steps one frame, so a gesture made of several events spreads over several
 * frames. The lookups share one recursive walk of the node tree and give null or an empty list for
 * a null root.
 */
#include "engine/headless/Harness.h"

#include <cmath>

#include "engine/core/Sprite.h"

namespace engine {

Harness::Harness() {
    // The director is a shared singleton, so scenes left by earlier code must go before this
    // harness uses it.
    Director::getInstance()->reset();
}

Harness::~Harness() {
    // Runs before log_ is destroyed, so the log capture still exists while the scenes end.
    Director::getInstance()->reset();
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) director()->mainLoop();
}

void Harness::advance(double seconds) {
    // Rounds to the nearest frame count: at an interval of 1/60, half a second is 30 frames, even
    // if the division comes out just under 30.
    step(static_cast<int>(std::llround(seconds / director()->getAnimationInterval())));
}

void Harness::touchDown(Vec2 at, int id) {
    director()->queueTouchAt(TouchPhase::BEGAN, id, at);
    step();
}

void Harness::touchMove(Vec2 to, int id) {
    director()->queueTouchAt(TouchPhase::MOVED, id, to);
    step();
}

void Harness::touchUp(Vec2 at, int id) {
    director()->queueTouchAt(TouchPhase::ENDED, id, at);
    step();
}

void Harness::touchCancel(Vec2 at, int id) {
    director()->queueTouchAt(TouchPhase::CANCELLED, id, at);
    step();
}

void Harness::tap(Vec2 at, int id) {
    touchDown(at, id);
    touchUp(at, id);
}

void Harness::drag(const std::vector<Vec2>& path, int id) {
    if (path.empty()) return;
    touchDown(path.front(), id);
    // Starts at 1 because touchDown() has used the first point. Three points take four frames:
    // down, two moves and up; a single point acts as a tap.
    for (size_t i = 1; i < path.size(); ++i) touchMove(path[i], id);
    touchUp(path.back(), id);
}

void Harness::keyRelease(KeyCode code) {
    director()->queueKey(code, false);
    step();
}

void Harness::collect(Node* root, const std::function<void(Node*)>& visit) {
    if (!root) return;
    // Parents are visited before their children, and siblings in list order, which decides what
    // the find functions return first.
    visit(root);
    for (Node* child : root->getChildren()) collect(child, visit);
}

Node* Harness::findByTag(Node* root, int tag) {
    Node* found = nullptr;
    collect(root, [&](Node* n) {
        // The walk does not stop at a match, so the check on found keeps the first one.
        if (!found && n->getTag() == tag) found = n;
    });
    return found;
}

Node* Harness::findByName(Node* root, const std::string& name) {
    Node* found = nullptr;
    collect(root, [&](Node* n) {
        if (!found && n->getName() == name) found = n;
    });
    return found;
}

std::vector<Node*> Harness::findByImage(Node* root, const std::string& file) {
    std::vector<Node*> out;
    collect(root, [&](Node* n) {
        // Nodes that are not sprites give null here and are passed over.
        auto* s = dynamic_cast<Sprite*>(n);
        if (s && s->getFileName() == file) out.push_back(n);
    });
    return out;
}

}  // namespace engine
