#pragma once

#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace engine {

// Drives the framework without a window: frames on a clock the test
// controls, touches in design coordinates, keys, and lookups in the tree.
// Constructing one starts from a clean director; destroying it ends the
// running scenes.
class Harness {
  public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Director* director() const { return Director::getInstance(); }
    Scene* scene() const { return director()->getRunningScene(); }
    LogCapture& log() { return log_; }

    void step(int frames = 1);
    // Whole frames until the game clock has moved on by `seconds`.
    void advance(double seconds);

    void touchDown(Vec2 at, int id = 0);
    void touchMove(Vec2 to, int id = 0);
    void touchUp(Vec2 at, int id = 0);
    void touchCancel(Vec2 at, int id = 0);
    // Down and up, a frame each.
    void tap(Vec2 at, int id = 0);
    // Down at the first point, a move (and a frame) to each next one, up at the last.
    void drag(const std::vector<Vec2>& path, int id = 0);
    void keyRelease(KeyCode code = KeyCode::KEY_BACK);

    static Node* findByTag(Node* root, int tag);
    static Node* findByName(Node* root, const std::string& name);
    template <class T>
    static T* find(Node* root) {
        std::vector<T*> all = findAll<T>(root);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    static std::vector<T*> findAll(Node* root) {
        std::vector<T*> out;
        collect(root, [&](Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        });
        return out;
    }
    // Sprites (menu items included) showing the given image file.
    static std::vector<Node*> findByImage(Node* root, const std::string& file);

  private:
    static void collect(Node* root, const std::function<void(Node*)>& visit);
    LogCapture log_;
};

}  // namespace engine
