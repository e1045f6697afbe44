// What the child sees of the wash bay, drawn by the software renderer and
// compared with reviewed pictures in tests/data/screens/.
#include <gmock/gmock.h>

#include <string>

#include "DressUpFixture.h"
#include "engine/render/Screenshot.h"
#include "support/Golden.h"

using engine::Vec2;

namespace {

class DressUpScreenshotTest : public DressUpTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        DressUpTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(requireRealContent());
    }

    std::string shot(const char* moment) const {
        return "wash-bay-car" + std::to_string(GetParam()) + "-" + moment;
    }
};

TEST_P(DressUpScreenshotTest, StartMidSoapDecoratedAndMidDriveOff) {
    const int car = GetParam();
    Dress_up* screen = open(car);
    step(30);
    EXPECT_TRUE(golden::screenLooksLike(shot("start")));

    // Half the points soaped, the finger still down on the car.
    std::vector<Vec2> path = sweep(kSoapTool, car);
    harness().touchDown(path.front());
    for (size_t i = 1; i < path.size() / 2; ++i) harness().touchMove(path[i]);
    advance(1.0);
    EXPECT_TRUE(golden::screenLooksLike(shot("mid-soap")));
    harness().touchUp(path[path.size() / 2 - 1]);

    washAndSettle(car);
    advance(3.0);  // the success sparkle has faded
    for (auto [category, n] : {std::pair{1, 3}, std::pair{2, 5}, std::pair{3, 7}})
        pick(screen, category, n);
    advance(2.0);
    EXPECT_TRUE(golden::screenLooksLike(shot("decorated")));

    tap(screen->nextButton()->getPosition());
    advance(5.0);
    EXPECT_TRUE(golden::screenLooksLike(shot("mid-drive-off")));
}

INSTANTIATE_TEST_SUITE_P(TwoCars, DressUpScreenshotTest, ::testing::Values(1, 7),
                         [](const ::testing::TestParamInfo<int>& c) {
                             return "Car" + std::to_string(c.param);
                         });

}  // namespace
