#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the game's main thread from any other thread. The director
// runs everything queued here once a frame, after input and before timers.
// Between two runs of the game nobody drains it: what is posted then waits
// for the next run, which delivers it before its first frame.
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

// The game's main thread: the director marks the thread that makes it, the
// runtime the thread that launches a run, and a run that ends clears the mark.
// Between runs no thread is the main thread; a thread made then may be given
// the ended thread's stack and with it the same id, so a mark left standing
// would take it for the game's.
void markMainThread();
// Lets go of the mark if this thread holds it.
void clearMainThread();
bool isMainThread();
// True while some thread holds the mark.
bool hasMainThread();

}  // namespace engine
