// What a grown-up sees of the gate, drawn by the software renderer and compared with
// reviewed pictures in tests/data/screens/: the path and the hand that shows how, and a
// miss being told.
#include <gmock/gmock.h>

#include "bridge/NativeMethods.h"
#include "engine/base/MainThread.h"
#include "screens/GrownUpGate.h"
#include "screens/LevelScreen.h"
#include "support/Golden.h"
#include "support/ScreenFixture.h"

namespace {

class GateScreenshotTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(requireRealContent());
        setGrownUpGate(true);
        engine::mainThread().drain();
        start<LevelScreen>();
        device().setRandom(3);  // the spot waits up right and glides round to the left
        GrownUpGate::ask(scene()->getChildren().front(), [] {});
        step();
    }
    GrownUpGate* gate() const { return engine::Harness::find<GrownUpGate>(scene()); }
    engine::Vec2 spot() const { return gate()->convertToWorldSpace(gate()->spotAt()); }
};

TEST_F(GateScreenshotTest, TheHandHalfWayAlongThePath) {
    advance(0.5 + GrownUpGate::kHoldSeconds / 2);
    EXPECT_TRUE(golden::screenLooksLike("gate-hand-half-way"));
}

TEST_F(GateScreenshotTest, AMissAfterTwoSecondsMidShake) {
    harness().touchDown(spot());
    for (int i = 0; i < 130 && gate(); ++i) harness().touchMove(spot());
    harness().touchUp(spot());
    advance(0.2);
    EXPECT_TRUE(golden::screenLooksLike("gate-miss-mid-shake"));
}

}  // namespace
