#include <gmock/gmock.h>

#include "screens/LevelScreen.h"
#include "screens/StandInScreens.h"
#include "support/ScreenFixture.h"

using engine::Harness;
using engine::TransitionKind;

namespace {

using StandInTest = ScreenFixture;

// A position is given in the parent's space, so the parent converts it; the node must have one.
engine::Vec2 centreOf(engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

TEST_F(StandInTest, TitlePlayLeadsToCarSelectionAndBackReturns) {
    run(StandInMainScreen::createScene());
    step();
    auto play = Harness::findByImage(scene(), "Main_scren_Play.png");
    ASSERT_EQ(play.size(), 1u);
    tap(centreOf(play[0]));
    ASSERT_EQ(sceneChanges().size(), 1u);
    EXPECT_EQ(sceneChanges()[0].kind, TransitionKind::FLIP_X);
    advance(1.5);
    ASSERT_NE(Harness::find<LevelScreen>(scene()), nullptr);

    keyRelease();
    ASSERT_EQ(sceneChanges().size(), 2u);
    EXPECT_EQ(sceneChanges()[1].kind, TransitionKind::FADE);
    advance(1.5);
    EXPECT_NE(Harness::find<StandInMainScreen>(scene()), nullptr);
}

}  // namespace
