// Work handed to the main thread: tasks posted from other threads run once each, on the
// thread that drains, in the order each poster queued them; the thread sanitizer build runs
// this to check the queue's locking.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"

namespace {

using engine::MainThreadQueue;

TEST(MainThreadQueue, TasksFromOtherThreadsRunOnceInTheirOrderOnTheDrainingThread) {
    constexpr int kPosters = 4, kTasks = 200;
    MainThreadQueue queue;
    const std::thread::id drainer = std::this_thread::get_id();
    std::vector<std::vector<int>> ran(kPosters);  // touched by the draining thread only
    bool elsewhere = false;
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([&, p] {
            for (int i = 0; i < kTasks; ++i)
                queue.post([&, p, i] {
                    ran[p].push_back(i);
                    elsewhere |= std::this_thread::get_id() != drainer;
                });
        });
    // Drains while the posters are still at work, as frames do.
    for (size_t done = 0; done < size_t(kPosters) * kTasks;) {
        queue.drain();
        done = 0;
        for (const std::vector<int>& r : ran) done += r.size();
    }
    for (std::thread& t : posters) t.join();
    queue.drain();

    EXPECT_FALSE(elsewhere);
    std::vector<int> inOrder;
    for (int i = 0; i < kTasks; ++i) inOrder.push_back(i);
    for (int p = 0; p < kPosters; ++p) EXPECT_EQ(ran[p], inOrder) << "poster " << p;
    EXPECT_TRUE(queue.empty());
}

TEST(MainThreadQueue, ATaskPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    std::vector<std::string> ran;
    queue.post([&] {
        ran.push_back("first");
        queue.post([&] { ran.push_back("posted by first"); });
    });
    queue.drain();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_FALSE(queue.empty());
    queue.drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted by first"}));
}

}  // namespace

namespace {

// The mark of a run that ended stayed set: a thread made later that was given
// the ended thread's stack carries its id and was taken for the game's.
TEST(MainThreadMark, IsLetGoWhenItsHolderClearsItAndOnlyThen) {
    std::thread::id first;
    std::thread([&] {
        first = std::this_thread::get_id();
        engine::markMainThread();
        EXPECT_TRUE(engine::isMainThread());
        engine::clearMainThread();
        EXPECT_FALSE(engine::isMainThread());
    }).join();
    EXPECT_FALSE(engine::hasMainThread());

    // glibc hands a new thread the stack of one just joined, and its id with it.
    bool sameId = false, takenForMain = true;
    std::thread([&] {
        sameId = std::this_thread::get_id() == first;
        takenForMain = engine::isMainThread();
    }).join();
    EXPECT_FALSE(takenForMain) << (sameId ? "on the ended thread's id" : "on a new id");

    engine::markMainThread();
    std::thread([] { engine::clearMainThread(); }).join();
    EXPECT_TRUE(engine::isMainThread()) << "a thread that does not hold the mark cannot clear it";
    engine::clearMainThread();
    EXPECT_FALSE(engine::hasMainThread());
}

}  // namespace
