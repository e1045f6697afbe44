#include "engine/base/MainThread.h"

#include <atomic>
#include <thread>

namespace engine {

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
}

bool MainThreadQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.empty();
}

MainThreadQueue& mainThread() {
    static MainThreadQueue queue;
    return queue;
}

namespace {
// Read by any thread (a host's call back asks), written by the game's.
// A default id belongs to no thread.
std::atomic<std::thread::id> mainId{std::thread::id()};
}  // namespace

void markMainThread() {
    mainId.store(std::this_thread::get_id());
}
void clearMainThread() {
    // Only the holder lets go: a run ending late must not clear the next one's mark.
    std::thread::id mine = std::this_thread::get_id();
    mainId.compare_exchange_strong(mine, std::thread::id());
}
bool isMainThread() {
    return mainId.load() == std::this_thread::get_id();
}
bool hasMainThread() {
    return mainId.load() != std::thread::id();
}

}  // namespace engine
