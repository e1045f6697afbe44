// Sprites and colour layers as the frame shows them: placement by anchor,
// turns, opacity, tint, flips (by flag and by negative scale), drawing order
// and what is skipped.
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SdlRenderer.h"

namespace render_test {
namespace {

using engine::Color3B;
using engine::Color4B;
using engine::LayerColor;
using engine::Node;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;

const SDL_Color kRed = rgb(220, 30, 30), kGreen = rgb(30, 200, 30), kBlue = rgb(30, 60, 220),
                kYellow = rgb(240, 220, 20), kGrey = rgb(60, 60, 60), kBlack = rgb(0, 0, 0);

class SpriteDrawingTest : public RenderTest {
  protected:
    Scene* scene() {
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(Color4B{60, 60, 60, 255}), -10);
        harness_.director()->runWithScene(s);
        return s;
    }
    Sprite* quadrants(Node* parent, Vec2 at, int z = 0) {
        Sprite* sprite = Sprite::create("quadrants.png");
        sprite->setPosition(at);
        parent->addChild(sprite, z);
        return sprite;
    }
};

TEST_F(SpriteDrawingTest, PlacesTurnsFlipsAndTintsSprites) {
    Scene* s = scene();
    // Anchor at the bottom-left corner: the picture spans (100..164, 600..648).
    quadrants(s, {100, 600})->setAnchorPoint({0, 0});
    // Anchor in the middle, turned a quarter clockwise about (300, 624):
    // the top-left red quadrant moves to the top right.
    quadrants(s, {300, 624})->setRotation(90);
    // Flipped by flag and by negative scale: both mirror left and right.
    quadrants(s, {500, 624})->setFlippedX(true);
    quadrants(s, {700, 624})->setScaleX(-1);
    // Upside down by flag, and by negative y scale.
    quadrants(s, {500, 500})->setFlippedY(true);
    quadrants(s, {700, 500})->setScaleY(-1);
    // Half opacity over the grey, and a tint that keeps only the red.
    quadrants(s, {100, 500})->setOpacity(128);
    quadrants(s, {300, 500})->setColor(Color3B{255, 0, 0});
    // Twice the size and turned 45 degrees, a child of a moved parent.
    Node* holder = Node::create();
    holder->setPosition(200, 200);
    s->addChild(holder);
    Sprite* big = quadrants(holder, {100, 100});
    big->setScale(2);
    big->setRotation(45);
    quadrants(s, {900, 200})->setAnchorPoint({1, 1});
    quadrants(s, {900, 624})->setRotation(180);
    quadrants(s, {900, 500})->setRotation(270);
    harness_.step();

    engine::SurfacePtr frame = engine::renderScreenshot();
    ASSERT_TRUE(frame);
    struct Probe {
        const char* what;
        Vec2 at;
        SDL_Color want;
    } probes[] = {
        {"anchor (0,0): top left of the picture", {110, 640}, kRed},
        {"anchor (0,0): bottom right", {155, 605}, kYellow},
        {"anchor (0,0): nothing left of the corner", {95, 610}, kGrey},
        {"turned 90: red now top right", {310, 640}, kRed},
        {"turned 90: blue now top left", {290, 640}, kBlue},
        {"turned 90: yellow now bottom left", {290, 608}, kYellow},
        {"flipped x: green top left", {490, 634}, kGreen},
        {"flipped x: red top right", {510, 634}, kRed},
        {"scale x -1: green top left", {690, 634}, kGreen},
        {"flipped y: blue top left", {490, 510}, kBlue},
        {"scale y -1: blue top left", {690, 510}, kBlue},
        {"half opacity red over grey", {90, 510}, rgb(140, 45, 45)},
        {"red-only tint of the green quadrant", {310, 510}, rgb(30, 0, 0)},
        {"tint keeps red on red", {290, 510}, rgb(220, 0, 0)},
        {"child at parent + position, turned 45: red straight up", {300, 340}, kRed},
        {"child turned 45: yellow straight down", {300, 260}, kYellow},
        {"anchor (1,1): picture below and left of the point", {890, 190}, kGreen},
        {"half turn: yellow top left", {890, 634}, kYellow},
        {"half turn: red bottom right", {910, 614}, kRed},
        {"three quarters: green top left", {890, 520}, kGreen},
        {"three quarters: red bottom left", {890, 480}, kRed},
        {"anchor (1,1): nothing right of it", {905, 190}, kGrey},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(at(frame.get(), p.at.x, p.at.y), p.want)) << p.what;
    expectReference(frame.get(), "sprites");
}

TEST_F(SpriteDrawingTest, SkipsHiddenAndZeroScaleNodesWithTheirChildren) {
    Scene* s = scene();
    Sprite* hidden = quadrants(s, {200, 384});
    hidden->setVisible(false);
    quadrants(hidden, {32, 24});  // would cover the same place
    Node* squashed = Node::create();
    squashed->setScale(0);
    s->addChild(squashed);
    quadrants(squashed, {600, 384});
    Node* flat = Node::create();
    flat->setScaleY(0);
    s->addChild(flat);
    quadrants(flat, {800, 384});
    harness_.step();
    engine::SurfacePtr frame = engine::renderScreenshot();
    for (float x : {200.f, 600.f, 800.f}) {
        EXPECT_TRUE(near(at(frame.get(), x - 10, 394), kGrey)) << x;
        EXPECT_TRUE(near(at(frame.get(), x + 10, 374), kGrey)) << x;
    }
}

TEST_F(SpriteDrawingTest, DrawsByZOrderThenOrderOfAdding) {
    Scene* s = scene();
    // Added first but above: z 2 over z 1.
    Sprite* top = quadrants(s, {300, 400}, 2);
    top->setColor(Color3B{0, 0, 0});
    quadrants(s, {310, 400}, 1);
    // Equal z: the later one on top.
    quadrants(s, {600, 400});
    quadrants(s, {610, 400})->setColor(Color3B{0, 0, 0});
    // A child with negative z goes under its parent, a positive one over it.
    Sprite* parent = quadrants(s, {800, 400});
    Sprite* under = Sprite::create("quadrants.png");
    under->setColor(Color3B{0, 0, 0});
    under->setPosition(40, 24);
    parent->addChild(under, -1);
    Sprite* over = Sprite::create("quadrants.png");
    over->setColor(Color3B{0, 0, 0});
    over->setPosition(32, 44);
    parent->addChild(over, 1);
    harness_.step();
    engine::SurfacePtr frame = engine::renderScreenshot();
    EXPECT_TRUE(near(at(frame.get(), 305, 395), kBlack)) << "z 2 over z 1";
    EXPECT_TRUE(near(at(frame.get(), 605, 395), kBlack)) << "later over earlier";
    EXPECT_TRUE(near(at(frame.get(), 805, 395), kYellow)) << "z -1 child under its parent";
    EXPECT_TRUE(near(at(frame.get(), 790, 425), kBlack)) << "z 1 child over its parent";
}

TEST_F(SpriteDrawingTest, ColourLayersBlendAndOpacityZeroDrawsNothing) {
    Scene* s = scene();
    quadrants(s, {200, 384})->setScale(4);
    LayerColor* veil = LayerColor::create(Color4B{255, 255, 255, 128}, 300, 200);
    veil->setPosition(50, 300);
    s->addChild(veil);
    LayerColor* clear = LayerColor::create(Color4B{255, 0, 0, 0}, 400, 400);
    clear->setPosition(500, 200);
    s->addChild(clear);
    LayerColor* solid = LayerColor::create(Color4B{0, 0, 200, 255}, 100, 50);
    solid->setPosition(700, 600);
    s->addChild(solid);
    harness_.step();
    engine::SurfacePtr frame = engine::renderScreenshot();
    EXPECT_TRUE(near(at(frame.get(), 150, 420), rgb(238, 143, 143))) << "white veil over red";
    EXPECT_TRUE(near(at(frame.get(), 60, 310), rgb(158, 158, 158))) << "white veil over grey";
    EXPECT_TRUE(near(at(frame.get(), 600, 300), kGrey)) << "opacity 0 draws nothing";
    EXPECT_TRUE(near(at(frame.get(), 750, 625), rgb(0, 0, 200))) << "layer corner at its position";
    EXPECT_TRUE(near(at(frame.get(), 750, 655), kGrey)) << "and only its content size";
    expectReference(frame.get(), "colour-layers");
}

// Exact fit: each axis is stretched on its own, nothing is cut or bordered.
TEST_F(SpriteDrawingTest, StretchesTheCanvasOverAnyOutputSize) {
    Scene* s = scene();
    Sprite* corner = quadrants(s, {0, 0});
    corner->setAnchorPoint({0, 0});
    Sprite* far = quadrants(s, {1024, 768});
    far->setAnchorPoint({1, 1});
    harness_.step();
    for (auto size : {std::pair{512, 768}, std::pair{1600, 600}, std::pair{300, 900}}) {
        engine::SurfacePtr frame = engine::renderScreenshot(size.first, size.second);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(near(at(frame.get(), 3, 3), kBlue)) << size.first << "x" << size.second;
        EXPECT_TRUE(near(at(frame.get(), 1020, 764), kGreen)) << size.first << "x" << size.second;
        EXPECT_TRUE(near(at(frame.get(), 60, 4), kYellow)) << size.first << "x" << size.second;
        EXPECT_TRUE(near(at(frame.get(), 70, 30), kGrey)) << size.first << "x" << size.second;
    }
}

// Runs of quads with the same texture and blend go to SDL together.
TEST_F(SpriteDrawingTest, BatchesQuadsThatShareATexture) {
    Scene* s = scene();
    for (int i = 0; i < 50; ++i) quadrants(s, {20.0f * i, 300});
    Node* discs = Node::create();
    s->addChild(discs);
    for (int i = 0; i < 10; ++i) {
        Sprite* d = Sprite::create("disc.png");
        d->setPosition(20.0f * i, 500);
        discs->addChild(d);
    }
    quadrants(s, {500, 100});
    // Turned, since the software renderer copies unturned sprites one by one.
    for (Sprite* sprite : engine::Harness::findAll<Sprite>(s)) sprite->setRotation(10);
    harness_.step();
    engine::SurfacePtr image(
        SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(image.get());
    ASSERT_NE(renderer, nullptr);
    {
        engine::SdlRenderer drawing(renderer);
        drawing.drawFrame();
        // The grey layer, 50 quadrants, 10 discs, the last quadrant.
        EXPECT_EQ(drawing.lastFrameStats().drawCalls, 4);
        EXPECT_EQ(drawing.lastFrameStats().quads, 62);
    }
    SDL_DestroyRenderer(renderer);
}

}  // namespace
}  // namespace render_test
