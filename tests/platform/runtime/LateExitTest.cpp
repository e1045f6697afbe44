// A library may call exit() while the game runs (Xlib does when the display
// goes, SDL's X11 message box did in a forked child). exit() runs the static
// destructors, so no object with static storage duration may own a thread:
// the desktop ends its services itself on every way out of main. A forked
// child shows the fault at once: it has none of its parent's threads, so a
// static destructor that joins them hangs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Services.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/image/TextureCache.h"

namespace {

// A sanitizer's own work at exit (the leak check stops every thread it knows
// of) is not safe in a forked child of a process with threads.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(LateExit, FindsNoWorkerThreadToJoin) {
    if (kSanitized) GTEST_SKIP() << "a sanitizer's exit in a forked child can hang by itself";
    // The services of the desktop game that run threads of their own.
    engine::setImages(std::make_unique<engine::TextureCache>());
    engine::setHttp(std::make_unique<engine::CurlHttpClient>());
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a hung exit ends by the alarm's signal
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    engine::resetServices();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "exit() in a forked child did not end cleanly: a static destructor stops worker "
           "threads the child does not have (signal "
        << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
}

}  // namespace
