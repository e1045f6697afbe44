// libFuzzer target: arbitrary bytes as the store file. Opening must never
// crash, a file that is no usable store is set aside, and whatever the store
// acknowledges (a flush that returned true) must be there when it is opened again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/SqliteStore.h"
#include "tools/fuzz/WorkFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = fuzzWorkFolder("store-fuzz");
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
