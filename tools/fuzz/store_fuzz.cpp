// libFuzzer target: arbitrary bytes as the store file. Opening must never
// crash, a file that is no usable store is set aside, and whatever the store
// acknowledges (a flush that returned true) must be there when it is opened again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/SqliteStore.h"

namespace {

// One work folder a process, removed at exit (a plain buffer, which outlives
// every static destructor).
char workFolder[4096];

void removeWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

std::filesystem::path folder() {
    if (!workFolder[0]) {
        // In memory where the machine has it: every flush waits for the disk.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto d = base / ("pinwheel-store-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::snprintf(workFolder, sizeof workFolder, "%s", d.c_str());
        std::atexit(removeWorkFolder);
    }
    return workFolder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = folder();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
        std::filesystem::remove(entry.path(), ignored);
    const std::string path = (dir / "store.db").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool acknowledged = false;
    int level = 0;
    {
        engine::SqliteStore store(path);
        level = store.getIntegerForKey("car_level", 0) + 1;
        store.getBoolForKey("carselection2", false);
        store.setIntegerForKey("car_level", level);
        store.setBoolForKey("temp", true);
        acknowledged = store.flush() && store.isOnDisk();
    }
    if (acknowledged) {
        engine::SqliteStore again(path);
        if (again.getIntegerForKey("car_level", -1) != level || !again.getBoolForKey("temp"))
            std::abort();  // an acknowledged write was lost
    }
    return 0;
}
