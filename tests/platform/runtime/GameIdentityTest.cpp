// What every platform tells the engine about the game, and where the desktop
// keeps its store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/StorePath.h"
#include "platform/desktop/DesktopStore.h"
#include "platform/runtime/GameIdentity.h"
#include "support/ScopedEnv.h"

namespace {

// Each step sets the variable and calls gameIdentity() again, so an identity cached from the first
// call would fail the later steps.
TEST(GameIdentity, NamesTheDataFolderAndTheProbeOfTheBuildUnlessTheEnvironmentSays) {
    {
        ScopedEnv probe("PINWHEEL_PROBE_URL", nullptr);
        engine::AppIdentity identity = gameIdentity();
        EXPECT_EQ(identity.organisation, "pinwheel");
        EXPECT_EQ(identity.application, "carwash");
        EXPECT_EQ(identity.userAgent, "pinwheel-carwash/1");
        // The expected value is the macro the build defines, not the environment variable of the
        // same name.
        EXPECT_EQ(identity.probeUrl, PINWHEEL_PROBE_URL);
    }
    {
        ScopedEnv probe("PINWHEEL_PROBE_URL", "");
        EXPECT_EQ(gameIdentity().probeUrl, PINWHEEL_PROBE_URL) << "an empty variable is not set";
    }
    ScopedEnv probe("PINWHEEL_PROBE_URL", "http://127.0.0.1:9/probe");
    EXPECT_EQ(gameIdentity().probeUrl, "http://127.0.0.1:9/probe");
}

// --store beats PINWHEEL_STORE beats store.db in the game's data folder.
TEST(DesktopStore, ExplicitPathThenEnvironmentThenTheDataFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder; the
    // removal clears what an earlier process with the same id left.
    fs::path dir = fs::temp_directory_path() / ("pinwheel-store-path-" + std::to_string(getpid()));
    fs::remove_all(dir);
    ScopedEnv xdg("XDG_DATA_HOME", dir.c_str());
    // The identity is shared by the whole process, so it is put back at the end. The checks
    // between are EXPECTs, which let a failing test still reach that.
    const engine::AppIdentity saved = engine::appIdentity();
    engine::setAppIdentity(gameIdentity());
    {
        ScopedEnv store("PINWHEEL_STORE", nullptr);
        std::string fallback = desktopStorePath();
        EXPECT_EQ(fallback, (dir / "pinwheel/carwash/store.db").string());
        // The folder was removed above, so finding it here shows it was made on the way to the
        // path.
        EXPECT_TRUE(fs::is_directory(engine::folderOf(fallback)));
        EXPECT_EQ(gameStorePath(), fallback);
    }
    {
        ScopedEnv store("PINWHEEL_STORE", "");
        EXPECT_EQ(desktopStorePath(), (dir / "pinwheel/carwash/store.db").string())
            << "an empty variable is not set";
    }
    {
        ScopedEnv store("PINWHEEL_STORE", "/elsewhere/env.db");
        EXPECT_EQ(desktopStorePath(), "/elsewhere/env.db");
        // PINWHEEL_STORE is still set here, so the argument has to win over it.
        EXPECT_EQ(desktopStorePath("/given/option.db"), "/given/option.db");
    }
    engine::setAppIdentity(saved);
    fs::remove_all(dir);
}

}  // namespace
