/*
 * Queues tasks from other threads for the main one and remembers which thread that is.
 */
#include "engine/core/MainThread.h"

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
        // Swapping empties the queue in one step, and the tasks then run unlocked, so a task may
        // post another without deadlock.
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
std::thread::id& mainId() {
    // If markMainThread() has not run, the first thread to ask becomes the main one.
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
}  // namespace

void markMainThread() {
    mainId() = std::this_thread::get_id();
}
bool isMainThread() {
    return mainId() == std::this_thread::get_id();
}

}  // namespace engine
