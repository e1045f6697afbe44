/*
 * Lays out an animated landscape from small constant tables and leaves it after a fixed time. init
 * measures the window first, because place and addSprite turn table coordinates into window
 * positions and scales using those members. The add methods then create the sprites, keep them in
 * members and start actions that run unattended. From then on the actions, the one-shot timer
 * behind Replace_scene and the network probe run side by side, and the probe's answer does not
 * touch that timer.
 */
#include "screens/Loading_Screen.h"

#include <string>
#include <vector>

#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/core/ActionComposites.h"
#include "engine/core/Event.h"
#include "engine/core/Services.h"
#include "engine/core/Tween.h"
#include "screens/ScreenFlow.h"

using namespace engine;

namespace {

// Positions are written in a 768 x 1024 frame and stretched over the window.

struct Cloud {
    const char* image;
    Vec2 start;
    Vec2 far;
};
// Clouds one and three drift leftwards, cloud two rightwards. The first covers 1200 frame units in
// 12 seconds, 100 a second, and its start at x 1000 lies 232 beyond the 768-wide frame.
constexpr Cloud kClouds[3] = {
    {"Cloud-1.png", {1000, 680}, {-200, 680}},
    {"Cloud-2.png", {-384, 830}, {850, 830}},
    {"Cloud-3.png", {1000, 950}, {-200, 950}},
};
constexpr float kCloudTime = 12.0f;

// A tree stands on the foot of its trunk and rocks between two angles.
struct Tree {
    const char* image;
    Vec2 first;
    float firstAngle;
    float secondAngle;
};
// The middle tree leans the other way first, so it rocks against its neighbours.
constexpr Tree kTrees[3] = {
    {"Tree-1.png", {252.216034f, 208.498505f}, -2.0f, 2.0f},
    {"Tree-2.png", {396.978241f, 235.454239f}, 2.0f, -2.0f},
    {"Tree-3.png", {528.761841f, 233.45752f}, -2.0f, 2.0f},
};
// The trees end up this much lower than where they are first put.
constexpr float kTreeDrop = 100.0f;

// After its first pass a bird comes back from its return point, not its start.
struct Bird {
    Vec2 start;
    Vec2 far;
    float flightTime;
    Vec2 back;
};
// Later passes keep the flight time over a different distance: the first bird crosses 800 units
// from -30 to 770, then 980 from -210, so it flies faster from the second pass on.
constexpr Bird kBirds[3] = {
    {{-30, 650.772095f}, {770, 940}, 5.0f, {-210, 650}},
    {{-120, 700.772095f}, {770, 740}, 5.5f, {-30, 650}},
    {{-210, 500.772095f}, {770, 840}, 6.0f, {-120, 650}},
};

// Starts 476 units above the top of the 1024-high frame.
constexpr Vec2 kTitleStart{384, 1500};
constexpr Vec2 kTitleEnd{384, 800};
constexpr Vec2 kBarAt{384, 480};

// A child walks from off-screen to its place, treading all the while.
struct Child {
    const char* frames;  // "boy" or "girl", numbered 1 to 10
    Vec2 start;
    Vec2 end;
    // Seconds before the walk begins; zero means no delay action at all.
    float wait;
};
constexpr Child kBoy{"boy", {800, 175.552643f}, {642.574829f, 230.552643f}, 0.0f};
constexpr Child kGirl{"girl", {-200, 175.552643f}, {135.414459f, 230.552643f}, 2.0f};

// Outlasts the entrances: the title and the girl are in place after 4 seconds, the bar is
// full-grown after 6. An entrance stretched past 10 would be cut off.
constexpr float kHandOver = 10.0f;

// Counts from 1: the stem "Bird-" with a count of 5 gives Bird-1.png to Bird-5.png. A count of
// zero gives an empty list.
std::vector<std::string> numbered(const std::string& stem, int count) {
    std::vector<std::string> files;
    for (int i = 1; i <= count; ++i) files.push_back(stem + std::to_string(i) + ".png");
    return files;
}

// Out to the far point, then back unseen to where the next pass starts.
Action* passes(float time, Vec2 far, Vec2 back) {
    // The targets are absolute points, so repeated passes do not drift. A round lasts the given
    // time plus 0.1 seconds, 12.1 for a cloud.
    return RepeatForever::create(Sequence::create(
        {MoveTo::create(time, far), Hide::create(), MoveTo::create(0.1f, back), Show::create()}));
}

// The first turn starts from the sprite's present angle; later ones swing between the two, two
// seconds a round.
Action* rocking(float first, float second) {
    return RepeatForever::create(
        Sequence::create({RotateTo::create(1.0f, first), RotateTo::create(1.0f, second)}));
}

}  // namespace

bool Loading_Screen::init() {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 1.0f});
    TouchOn();
    setKeypadEnabled(true);
    Size win = Director::getInstance()->getWinSize();
    width = win.width;
    height = win.height;
    // A 1024 by 768 window gets 1 for both factors here; a square window takes the other branch.
    if (width > height) {
        x_factor = width / kDesignSize.width;
        y_factor = height / kDesignSize.height;
    } else {  // upright: the canvas turned on its side
        x_factor = width / kDesignSize.height;
        y_factor = height / kDesignSize.width;
    }

    // These pictures share z-order 0 and are drawn in the order they are added, so the background
    // must come first.
    background_sprite = addSprite("Loading_Background.png", {384, 512});
    addClouds();
    addTrees();
    addBirds();
    addTitle();
    addLoadingBar();
    addChildren();

    // Counts from here whatever the probe answers, so a slow connection does not hold the player
    // up.
    scheduleOnce(&Loading_Screen::Replace_scene, kHandOver);
    bindTouches(TouchCallbacks::BeganMovedEnded);
    setKeypadEnabled(true);
    setKeyboardEnabled(true);
    TouchOn();
    sendProbe();
    startScreenFit();
    return true;
}

// The frame is upright, hence its width is kDesignSize.height. In a 1024 by 768 window the frame's
// middle, (384, 512), lands on (512, 384), the window's middle.
Vec2 Loading_Screen::place(Vec2 reference) const {
    return {reference.x * width / kDesignSize.height, reference.y * height / kDesignSize.width};
}

// Each axis has its own factor, so a picture can change shape with the window. Called before init
// has set the size and factors, it would put everything at the origin with scale zero.
Sprite* Loading_Screen::addSprite(const char* image, Vec2 reference) {
    Sprite* sprite = Sprite::create(image);
    sprite->setPosition(place(reference));
    sprite->setScaleX(x_factor);
    sprite->setScaleY(y_factor);
    addChild(sprite, 0);
    return sprite;
}

void Loading_Screen::addClouds() {
    for (int i = 0; i < 3; ++i) {
        const Cloud& c = kClouds[i];
        clouds[i] = addSprite(c.image, c.start);
        clouds[i]->runAction(passes(kCloudTime, place(c.far), place(c.start)));
    }
}

void Loading_Screen::addTrees() {
    for (int i = 0; i < 3; ++i) {
        const Tree& t = kTrees[i];
        trees[i] = addSprite(t.image, t.first);
        trees[i]->setAnchorPoint({0.5f, 0.0f});
        trees[i]->runAction(rocking(t.firstAngle, t.secondAngle));
    }
    // The drop is taken off before place, so it stretches with the window: the first tree's foot
    // goes from about 208.5 to 108.5 in frame units.
    for (int i = 0; i < 3; ++i) trees[i]->setPosition(place(kTrees[i].first - Vec2(0, kTreeDrop)));
}

void Loading_Screen::addBirds() {
    const std::vector<std::string> flapping = numbered("Bird-", 5);
    for (int i = 0; i < 3; ++i) {
        const Bird& b = kBirds[i];
        birds[i] = addSprite("Bird-1.png", b.start);
        birds[i]->runAction(passes(b.flightTime, place(b.far), place(b.back)));
        // A second action beside the flight, so the wings keep their own rhythm through every
        // pass.
        birds[i]->runAction(RepeatForever::create(Animate::create(flapping, 0.2f)));
    }
}

void Loading_Screen::addTitle() {
    title_sprite = addSprite("Loding_Tessaly_Title.png", kTitleStart);
    title_sprite->runAction(
        Sequence::create({DelayTime::create(2.0f), MoveTo::create(2.0f, place(kTitleEnd))}));
    // Runs beside the drop, so the title is already rocking when it comes into view.
    title_sprite->runAction(rocking(5.0f, -5.0f));
}

// The bar alone grows from nothing to the mean of the two factors.
void Loading_Screen::addLoadingBar() {
    // Made without addSprite, because this picture takes one scale for both axes.
    loading_bar = Sprite::create("Loading-1.png");
    loading_bar->setPosition(place(kBarAt));
    loading_bar->setScale(0.0f);
    addChild(loading_bar, 0);
    // The growth is purely timed; it measures no loading.
    loading_bar->runAction(Sequence::create(
        {DelayTime::create(3.0f), ScaleTo::create(3.0f, (x_factor + y_factor) / 2.0f)}));
    loading_bar->runAction(RepeatForever::create(Animate::create(numbered("Loading-", 4), 0.5f)));
}

void Loading_Screen::addChildren() {
    Sprite** sprites[2] = {&boy_sprite, &girl_sprite};
    const Child* children[2] = {&kBoy, &kGirl};
    for (int i = 0; i < 2; ++i) {
        const Child& c = *children[i];
        const std::vector<std::string> frames = numbered(c.frames, 10);
        Sprite* child = addSprite(frames.front().c_str(), c.start);
        Action* walk = MoveTo::create(2.0f, place(c.end));
        // The boy gets the bare move and arrives after 2 seconds; the girl waits 2 and arrives
        // after 4.
        child->runAction(c.wait > 0 ? Sequence::create({DelayTime::create(c.wait), walk}) : walk);
        child->runAction(RepeatForever::create(Animate::create(frames, 0.5f)));
        *sprites[i] = child;
    }
}

// The answer must not reach a screen that has gone: the life token drops it.
void Loading_Screen::sendProbe() {
    HttpClient* client = &http();
    client->get(defaultProbeUrl(), lifeToken(), [this, client](const HttpResponse& response) {
        onHttpRequestCompleted(client, &response);
    });
}

// A failure is only logged. On success, unless scale_view is exactly 1, getscale_method is
// unscheduled before view_scale is scheduled, so the two do not run side by side.
void Loading_Screen::onHttpRequestCompleted(HttpClient*, const HttpResponse* response) {
    if (!response || !response->succeeded) {
        log("No internet connection");
        return;
    }
    log("Internet available");
    if (scale_view == 1.0f) return;
    unschedule(&GameScreen::getscale_method);
    log("not zero call= %f", scale_view);
    schedule(&GameScreen::view_scale);
}

void Loading_Screen::Replace_scene(float) {
    leaveBy(WayOut::LoadingDone);
}

// Leaves the hand-over timer running; keys other than back are ignored.
void Loading_Screen::onKeyReleased(KeyCode code, Event*) {
    if (!isBackKey(code)) return;
    log("You pressed back button");
    AdmobHelper::exitDialog();
}

// Accepts the touch so that its end reaches onTouchEnded.
bool Loading_Screen::onTouchBegan(Touch*, Event*) {
    return true;
}

void Loading_Screen::onTouchMoved(Touch*, Event*) {}

void Loading_Screen::onTouchEnded(Touch* touch, Event*) {
    Vec2 at = touch->getLocation();
    log("x= %f  y = %f", at.x, at.y);
}
