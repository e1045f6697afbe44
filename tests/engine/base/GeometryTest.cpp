/*
 * Checks the engine's 2D geometry: bounding boxes, rectangle edges, conversions between node and
 * world space, and the mapping of window pixels to the design canvas. The fixture supplies an
 * image source that knows one picture by size, so sprites get their dimensions without an image
 * file. World space has y pointing up while view pixels count down from the top. Results that pass
 * through rotation or scaling are compared with a small tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/core/Sprite.h"
#include "engine/headless/Harness.h"

using namespace engine;

namespace {

// One row of the bounding box table; expected is given as left, bottom, width and height in the
// parent's space.
struct BoxCase {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect expected;
};

class Geometry : public ::testing::Test {
  protected:
    void SetUp() override {
        auto images = std::make_unique<StaticImageSource>();
        images->add("box.png", 100, 50);
        setImages(std::move(images));
    }
    // The harness member outlives this call, because the fixture's members are destroyed after
    // TearDown.
    void TearDown() override { resetServices(); }
    Harness harness;
};

// Lower left corner and size together fix a rectangle, so the other edges need no check.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.getMinX(), expected.getMinX(), 1e-3) << actual;
    EXPECT_NEAR(actual.getMinY(), expected.getMinY(), 1e-3) << actual;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << actual;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << actual;
}

}  // namespace

TEST_F(Geometry, BoundingBoxFollowsAnchorScaleAndRotation) {
    // The box is 100 by 50 and its anchor sits at (200, 200). Scaled by 2 and 0.5 it is 200 by 25,
    // so a centred anchor puts its corner at 200 - 100 = 100 and 200 - 12.5 = 187.5. A quarter
    // turn makes it 50 by 100, with the corner at (175, 150).
    const BoxCase cases[] = {
        {"centred", {0.5f, 0.5f}, 1, 1, 0, Rect(150, 175, 100, 50)},
        {"bottom-left anchor", {0, 0}, 1, 1, 0, Rect(200, 200, 100, 50)},
        {"scaled about the anchor", {0.5f, 0.5f}, 2, 0.5f, 0, Rect(100, 187.5f, 200, 25)},
        {"scale 0 is a point at the position", {0.5f, 0.5f}, 0, 0, 0, Rect(200, 200, 0, 0)},
        {"quarter turn swaps the sides", {0.5f, 0.5f}, 1, 1, 90, Rect(175, 150, 50, 100)},
        {"flipped scale keeps the box", {0.5f, 0.5f}, -1, 1, 0, Rect(150, 175, 100, 50)},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::create("box.png");
        s->setAnchorPoint(c.anchor);
        s->setPosition(200, 200);
        s->setScale(c.scaleX, c.scaleY);
        s->setRotation(c.rotation);
        expectRect(s->getBoundingBox(), c.expected);
    }
}

TEST_F(Geometry, EdgesCountAsInside) {
    Rect r(10, 10, 20, 20);
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_TRUE(r.containsPoint({30, 30}));
    // The right edge lies at 10 + 20 = 30 and still belongs to the rectangle; a hundredth beyond
    // it does not.
    EXPECT_FALSE(r.containsPoint({30.01f, 20}));
    EXPECT_TRUE(r.intersectsRect(Rect(30, 30, 5, 5))) << "touching corners intersect";
    EXPECT_FALSE(r.intersectsRect(Rect(30.5f, 10, 5, 5)));
    Rect point(15, 15, 0, 0);
    EXPECT_TRUE(r.intersectsRect(point)) << "a zero-size box intersects what contains it";
    EXPECT_FALSE(Rect(0, 0, 5, 5).intersectsRect(point));
}

TEST_F(Geometry, RotationIsClockwise) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setRotation(90);
    // With y up, a clockwise quarter turn takes +x to -y.
    Vec2 p = child->convertToWorldSpace({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST_F(Geometry, LayerIgnoresAnchorForPlacementButScalesAboutIt) {
    Layer* layer = Layer::create();
    layer->setAnchorPoint({0.5f, 1.0f});
    // The anchor at the middle of the top edge must not shift the unscaled layer: its origin stays
    // at the world's origin.
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(0, 0));
    layer->setScaleY(0.9f);
    // The top edge stays put; everything moves towards it.
    EXPECT_NEAR(layer->convertToWorldSpace({512, 768}).y, 768, 1e-3);
    // The bottom edge is 768 below the anchor, and 0.9 of that is 691.2, which leaves it at 768 -
    // 691.2 = 76.8.
    EXPECT_NEAR(layer->convertToWorldSpace({512, 0}).y, 768 * 0.1f, 1e-3);
}

TEST_F(Geometry, NodeSpaceRoundTripsThroughNestedTransforms) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    a->setPosition(100, 50);
    a->setScale(2);
    b->setPosition(-30, 20);
    b->setRotation(30);
    // Unequal scales combined with a rotation make the order of the steps matter, so the inverse
    // has to undo them in exactly the reverse order.
    b->setScale(0.5f, 1.5f);
    Vec2 world(321, 123);
    Vec2 back = b->convertToWorldSpace(b->convertToNodeSpace(world));
    EXPECT_NEAR(back.x, world.x, 1e-3);
    EXPECT_NEAR(back.y, world.y, 1e-3);
}

TEST_F(Geometry, ViewPixelsMapOntoTheDesignCanvasByExactFit) {
    View view("test", Size(2048, 768));
    view.setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(view.viewToDesign({0, 0}), Vec2(0, 768)) << "top-left pixel is the top-left corner";
    EXPECT_EQ(view.viewToDesign({2048, 768}), Vec2(1024, 0));
    EXPECT_EQ(view.viewToDesign({1024, 384}), Vec2(512, 384));
    // Here x is halved and y is flipped: (300, 200) becomes (150, 568) on the canvas and must come
    // back unchanged.
    EXPECT_EQ(view.designToView(view.viewToDesign({300, 200})), Vec2(300, 200));
}
