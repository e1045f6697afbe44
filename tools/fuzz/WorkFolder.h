#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// One work folder a process for a fuzz target that needs files, made at the
// first call and removed at exit; in memory where the machine has it, as
// every input writes (and a store flush waits for the disk).
inline std::filesystem::path fuzzWorkFolder(const char* target) {
    // A plain buffer, which outlives every static destructor.
    static char folder[4096];
    if (!folder[0]) {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto d = base / ("pinwheel-" + std::string(target) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::snprintf(folder, sizeof folder, "%s", d.c_str());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return folder;
}
