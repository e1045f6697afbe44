// The demo aimed its fingers at canvas points while every screen is squeezed
// by the host's height factor, so under a factor its sweeps missed the car and
// it stalled at the wash.
#include <gtest/gtest.h>

#include <string>

#include "app/Globals.h"
#include "engine/store/SqliteStore.h"
#include "platform/desktop/InputScript.h"
#include "tests/platform/desktop/DesktopGameRun.h"

namespace {

class DemoScreenFitTest : public DesktopGameRun {};

// Drawing only the frames shot keeps it quick; the store and the log tell how
// far the demo got: car 1 washed opens car 2, which is unlocked and chosen.
TEST_F(DemoScreenFitTest, PlaysToTheSecondCarUnderABannersFactor) {
    const std::string store = path("store.db");
    ASSERT_EQ(run("--demo --draw-only-screenshots --scale-factor 0.85 --store '" + store +
                  "' --screenshot-dir '" + path("shots") + "'"),
              0)
        << "every screenshot is taken\n"
        << output();
    {
        engine::SqliteStore saved(store);
        EXPECT_EQ(saved.getIntegerForKey(keys::kCarLevel), 2) << "car 1 is washed";
        EXPECT_TRUE(saved.getBoolForKey(keys::carSelection(2))) << "car 2 is unlocked";
    }
    const std::string log = gameLog();
    EXPECT_NE(log.find("getScaleLevel answers 0.850000"), std::string::npos) << log;
    EXPECT_NE(log.find("GOTO_PLAYAREA"), std::string::npos) << "car 2 is chosen\n" << log;
}

}  // namespace
