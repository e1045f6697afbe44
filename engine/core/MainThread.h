#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the game's main thread from any other thread. The director
// runs everything queued here once a frame, after input and before timers.
class MainThreadQueue {
  public:
    void post(std::function<void()> task);
    // Runs what was queued before the call; tasks posted meanwhile wait a frame.
    void drain();
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

MainThreadQueue& mainThread();

// The thread that last called markMainThread(): the director does when it is
// made, the runtime when it launches the game.
void markMainThread();
bool isMainThread();

}  // namespace engine
