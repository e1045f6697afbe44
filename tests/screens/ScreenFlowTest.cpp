#include <gtest/gtest.h>

#include "screens/ScreenFlow.h"
#include "support/ScreenFixture.h"

namespace {

using ScreenFlowTest = ScreenFixture;

// A screen built ahead of its way out was taken back under another key than
// it was made under (the screen's number for the way's): it was thrown away
// and built again at the change, and its frame paid for it all again.
TEST_F(ScreenFlowTest, TheScreenBuiltAheadOfAWayOutIsTheOneShown) {
    car_level = 1;
    run(engine::Scene::create());
    step();
    for (int w = 0; w < static_cast<int>(WayOut::Count); ++w) {
        SCOPED_TRACE(w);
        const WayOut way = static_cast<WayOut>(w);
        prepareWayOut(way);
        engine::Scene* prepared = director()->getPreparedScene();
        ASSERT_NE(prepared, nullptr);
        leaveBy(way);
        advance(1.5);
        EXPECT_EQ(scene(), prepared);
        EXPECT_EQ(director()->getPreparedScene(), nullptr);
    }
}

}  // namespace
