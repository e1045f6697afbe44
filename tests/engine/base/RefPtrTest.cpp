#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

class Counted : public ::testing::Test {
  protected:
    Harness harness;
    static void drain() { AutoreleasePool::instance().drain(); }
};

}  // namespace

TEST_F(Counted, APointerKeepsItsNodePastTheDrainAndLetsGoWithIt) {
    WeakRef<Node> watch;
    {
        RefPtr<Node> held = Node::create();
        watch = WeakRef<Node>(held.get());
        drain();
        ASSERT_NE(watch.get(), nullptr) << "held, the node outlives its pool reference";
        EXPECT_EQ(held->getReferenceCount(), 1u);

        RefPtr<Node> copy = held;
        EXPECT_EQ(held->getReferenceCount(), 2u);
        RefPtr<Node> moved = std::move(copy);
        EXPECT_EQ(held->getReferenceCount(), 2u) << "a move hands the reference on";
        moved = nullptr;
        EXPECT_EQ(held->getReferenceCount(), 1u);
    }
    EXPECT_EQ(watch.get(), nullptr);
}

// Assigning a pointer to something only its old object owns (a child held by
// nothing but its parent) must take the new one before letting go of the old.
TEST_F(Counted, ReassigningToWhatTheOldObjectOwnsKeepsIt) {
    RefPtr<Node> at = Node::create();
    Node* child = Node::create();
    at->addChild(child);
    drain();
    ASSERT_EQ(child->getReferenceCount(), 1u);
    WeakRef<Node> parent(at.get());
    at = child;
    EXPECT_EQ(parent.get(), nullptr);
    EXPECT_EQ(at.get(), child);
    EXPECT_EQ(at->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u);

    at = at.get();  // the same object: nothing changes hands
    EXPECT_EQ(child->getReferenceCount(), 1u);
}

// A node that takes itself off the graph from its own handler must live on
// until the frame's drain, not end while the handler still runs.
TEST_F(Counted, AKeptNodeLivesUntilTheNextDrain) {
    Scene* scene = Scene::create();
    harness.director()->runWithScene(scene);
    Node* leaving = Node::create();
    scene->addChild(leaving);
    drain();
    WeakRef<Node> watch(leaving);
    AutoreleasePool::instance().keep(leaving);
    leaving->removeFromParent();
    EXPECT_NE(watch.get(), nullptr);
    EXPECT_TRUE(AutoreleasePool::instance().contains(leaving));
    harness.step();
    EXPECT_EQ(watch.get(), nullptr);
}
