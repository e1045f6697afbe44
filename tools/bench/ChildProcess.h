#pragma once

// A benchmark's child process: a program run to its end with the bench's
// environment less what the child must not inherit, its output in a file, and
// what wait4 says of it (exit status and resource use, all its threads).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace bench {

// The game a bench runs: the one built beside it, or another build that
// PINWHEEL_GAME names.
inline std::string gameToMeasure(const char* built) {
    const char* other = std::getenv("PINWHEEL_GAME");
    return other ? other : built;
}

struct ChildRun {
    bool started = false;
    int status = 0;
    struct rusage usage {};

    bool succeeded() const { return started && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Starts args[0] with `args`, in an environment of `env` and the bench's own
// variables whose names start with none of `dropped` (each written with its
// '=' where the whole name is meant); standard output and error go to `out`.
// Its pid, or 0 when it cannot start.
inline pid_t startChild(std::vector<std::string> args, std::vector<std::string> env,
                        const std::vector<std::string>& dropped, const std::string& out) {
    for (char** e = environ; *e; ++e) {
        std::string kept = *e;
        bool drop = false;
        for (const std::string& prefix : dropped) drop = drop || kept.rfind(prefix, 0) == 0;
        if (!drop) env.push_back(kept);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    int rc = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? child : 0;
}

// Waits for a child that startChild started (0: none) to end.
inline ChildRun waitChild(pid_t child) {
    ChildRun run;
    if (child == 0) return run;
    run.started = true;
    wait4(child, &run.status, 0, &run.usage);
    return run;
}

// Runs a child to its end, as startChild starts it.
inline ChildRun runChild(std::vector<std::string> args, std::vector<std::string> env,
                         const std::vector<std::string>& dropped, const std::string& out) {
    return waitChild(startChild(std::move(args), std::move(env), dropped, out));
}

// What a child wrote to `out`, for the message when it failed.
inline std::string childOutput(const std::string& out) {
    std::ifstream said(out);
    return std::string(std::istreambuf_iterator<char>(said), {});
}

}  // namespace bench
