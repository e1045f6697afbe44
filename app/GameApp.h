#pragma once

// The application object: created once by the native initialisation hook (or
// the desktop main), it runs the launch sequence and follows the app into the
// background and back. It is never deleted by game code.
class GameApp {
  public:
    GameApp();
    static GameApp* instance();

    // Launch-finished handler: the launch sequence. Always reports success.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
