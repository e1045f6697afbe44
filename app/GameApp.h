#pragma once

#include <functional>

namespace engine {
class Scene;
}

// The application object: created once by the native initialisation hook (or
// the desktop main), it runs the launch sequence and follows the app into the
// background and back. It is never deleted by game code.
class GameApp {
  public:
    using SceneFactory = std::function<engine::Scene*()>;

    GameApp();
    static GameApp* instance();

    // The first scene; the platform names it (the app knows no screen).
    static void setFirstScene(SceneFactory factory);

    // Rendering-surface hook, before the window is made: 8 bits a colour
    // channel and alpha, a 24-bit depth and an 8-bit stencil buffer.
    void initGLContextAttrs();
    // Launch-finished handler: the launch sequence. Always reports success.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
