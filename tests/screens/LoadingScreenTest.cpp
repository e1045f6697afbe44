/*
 * Runs the loading screen from its first frame to the hand-over at ten seconds and checks its
 * canvas, its movement, and what reaches the log, the host and the HTTP client. The fixture
 * installs a client that only stores the probe request, so a test decides when the answer comes,
 * even after the screen is gone. show() starts the scene and notes the clock; until() then steps
 * to a moment counted from there, so the moments within one run have to ascend.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AppIdentity.h"
#include "engine/base/MainThread.h"
#include "engine/http/HttpClient.h"
#include "screens/Loading_Screen.h"
#include "screens/MainScreen.h"
#include "support/Placement.h"
#include "support/ScreenFixture.h"

using engine::Harness;
using engine::HttpResponse;
using engine::TransitionKind;
using engine::Vec2;

namespace {

// Keeps every request; the test answers when it likes, on the main thread at
// the next frame as the real client does.
class FakeHttp : public engine::HttpClient {
  public:
    struct Request {
        std::string url;
        Callback onAnswer;
    };
    using HttpClient::get;
    // Nothing is sent. Without the using line above, this override would hide the get overloads of
    // the base class.
    void get(const std::string& url, Callback onAnswer) override {
        requests.push_back({url, std::move(onAnswer)});
    }
    void shutdown() override {}
    // Needs exactly one stored request. The callback runs at the next frame, so a test has to step
    // before it looks at the result. The posted task holds its own copies of callback and
    // response. A failing ASSERT leaves this method only, not the test that called it.
    void answer(const HttpResponse& response) {
        ASSERT_EQ(requests.size(), 1u);
        engine::mainThread().post([cb = requests[0].onAnswer, response] { cb(response); });
    }
    std::vector<Request> requests;
};

// A reply from a server. Statuses 200 to 299 count as success, so 200 succeeds and 503 does not.
HttpResponse answered(long status) {
    HttpResponse r;
    r.status = status;
    r.succeeded = status >= 200 && status < 300;
    return r;
}

// No reply at all: only the error text is set, the other fields keep their defaults.
HttpResponse unreachable() {
    HttpResponse r;
    r.error = "Could not resolve host";
    return r;
}

class LoadingScreenTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto http = std::make_unique<FakeHttp>();
        // Taken before the move, which empties the local pointer. The engine owns the client from
        // then on, and http_ merely points at it.
        http_ = http.get();
        engine::setHttp(std::move(http));
    }

    // The screen as the game starts it, after its first frame (or before).
    Loading_Screen* show(int frames = 1) {
        // The clock is read before the first step, so the frames run here already count towards
        // until(). With 0 frames the screen is returned as built, before anything has moved.
        run(Loading_Screen::createScene());
        shown_ = director()->getTotalTime();
        step(frames);
        return Harness::find<Loading_Screen>(scene());
    }
    // Steps on until `seconds` after the screen was shown.
    void until(double seconds) { advance(seconds - (director()->getTotalTime() - shown_)); }
    bool mainShown() const { return Harness::find<MainScreen>(scene()) != nullptr; }

    FakeHttp* http_ = nullptr;
    double shown_ = 0;
};

// No frame has run, so the clouds, birds and children still have their centres outside the 1024
// wide canvas and the title waits above it. The anchor at (0.5, 1) keeps the top edge in place
// when the height is squeezed later.
TEST_F(LoadingScreenTest, BuildsTheLandscapeOnTheCanvasInDrawingOrder) {
    Loading_Screen* screen = show(0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());

    struct Part {
        engine::Sprite* sprite;
        const char* image;
        Vec2 at;      // on the canvas at the first frame
        Vec2 anchor;  // the trees stand on their trunks
        float scale;  // the bar starts invisible
    };
    const Part parts[] = {
        // Where the screen puts everything before its first frame.
        {screen->background(), "Loading_Background.png", {512, 384}, {0.5f, 0.5f}, 1},
        {screen->cloud(0), "Cloud-1.png", {1333.33f, 510}, {0.5f, 0.5f}, 1},
        {screen->cloud(1), "Cloud-2.png", {-512, 622.5f}, {0.5f, 0.5f}, 1},
        {screen->cloud(2), "Cloud-3.png", {1333.33f, 712.5f}, {0.5f, 0.5f}, 1},
        {screen->tree(0), "Tree-1.png", {336.29f, 81.37f}, {0.5f, 0}, 1},
        {screen->tree(1), "Tree-2.png", {529.30f, 101.59f}, {0.5f, 0}, 1},
        {screen->tree(2), "Tree-3.png", {705.02f, 100.09f}, {0.5f, 0}, 1},
        {screen->bird(0), "Bird-1.png", {-40, 488.08f}, {0.5f, 0.5f}, 1},
        {screen->bird(1), "Bird-1.png", {-160, 525.58f}, {0.5f, 0.5f}, 1},
        {screen->bird(2), "Bird-1.png", {-280, 375.58f}, {0.5f, 0.5f}, 1},
        {screen->title(), "Loding_Tessaly_Title.png", {512, 1125}, {0.5f, 0.5f}, 1},
        {screen->loadingBar(), "Loading-1.png", {512, 360}, {0.5f, 0.5f}, 0},
        {screen->boy(), "boy1.png", {1066.67f, 131.66f}, {0.5f, 0.5f}, 1},
        {screen->girl(), "girl1.png", {-266.67f, 131.66f}, {0.5f, 0.5f}, 1},
    };
    // All parts share z-order 0, where siblings are drawn in order of arrival. Each row must
    // therefore have arrived after the one before it, and the table has to stay in drawing order.
    const engine::Node* before = nullptr;
    for (const Part& part : parts) {
        SCOPED_TRACE(part.image);
        ASSERT_NE(part.sprite, nullptr);
        EXPECT_EQ(part.sprite->getParent(), screen);
        EXPECT_EQ(part.sprite->getLocalZOrder(), 0);
        EXPECT_EQ(part.sprite->getFileName(), part.image);
        EXPECT_EQ(part.sprite->getAnchorPoint(), part.anchor);
        EXPECT_FLOAT_EQ(part.sprite->getScaleX(), part.scale);
        EXPECT_FLOAT_EQ(part.sprite->getScaleY(), part.scale);
        expectNear(part.sprite, part.at, 0.01f);
        if (before) {
            EXPECT_GT(part.sprite->getOrderOfArrival(), before->getOrderOfArrival());
        }
        before = part.sprite;
    }
    EXPECT_THAT(missingImages(), testing::IsEmpty());
}

// Where things are at the moments that matter, seconds after the screen was
// shown; a frame of movement either way is allowed.
TEST_F(LoadingScreenTest, EverythingMovesOnItsTimeline) {
    Loading_Screen* screen = show();
    struct Moment {
        double at;
        std::function<engine::Node*()> node;
        Vec2 position;
        float within;
        bool visible = true;
    };
    auto title = [&] { return screen->title(); };
    auto boy = [&] { return screen->boy(); };
    auto girl = [&] { return screen->girl(); };
    // The index is captured by value, because the parameter is gone by the time the returned
    // getter runs.
    auto bird = [&](int i) {
        return [&, i] { return static_cast<engine::Node*>(screen->bird(i)); };
    };
    auto cloud = [&](int i) {
        return [&, i] { return static_cast<engine::Node*>(screen->cloud(i)); };
    };
    // Bird 2 leaves x -160 at 6.1 s and takes 6 s for 1186.67 units, so at 9.0 s, 2.9 s later, it
    // is near (413.6, 556.4). Bird 0 returns from x 1026.67 to -280 in about a tenth of a second,
    // hence the wide 40 units at 5.05 s.
    const Moment moments[] = {
        {1.0, title, {512, 1125}, 0.1f},  // the title waits above the canvas
        {1.0, girl, {-266.67f, 131.66f}, 0.1f},
        {2.0, boy, {856.77f, 172.91f}, 0.1f},  // the boy has arrived
        {3.0, title, {512, 862.5f}, 3.0f},     // half-way down
        {3.0, girl, {-43.06f, 152.29f}, 2.0f},
        {4.0, title, {512, 600}, 0.1f},  // both arrive at 4 s
        {4.0, girl, {180.55f, 172.91f}, 0.1f},
        {6.0, cloud(0), {533.33f, 510}, 2.0f},  // half-way across in 12 s
        {6.0, cloud(1), {310.67f, 622.5f}, 2.0f},
        // Bird A at its far point, then back from its return point at y 487.5.
        {4.99, bird(0), {1026.67f, 705}, 4.0f},
        {5.05, bird(0), {373.33f, 596.25f}, 40.0f, false},  // hidden on its way back
        {5.1, bird(0), {-280, 487.5f}, 5.0f},
        {7.6, bird(0), {373.33f, 596.25f}, 5.0f},
        {5.6, bird(1), {-40, 487.5f}, 5.0f},
        {6.1, bird(2), {-160, 487.5f}, 5.0f},
        {9.0, bird(2), {-160 + 1186.67f * 2.9f / 6, 487.5f + 142.5f * 2.9f / 6}, 5.0f},
    };
    // The table is grouped by sprite, but until() needs ascending times. The rows are const, so
    // pointers to them are sorted; rows with equal times keep their table order.
    std::vector<const Moment*> inOrder;
    for (const Moment& m : moments) inOrder.push_back(&m);
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const Moment* a, const Moment* b) { return a->at < b->at; });
    for (const Moment* m : inOrder) {
        SCOPED_TRACE(testing::Message() << "at " << m->at << " s");
        until(m->at);
        expectNear(m->node(), m->position, m->within);
        EXPECT_EQ(m->node()->isVisible(), m->visible);
    }
}

TEST_F(LoadingScreenTest, TitleAndTreesRockAndTheBarGrowsFromThreeToSixSeconds) {
    Loading_Screen* screen = show();
    struct Moment {
        double at;
        float titleAngle;
        float treeAngles[3];
        float barScale;
    };
    // The rocking turns at whole seconds: in these rows the title is at 5 degrees on odd seconds
    // and at -5 on even ones, and the middle tree leans against its neighbours. Half-way between
    // turns, at 4.5 s, the angles are 0. The bar's scale is (t - 3) / 3 while it grows, so 0.5 at
    // 4.5 s.
    const Moment moments[] = {
        {1.0, 5, {-2, 2, -2}, 0.0f}, {2.0, -5, {2, -2, 2}, 0.0f}, {3.0, 5, {-2, 2, -2}, 0.0f},
        {4.5, 0, {0, 0, 0}, 0.5f},   {6.0, -5, {2, -2, 2}, 1.0f}, {9.0, 5, {-2, 2, -2}, 1.0f},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        until(m.at);
        EXPECT_NEAR(screen->title()->getRotation(), m.titleAngle, 0.2f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(screen->tree(i)->getRotation(), m.treeAngles[i], 0.1f) << "tree " << i;
        EXPECT_NEAR(screen->loadingBar()->getScaleX(), m.barScale, 0.01f);
        EXPECT_NEAR(screen->loadingBar()->getScaleY(), m.barScale, 0.01f);
    }
}

// Birds flap at 0.2 s a frame, the bar and the children step at 0.5 s, round
// and round.
TEST_F(LoadingScreenTest, BirdsBarAndChildrenAnimateTheirFrames) {
    Loading_Screen* screen = show();
    struct Frame {
        double at;
        std::function<engine::Sprite*()> sprite;
        const char* file;
    };
    auto birdC = [&] { return screen->bird(2); };
    auto bar = [&] { return screen->loadingBar(); };
    auto boy = [&] { return screen->boy(); };
    auto girl = [&] { return screen->girl(); };
    // The times lie inside a frame, away from a switch. The file number is the count of frames
    // already finished, wrapped at the animation's length, plus one. At 5.9 s the bird has
    // finished 29 frames of 0.2 s, which wraps at five to 4 and gives Bird-5; at 9.7 s the girl
    // has finished 19, which wraps at ten to 9 and gives girl10.
    const Frame frames[] = {
        {0.3, birdC, "Bird-2.png"}, {0.7, bar, "Loading-2.png"}, {1.2, boy, "boy3.png"},
        {1.2, girl, "girl3.png"},   {2.5, birdC, "Bird-3.png"},  {5.2, bar, "Loading-3.png"},
        {5.9, birdC, "Bird-5.png"}, {6.3, boy, "boy3.png"},      {9.7, girl, "girl10.png"},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "at " << f.at << " s");
        until(f.at);
        EXPECT_EQ(f.sprite()->getFileName(), f.file);
    }
}

TEST_F(LoadingScreenTest, FadesToTheTitleScreenOnceAtTenSeconds) {
    show();
    // The screen is freed during this test, which a plain pointer could not show.
    engine::WeakRef<Loading_Screen> screen(Harness::find<Loading_Screen>(scene()));
    until(9.95);
    EXPECT_TRUE(sceneChanges().empty());
    until(10.05);
    ASSERT_TRUE(oneSceneChange(TransitionKind::FADE));
    // Changes are recorded in director time, so the moment the screen was shown is subtracted.
    EXPECT_NEAR(sceneChanges()[0].at - shown_, 10.0, 0.02);
    EXPECT_FALSE(director()->getEventDispatcher().isEnabled());
    EXPECT_NE(screen.get(), nullptr) << "the screen runs on under the fade";

    until(11.1);
    EXPECT_TRUE(mainShown());
    EXPECT_EQ(screen.get(), nullptr) << "released once the fade has ended";
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
    // Long enough for a second period of ten seconds, so a repeating hand-over would show up.
    until(25.0);
    EXPECT_EQ(director()->getScenesReplaced(), 1);
}

TEST_F(LoadingScreenTest, BackKeyAsksForTheExitDialogAndTheScreenGoesOn) {
    Loading_Screen* screen = show();
    until(3.0);
    keyRelease(engine::KeyCode::KEY_SPACE);
    EXPECT_FALSE(log().contains("You pressed back button"));
    keyRelease();
    EXPECT_TRUE(log().contains("You pressed back button"));
    // The exact list can be demanded only before 5 s, when the screen begins to ask the host for
    // its scale factor.
    EXPECT_THAT(host().calls(),
                testing::ElementsAre(HostCall{HostActivityClassName, "extiDialog", "()V"}));
    EXPECT_TRUE(sceneChanges().empty());
    EXPECT_EQ(Harness::find<Loading_Screen>(scene()), screen);
    until(10.05);
    EXPECT_EQ(sceneChanges().size(), 1u) << "the hand-over still happens at 10 s";
}

TEST_F(LoadingScreenTest, BackKeyDuringTheFadeDoesNothing) {
    show();
    // Half-way through the fade the event dispatcher is off, so the key does not reach the screen.
    // The host call is counted by name because polling has been possible since 5 s.
    until(10.5);
    keyRelease();
    EXPECT_FALSE(log().contains("You pressed back button"));
    EXPECT_EQ(host().count("extiDialog"), 0);
    until(11.5);
    EXPECT_TRUE(mainShown());
}

TEST_F(LoadingScreenTest, TouchesAreLoggedOnTheCanvasAndChangeNothing) {
    show();
    tap({100, 200});
    drag({{300, 400}, {310, 420}, {320, 440}});
    EXPECT_TRUE(log().contains("x= 100.000000  y = 200.000000"));
    EXPECT_TRUE(log().contains("x= 320.000000  y = 440.000000"));
    until(9.9);
    EXPECT_TRUE(sceneChanges().empty());
}

// The probe asks the configured page once; its answer is only logged, but a
// success with a height factor already known squeezes the screen at once
// instead of waiting for the polling at 5 s.
TEST_F(LoadingScreenTest, TheProbeAnswerIsLoggedAndMayStartTheSqueezeEarly) {
    struct Case {
        const char* name;
        HttpResponse response;
        float scaleView;
        const char* says;
        bool squeezesEarly;
    };
    const Case cases[] = {
        {"online, no factor yet", answered(200), 1.0f, "Internet available", false},
        {"online, factor known", answered(200), 0.9f, "Internet available", true},
        {"error status", answered(503), 0.9f, "No internet connection", false},
        {"unreachable", unreachable(), 0.9f, "No internet connection", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test starts with a fixture already set up, so each case takes that one down first
        // and builds a fresh log and client. The last one is left to the framework.
        TearDown();
        SetUp();
        scale_view = c.scaleView;
        Loading_Screen* screen = show();
        ASSERT_EQ(http_->requests.size(), 1u);
        EXPECT_EQ(http_->requests[0].url, engine::defaultProbeUrl());
        until(1.0);
        http_->answer(c.response);
        step();
        EXPECT_EQ(log().count(c.says), 1);
        EXPECT_EQ(log().count("Internet available") + log().count("No internet connection"), 1);
        EXPECT_EQ(log().contains("not zero call= 0.900000"), c.squeezesEarly);
        // A squeeze takes 1 s, so one started by the answer is over by 2.2 s. That is well before
        // 5 s, so it cannot come from the polling.
        until(2.2);
        EXPECT_FLOAT_EQ(screen->getScaleY(), c.squeezesEarly ? 0.9f : 1.0f);
        EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
        EXPECT_TRUE(host().calls().empty()) << "nobody asked the host before 5 s";
    }
}

// The page probed is the one the platform named in the app identity.
TEST_F(LoadingScreenTest, TheProbeAsksThePageOfTheAppIdentity) {
    const engine::AppIdentity saved = engine::appIdentity();
    engine::AppIdentity identity = saved;
    identity.probeUrl = "http://127.0.0.1:9/named-by-the-platform";
    engine::setAppIdentity(identity);
    show();
    // Restored before the first ASSERT, which would otherwise leave the test early and carry the
    // changed identity into later ones.
    engine::setAppIdentity(saved);
    ASSERT_EQ(http_->requests.size(), 1u);
    EXPECT_EQ(http_->requests[0].url, "http://127.0.0.1:9/named-by-the-platform");
}

// With no factor at the probe's answer, the host's factor at the first poll
// (5 s) squeezes the screen over 1 s from the next frame.
TEST_F(LoadingScreenTest, WithoutAnEarlySqueezeTheFactorFromTheFirstPollIsApplied) {
    // Only the host knows the factor, so the answer at 1 s finds nothing to apply. At 5.5 s the
    // squeeze is under way, somewhere between 1 and 0.8, and by 6.2 s its one second has passed.
    host().setScaleLevel(0.8f);
    Loading_Screen* screen = show();
    until(1.0);
    http_->answer(answered(200));
    until(4.95);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
    EXPECT_TRUE(host().calls().empty());
    until(5.5);
    EXPECT_GE(host().count("getScaleLevel"), 1);
    EXPECT_LT(screen->getScaleY(), 1.0f);
    EXPECT_GT(screen->getScaleY(), 0.8f);
    until(6.2);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.8f);
}

TEST_F(LoadingScreenTest, AMissingResponseCountsAsNoConnection) {
    Loading_Screen* screen = show();
    // Called directly, because the fake client's answer() takes a reference and cannot pass null.
    screen->onHttpRequestCompleted(&engine::http(), nullptr);
    EXPECT_TRUE(log().contains("No internet connection"));
}

// An answer that comes after the screen has been released must be dropped:
// delivered, it would run on a freed screen.
TEST_F(LoadingScreenTest, AProbeAnswerAfterTheScreenIsGoneIsDropped) {
    for (const HttpResponse& response : {answered(200), unreachable()}) {
        TearDown();
        SetUp();
        scale_view = 0.9f;
        show();
        // By now the hand-over and its fade are over, but the client still holds the callback.
        // With the factor at 0.9, a delivered success would also try to squeeze the freed screen.
        until(12.0);
        ASSERT_TRUE(mainShown());
        http_->answer(response);
        step(2);
        EXPECT_FALSE(log().contains("Internet available"));
        EXPECT_FALSE(log().contains("No internet connection"));
        EXPECT_TRUE(mainShown());
    }
}

}  // namespace
