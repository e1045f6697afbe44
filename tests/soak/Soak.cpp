/*
 * Runs the whole game without a display, frame by frame, and checks its rules after each frame
 * until the time is up or a rule breaks. A Game object sets up the world (seeded device, memory
 * store, pictures by size only, counting host), takes input events and steps the director. Input
 * comes from a seeded random player, from a recorded script, or from a scripted walk through the
 * grown-ups' gates. Services, globals and the director are shared by the process, so Game objects
 * must follow one another, not overlap. The outcome is a Report with the delivered events,
 * tallies, the first violation and a text of the end state.
 */
#include "soak/Soak.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "app/GameApp.h"
#include "app/Globals.h"
#include "app/SceneKit.h"
#include "bridge/HostLookup.h"
#include "bridge/NativeMethods.h"
#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/core/Menu.h"
#include "engine/core/Services.h"
#include "engine/core/Sprite.h"
#include "engine/headless/Harness.h"
#include "engine/store/KeyValueStore.h"
#include "platform/desktop/DesktopHost.h"
#include "screens/Dress_up.h"
#include "screens/FirstScene.h"
#include "screens/GearPanel.h"
#include "screens/GrownUpGate.h"
#include "screens/LevelScreen.h"
#include "screens/Setting_Playarea.h"
#include "support/StartGlobals.h"

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace soak {
namespace {

// Seconds the host's pages advance per frame. Event times elsewhere are frame / 60.0, so the two
// rates have to stay equal.
constexpr double kFrame = 1.0 / 60.0;
// Turns run lengths into frames: half a minute is 1800.
constexpr long kFramesPerMinute = 3600;

// --- the world the game runs in --------------------------------------------

// Draws that are the same on every machine and library (the standard's
// distributions are not): splitmix64.
class Rng {
  public:
    // The multiplication spreads neighbouring seeds far apart, and the added constant gives seed 0
    // a state other than zero.
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x1234567ULL) {}
    std::uint64_t next() {
        // The state only steps by an odd constant, so it passes through all 2^64 values before it
        // repeats. The lines below scramble a copy and leave the state alone.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<unsigned>(n)); }
    // Both ends are included. When hi is below lo the count is zero or less, so the result is lo
    // and no number is drawn.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // Keeps the top 53 bits and divides by 2^53. That fits a double exactly, and the result can be
    // 0 but not 1, so chance(0) is false and chance(1) is true.
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    bool chance(double p) { return unit() < p; }
    float within(float lo, float hi) { return lo + static_cast<float>(unit()) * (hi - lo); }

  private:
    std::uint64_t state_;
};

// The device of a seeded desktop run: English, and the random source of
// pinwheel --seed (mt19937's sequence is fixed by the standard).
class SoakDevice : public engine::Device {
  public:
    // The plain seed goes in, so random() gives the game the same sequence whenever the seed is
    // the same.
    explicit SoakDevice(std::uint32_t seed) : draws_(seed) {}
    engine::LanguageType currentLanguage() override { return engine::LanguageType::ENGLISH; }
    unsigned random() override { return static_cast<unsigned>(draws_()); }

  private:
    std::mt19937 draws_;
};

// The generated content's pictures by size only, read once per process:
// hit tests need the sizes, nothing here draws.
class SizedImages : public engine::ImageSource {
  public:
    // Looks the size up in the process-wide table and decodes the file only the first time. A file
    // that cannot be opened or decoded is stored as 0 by 0, so it is not tried again.
    engine::TextureRef find(const std::string& file) override {
        auto& known = sizes();
        auto it = known.find(file);
        if (it == known.end()) {
            // The 1 passed to IMG_Load_RW makes it close the stream, also when decoding fails, so
            // nothing is left to close here.
            SDL_RWops* in = engine::openAsset(file);
            it = known.emplace(file, sizeOf(in ? IMG_Load_RW(in, 1) : nullptr)).first;
        }
        return answer(file, it->second);
    }
    engine::TextureRef addEncoded(const std::string& name,
                                  const std::vector<unsigned char>& bytes) override {
        // Shares the table with find(). A name already in it keeps its first size, and the bytes
        // given later are not decoded.
        auto& known = sizes();
        auto it = known.find(name);
        if (it == known.end()) {
            SDL_RWops* rw = bytes.empty()
                                ? nullptr
                                : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            it = known.emplace(name, sizeOf(rw ? IMG_Load_RW(rw, 1) : nullptr)).first;
        }
        return answer(name, it->second);
    }

  private:
    struct Sized {
        int width = 0, height = 0;
    };
    // Static, so the sizes outlive each Game and later runs in the process skip the decoding.
    // Textures and the record of missing names belong to the object instead.
    static std::unordered_map<std::string, Sized>& sizes() {
        static std::unordered_map<std::string, Sized> known;
        return known;
    }
    // Takes over the surface and frees it once the size is read. A null surface gives 0 by 0, the
    // mark of a failed load.
    static Sized sizeOf(SDL_Surface* surface) {
        if (!surface) return {};
        Sized s{surface->w, surface->h};
        SDL_FreeSurface(surface);
        return s;
    }
    engine::TextureRef answer(const std::string& name, Sized size) {
        // Logged once per name and per image source. The next run in this process logs it again
        // although the size is already known, so the log hash in endState() does not depend on
        // what ran before.
        if (size.width == 0) {
            if (missing_.insert(name).second)
                engine::log("image: cannot load \"%s\"", name.c_str());
            return nullptr;
        }
        // A new name gets an empty reference here, filled just below. Later requests return that
        // same texture, so its id stays the same for as long as this source lives.
        auto& held = held_[name];
        if (!held)
            held = std::make_shared<const engine::Texture>(
                engine::Texture{name, name, size.width, size.height, engine::newTextureId()});
        return held;
    }
    std::unordered_map<std::string, engine::TextureRef> held_;
    std::unordered_set<std::string> missing_;
};

// A memory store that shows every write to a watcher before it is made.
class WatchedStore : public engine::KeyValueStore {
  public:
    using Watcher =
        std::function<void(const std::string& key, bool isBool, long long before, long long value)>;
    // The watcher is called on each write without a check for an empty function, so it must be
    // callable.
    explicit WatchedStore(Watcher watcher) : watcher_(std::move(watcher)) {}

    int getIntegerForKey(const std::string& key, int fallback) override {
        return inner_.getIntegerForKey(key, fallback);
    }
    bool getBoolForKey(const std::string& key, bool fallback) override {
        return inner_.getBoolForKey(key, fallback);
    }
    bool setIntegerForKey(const std::string& key, int value) override {
        // The old value has to be read before the write below, or the watcher would see the new
        // one twice. A key not yet stored shows as 0. The watcher cannot stop the write, it can
        // only record a violation.
        watcher_(key, false, inner_.getIntegerForKey(key, 0), value);
        return inner_.setIntegerForKey(key, value);
    }
    bool setBoolForKey(const std::string& key, bool value) override {
        // Booleans reach the watcher as 0 or 1, so one signature serves both kinds and isBool
        // tells them apart.
        watcher_(key, true, inner_.getBoolForKey(key, false) ? 1 : 0, value ? 1 : 0);
        return inner_.setBoolForKey(key, value);
    }
    bool flush() override { return inner_.flush(); }
    bool hasKey(const std::string& key) override { return inner_.hasKey(key); }

  private:
    engine::MemoryStore inner_;
    Watcher watcher_;
};

// The desktop's stand-in host, with every method the game calls counted.
class CountingHost : public HostLookup {
  public:
    // Keeps references to both arguments, so the inner host and the map must outlive this object.
    // In Game they are members declared before it.
    CountingHost(HostLookup& inner, std::map<std::string, int>& calls)
        : inner_(inner), calls_(calls) {}
    bool callStaticVoid(const char* className, const char* method) override {
        // Counted before the call is passed on, so a call the inner host turns down counts too.
        // The key is the method name alone, without the class.
        ++calls_[method];
        return inner_.callStaticVoid(className, method);
    }
    bool callStaticFloat(const char* className, const char* method, float* result) override {
        // Passed on uncounted: the tally holds void calls only.
        return inner_.callStaticFloat(className, method, result);
    }

  private:
    HostLookup& inner_;
    std::map<std::string, int>& calls_;
};

// Gives the name of the node's dynamic type as written in C++, with any namespace in front.
// Several checks compare it with literals such as "MainScreen", so renaming such a class means
// changing those strings as well.
std::string className(const Node* node) {
    if (!node) return "none";
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    // __cxa_demangle allocates its result with malloc, hence free and not delete. After a failure
    // the pointer is null, which free accepts.
    std::free(plain);
    return name;
}

// Appends a parent before its children, in child order. It does not clear the list, so check() can
// gather several scenes into one, and the tree hash in endState() depends on this order.
void collect(Node* root, std::vector<Node*>& out) {
    if (!root) return;
    out.push_back(root);
    for (Node* child : root->getChildren()) collect(child, out);
}

// The screen of a scene: its first child that is a game screen.
GameScreen* screenOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* screen = dynamic_cast<GameScreen*>(child)) return screen;
    return nullptr;
}

// Looks at direct children only and gives the first that matches, or null. A null node is allowed,
// so calls can be chained on a screen that may be absent.
template <class T>
T* childOf(Node* node) {
    if (!node) return nullptr;
    for (Node* child : node->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

// The result is in the coordinates that input events carry, so it can be used directly as a touch
// point.
Vec2 centreOnCanvas(Node* node) {
    engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// The edges count as inside, so a centre at x = 1024 still qualifies.
bool onCanvas(Vec2 p) {
    return p.x >= 0 && p.x <= 1024 && p.y >= 0 && p.y <= 768;
}

// An event exactly as a replay file gives it back, so a run and its replay
// see the same numbers.
InputEvent asWritten(const InputEvent& e) {
    std::vector<InputEvent> parsed;
    std::string error;
    // Exactly one event must come back. Anything else ends the process, since the recorded script
    // could no longer repeat the run.
    if (!parseInputScript(formatInputEvent(e), parsed, &error) || parsed.size() != 1) {
        std::fprintf(stderr, "soak: cannot write %s: %s\n", formatInputEvent(e).c_str(),
                     error.c_str());
        std::abort();
    }
    return parsed.front();
}

// --- the game under watch --------------------------------------------------

class Game {
  public:
    // counting_ gets references to host_ and to the call map in report_. Both members are declared
    // before it, so they exist by the time it is built and outlive it.
    Game(std::uint32_t seed, bool grownUpGate)
        : seed_(seed), host_(1.0f, true), counting_(host_, report_.hostCalls) {
        // Clears what an earlier run in this process left, before anything new is installed. The
        // log sink follows at once, so the lines of the setup and the launch are in the log hash
        // too.
        resetGlobals();
        Director::getInstance()->reset();
        sink_ = engine::addLogSink([this](const std::string& line) { noteLog(line); });
        engine::setAssetSearchPath({std::string(PINWHEEL_BINARY_DIR) + "/assets"});
        engine::setImages(std::make_unique<SizedImages>());
        engine::setStore(std::make_unique<WatchedStore>(
            [this](const std::string& key, bool isBool, long long before, long long value) {
                checkWrite(key, isBool, before, value);
            }));
        // Taken after setStore(), so it points at the watched store. endState() reads the stored
        // values through it.
        store_ = &engine::store();
        engine::setDevice(std::make_unique<SoakDevice>(seed));
        setHost(&counting_);
        // As the host would have it from an earlier run: stored before the launch.
        if (grownUpGate) {
            setGrownUpGate(true);
            // Lets work queued for the main thread run now, so the setting is in place when the
            // launch reads it. launched_ is still false, so checkWrite() does not judge this
            // write.
            engine::mainThread().drain();
        }
        GameApp::setFirstScene(&createFirstScene);
        app_.applicationDidFinishLaunching();
        // From here on checkWrite() judges each write. What the launch itself stored has gone by
        // unjudged.
        launched_ = true;
        // check() counts a screen only when the running scene differs from lastRunning_, so the
        // first screen is noted by hand here.
        lastRunning_ = Director::getInstance()->getRunningScene();
        noteScreenStarted();
    }
    // The order matters. The host is unset before counting_ is destroyed, and the sink goes only
    // after the services, so the lines they log while ending still find a live object.
    ~Game() {
        Director::getInstance()->reset();  // the scenes end while the services still exist
        setHost(nullptr);
        engine::resetServices();
        engine::removeLogSink(sink_);
        resetGlobals();
    }
    // The log sink and the store's watcher hold this, and counting_ refers to members, so a copy
    // would leave them pointing at the wrong object.
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    GameApp& app() { return app_; }
    DesktopHost& host() { return host_; }
    Report& report() { return report_; }
    GameScreen* screen() const { return screenOf(Director::getInstance()->getRunningScene()); }

    void deliver(const InputEvent& e) {
        // Only a scale event needs the callback: it sets the factor the host will answer with.
        deliverInputEvent(e, app_, [this](float factor) { host_.setScaleFactor(factor); });
        // Whatever its source, each delivered event lands here in order, so the stream can be
        // written out as a script that repeats the run.
        report_.stream.push_back(e);
        ++report_.inputEvents;
    }

    // One frame as the desktop runs it: its input was delivered, the host's
    // pages count down, then the director's frame. False once an invariant broke.
    bool frame(long number) {
        // Set before anything runs, because a store write during the director's frame can already
        // call fail(), which prints this number.
        frame_ = number;
        host_.update(kFrame);
        Director::getInstance()->mainLoop();
        // Frames are numbered from 0, so after frame 0 one frame has run.
        report_.frames = number + 1;
        check();
        return report_.violation.empty();
    }

    std::string endState() const;

  private:
    void fail(const std::string& what) {
        // The first violation stays and later ones are dropped, so the report names where the
        // trouble began and not what followed from it.
        if (!report_.violation.empty()) return;
        char head[64];
        std::snprintf(head, sizeof head, "seed %u, frame %ld: ", static_cast<unsigned>(seed_),
                      frame_);
        report_.violation = head + what;
    }
    void check();
    void checkTrees(const std::vector<Node*>& nodes, const std::unordered_set<const Node*>& staged);
    void checkLevels(GameScreen* screen, bool atOnce, size_t nodes);
    void noteScreenStarted();
    void noteWatchedThings(GameScreen* screen);
    void checkWrite(const std::string& key, bool isBool, long long before, long long value);
    void noteLog(const std::string& line) {
        ++logLines_;
        // The gate is followed through its log lines, compared whole. Rewording them in the gate
        // would stop these counts, and with them the checks in checkWrite() and GrownUp::pass().
        if (line == "grown-up gate: asked") ++report_.gatesAsked;
        if (line == "grown-up gate: passed") ++report_.gatesPassed;
        const std::string dismissed = "grown-up gate: dismissed, ";
        // The rest of the line after the prefix is the reason, and each reason has its own count.
        if (line.rfind(dismissed, 0) == 0) ++report_.gatesDismissed[line.substr(dismissed.size())];
        // Lines that tell of trouble, their numbers blanked so alike ones count together.
        for (const char* word : {"cannot", "ignored", "error", "fail", "missing"}) {
            if (line.find(word) == std::string::npos) continue;
            // Each digit is replaced one for one: "car_7.png" becomes "car_#.png". Numbers of
            // different length stay apart, since 7 gives # and 12 gives ##.
            std::string shape = line;
            for (char& c : shape)
                if (c >= '0' && c <= '9') c = '#';
            // At most 40 different shapes are kept. Once the table is full new shapes are dropped,
            // while the known ones go on counting.
            if (report_.troubleLines.size() < 40 || report_.troubleLines.count(shape))
                ++report_.troubleLines[shape];
            // One match is enough. Without the break a line such as "error: file missing" would
            // count twice.
            break;
        }
        // Xor, then multiply, byte by byte as in FNV-1a, so the order of the bytes matters.
        for (unsigned char c : line) logHash_ = (logHash_ ^ c) * 1099511628211ULL;
        // The line end is mixed in too, so "ab" then "c" hashes differently from "a" then "bc".
        logHash_ = (logHash_ ^ '\n') * 1099511628211ULL;
    }

    std::uint32_t seed_;
    Report report_;
    DesktopHost host_;
    CountingHost counting_;
    GameApp app_;
    engine::KeyValueStore* store_ = nullptr;
    int sink_ = -1;
    bool launched_ = false;
    long frame_ = 0;
    engine::Scene* lastRunning_ = nullptr;
    int lastReplaced_ = 0;
    // State of the frame before. check() needs it to tell a change that ended a transition from
    // one made at once.
    bool wasInTransition_ = false;
    engine::WeakRef<Dress_up> washedIn_;  // the wash bay whose wash completed last
    // The wash bay whose drive-off has been counted. Its timer stays scheduled over many frames,
    // and this keeps them down to one count.
    engine::WeakRef<Dress_up> drivingOff_;
    engine::WeakRef<Node> popupsOf_;  // the screen whose popups are counted
    int popupsSeen_ = 0;
    std::unordered_map<const GearPanel*, bool> panelOpen_;
    // The counts at the first arrival on a screen, with the frame they were taken in for the
    // message.
    struct Level {
        size_t nodes, listeners, timers;
        long frame;
    };
    std::map<std::string, Level> levels_;
    long logLines_ = 0;
    std::uint64_t logHash_ = 1469598103934665603ULL;
};

// The timers of the screen-fit routine: whether they still run when a
// scene change ends depends on when the host answered, not on any leak.
bool isFitTimer(const engine::TimerKey& key) {
    static const engine::TimerKey keys[] = {engine::TimerKey(&GameScreen::delay_5_second),
                                            engine::TimerKey(&GameScreen::getscale_method),
                                            engine::TimerKey(&GameScreen::view_scale)};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Runs after each director frame. As only the first failure is kept, the order of the checks
// decides which one is reported when several break in the same frame.
void Game::check() {
    Director* d = Director::getInstance();
    const engine::TransitionState& t = d->getTransitionState();

    // At most one scene change in progress.
    if (d->isSceneChangePending()) fail("a scene change is still pending after the frame");
    // Compares the director's running total with that of the last frame: 4 before and 6 now means
    // two changes in one frame.
    if (d->getScenesReplaced() - lastReplaced_ > 1) fail("two scene changes began in one frame");
    // While a transition runs, the outgoing scene must still be the running one. The incoming
    // scene takes its place only at the end.
    if (d->isInTransition() && t.outgoing != d->getRunningScene())
        fail("a transition runs from a scene that is not the running one");
    lastReplaced_ = d->getScenesReplaced();

    std::vector<Node*> nodes;
    collect(d->getRunningScene(), nodes);
    // Both scenes are alive during a transition. Without the incoming one its nodes would look
    // like leaks.
    if (d->isInTransition()) collect(t.incoming, nodes);
    // A screen built ahead of its way out waits off stage, with its timers.
    if (engine::Scene* prepared = d->getPreparedScene()) collect(prepared, nodes);
    // Built after all the scenes have been gathered. The set answers membership by address, while
    // the list gives the number of nodes.
    const std::unordered_set<const Node*> staged(nodes.begin(), nodes.end());
    checkTrees(nodes, staged);

    // The shared pointers to panels and the store go with what they point at.
    for (const Node* panel :
         {static_cast<const Node*>(Setting_Playarea_d), static_cast<const Node*>(Setting_panel)})
        if (panel && !staged.count(panel))
            fail("a shared panel pointer is left on a panel in no scene on stage");
    // Null is accepted here. Only a pointer to some other store is a violation.
    if (set_language && set_language != &engine::store())
        fail("set_language points at a store that is not the game's");
    if (car_level < 0 || car_level > 8) fail("car_level is " + std::to_string(car_level));

    GameScreen* screen = this->screen();
    auto* washBay = dynamic_cast<Dress_up*>(screen);
    // The drive-off is recognised by its pending timer. It is the one case in which input may be
    // off with no transition running.
    const bool drivingOff = washBay && washBay->isScheduled(&Dress_up::moveto_levelscreen);
    const bool inputOn = d->getEventDispatcher().isEnabled();
    if (!d->isInTransition() && !drivingOff && !inputOn)
        fail("global input is off with no transition and no drive-off running in " +
             className(screen));
    if (d->isInTransition() && inputOn)
        fail(std::string("global input is on during a ") + engine::transitionName(t.kind) +
             " transition");

    // The running scene changes when a transition ends or when a scene is replaced at once, so
    // both kinds come through here.
    if (d->getRunningScene() != lastRunning_) {
        lastRunning_ = d->getRunningScene();
        ++report_.sceneChanges;
        noteScreenStarted();
        // wasInTransition_ still describes the frame before. If a transition was running then,
        // this change ended it, otherwise the change was made at once. The update below must
        // therefore stay after this call.
        checkLevels(screen, !wasInTransition_, nodes.size());
    }
    wasInTransition_ = d->isInTransition();
    noteWatchedThings(screen);
}

// No callback reaches a released node, and nothing outlives its scene:
// every live node is in the scenes on stage, and so is every target of a
// timer, an action and a listener.
void Game::checkTrees(const std::vector<Node*>& nodes,
                      const std::unordered_set<const Node*>& staged) {
    // Compares all living nodes with those found in the scenes. If 120 are alive and the scenes
    // hold 118, two have outlived their scene or were never put in one.
    if (Node::liveCount() != nodes.size()) {
        char what[160];
        std::snprintf(what, sizeof what, "%zu nodes are alive but the scenes on stage hold %zu",
                      Node::liveCount(), nodes.size());
        fail(what);
    }
    auto needStaged = [&](const Node* target, const char* what) {
        // Must come first: className() reads the node, which is only possible while it is alive.
        // For a released one the message names just the kind of leftover.
        if (!Node::isLive(target))
            fail(std::string("a ") + what + " is left on a released node");
        else if (!staged.count(target))
            fail(std::string("a ") + what + " is left on a " + className(target) +
                 " that is in no scene on stage");
    };
    Director* d = Director::getInstance();
    d->getScheduler().forEachTimer(
        [&](const Node* target, const engine::TimerKey&) { needStaged(target, "timer"); });
    d->getActionManager().forEachTarget(
        [&](const Node* target, size_t) { needStaged(target, "running action"); });
    d->getEventDispatcher().forEachListenerNode([&](const Node* node) {
        needStaged(node, "listener");
        // Asks isLive() again before reading the node, because needStaged() returns normally after
        // recording a failure.
        if (Node::isLive(node) && !node->isRunning())
            fail("a listener of a " + className(node) + " off stage is registered");
    });
}

// After each scene change the counts are where the first change to the same
// screen (same car, same kind of change) left them.
void Game::checkLevels(GameScreen* screen, bool atOnce, size_t nodes) {
    Director* d = Director::getInstance();
    size_t timers = 0;
    // The screen-fit timers are left out, as they depend on when the host answered. With them, two
    // visits to the same screen could differ for no fault of the game.
    d->getScheduler().forEachTimer([&](const Node*, const engine::TimerKey& key) {
        if (!isFitTimer(key)) ++timers;
    });
    Level now{nodes, d->getEventDispatcher().listenerCount(), timers, frame_};
    // For example "LevelScreen with car 3, after a transition". Visits are compared only when the
    // screen, the car and the kind of change all agree.
    std::string key = className(screen) + " with car " + std::to_string(car_level) +
                      (atOnce ? ", at once" : ", after a transition");
    // emplace leaves an existing entry alone, so the first visit stays the measure for all later
    // ones. A leak of one node per visit shows at the second visit, and slow growth cannot shift
    // the baseline.
    auto [it, first] = levels_.emplace(key, now);
    if (first) return;
    const Level& was = it->second;
    if (now.nodes == was.nodes && now.listeners == was.listeners && now.timers == was.timers)
        return;
    char what[320];
    std::snprintf(what, sizeof what,
                  "after the change to %s: %zu nodes, %zu listeners, %zu timers, where the change "
                  "at frame %ld left %zu, %zu, %zu",
                  key.c_str(), now.nodes, now.listeners, now.timers, was.frame, was.nodes,
                  was.listeners, was.timers);
    fail(what);
}

void Game::noteScreenStarted() {
    // A scene without a game screen is counted under "none".
    ++report_.screensReached[className(screen())];
}

void Game::noteWatchedThings(GameScreen* screen) {
    if (auto* washBay = dynamic_cast<Dress_up*>(screen)) {
        if (washBay->isScheduled(&Dress_up::moveto_levelscreen) && drivingOff_.get() != washBay) {
            drivingOff_ = engine::WeakRef<Dress_up>(washBay);
            ++report_.driveOffs;
        }
    }
    if (!screen) return;
    int popups = 0;  // a closed popup stays, parked, until its screen goes
    for (Node* child : screen->getChildren()) {
        if (auto* panel = dynamic_cast<GearPanel*>(child)) {
            // A panel seen for the first time starts as closed here, so one that is already open
            // counts as opened once. After that only a change from closed to open counts.
            bool& open = panelOpen_[panel];
            if (panel->isOpen() && !open) ++report_.panelsOpened;
            open = panel->isOpen();
        } else if (className(child) == "LanguageSelection") {
            ++popups;
        }
    }
    // A different screen brings its own popups, so the count starts again at zero.
    if (popupsOf_.get() != screen) popupsSeen_ = 0;
    popupsOf_ = engine::WeakRef<Node>(screen);
    // Only a rise counts: from 1 to 2 popups adds one, and a fall adds nothing.
    report_.popupsOpened += std::max(0, popups - popupsSeen_);
    popupsSeen_ = popups;
}

// Stored progress changes only as the rules allow: a completed wash stores
// the car after the washed one (never less than before), once a visit; an
// unlock only ever sets its key; the language is one of the eleven.
void Game::checkWrite(const std::string& key, bool isBool, long long before, long long value) {
    if (!launched_) return;  // the first-run defaults
    if (key == keys::kCarLevel) {
        auto* washBay = dynamic_cast<Dress_up*>(screen());
        // The screen is taken from the running scene, so a write made after the game has moved on
        // to another scene is a violation too.
        if (!washBay) return fail("car_level written outside the wash bay");
        if (value < before)
            return fail("car_level went down from " + std::to_string(before) + " to " +
                        std::to_string(value));
        // car_level is the global for the car being washed, while the key holds the stored
        // progress. With 4 stored, washing car 2 must store max(4, 3) = 4, and washing car 4 must
        // store 5. The game may change the global only after this write.
        long long expected = std::max<long long>(before, car_level + 1);
        if (value != expected)
            return fail("car_level set to " + std::to_string(value) + " after washing car " +
                        std::to_string(car_level) + " (expected " + std::to_string(expected) + ")");
        if (washedIn_.get() == washBay) return fail("washing completed twice in one visit");
        washedIn_ = engine::WeakRef<Dress_up>(washBay);
        ++report_.washesCompleted;
    } else if (key.rfind("carselection", 0) == 0) {
        bool known = false;
        // The prefix alone is not enough. The key must match one of the six for cars 2 to 7.
        for (int car = 2; car <= 7; ++car) known = known || key == keys::carSelection(car);
        if (!known || !isBool) return fail("unknown unlock key " + key);
        if (value != 1) return fail(key + " set to false");
    } else if (key == keys::kGrownUpGatePassed) {
        if (!isBool || value != 1) return fail("grown_up_gate_passed set to false");
        // gatesPassed comes from the log, so the gate has to log its pass before it stores this
        // key.
        if (report_.gatesPassed == 0) return fail("grown_up_gate_passed set with no gate passed");
    } else if (key == keys::kSetLanguage) {
        if (isBool || value < 1 || value > 11)
            return fail("set_language set to " + std::to_string(value));
    } else {
        // Any other key is a violation, so a newly stored setting needs a branch of its own above.
        fail("key " + key + " written after launch");
    }
}

// Sums up the end of a run in a text, so two runs can be compared by comparing strings. Node
// positions, flags and picture names go into one hash, and the stored values and globals are
// written out.
std::string Game::endState() const {
    Director* d = Director::getInstance();
    std::vector<Node*> nodes;
    collect(d->getRunningScene(), nodes);
    if (d->isInTransition()) collect(d->getTransitionState().incoming, nodes);
    std::uint64_t tree = 1469598103934665603ULL;
    auto mix = [&](const void* data, size_t n) {
        // Works on the raw bytes, so floats must agree to the last bit for the hashes to match.
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) tree = (tree ^ bytes[i]) * 1099511628211ULL;
    };
    for (Node* n : nodes) {
        float values[] = {n->getPositionX(), n->getPositionY(), n->getScaleX(), n->getScaleY(),
                          n->getRotation()};
        mix(values, sizeof values);
        int flags[] = {n->getOpacity(), n->isVisible(), n->getTag(), n->isRunning()};
        mix(flags, sizeof flags);
        // The picture's name tells sprites apart that stand in the same place but show something
        // else.
        if (auto* sprite = dynamic_cast<engine::Sprite*>(n))
            mix(sprite->getFileName().data(), sprite->getFileName().size());
    }
    engine::KeyValueStore& kv = *store_;
    char text[1024];
    int used = std::snprintf(
        text, sizeof text,
        "frames %lu, game time %.4f, scene changes %d, screen %s, transition %s, paused %d, "
        "input %d\nstore: temp %d car_level %d set_language %d unlocks",
        d->getFrameCount(), d->getTotalTime(), d->getScenesReplaced(), className(screen()).c_str(),
        engine::transitionName(d->getTransitionState().kind), d->isPaused(),
        d->getEventDispatcher().isEnabled(), kv.getIntegerForKey(keys::kTemp, 0),
        kv.getIntegerForKey(keys::kCarLevel, 0), kv.getIntegerForKey(keys::kSetLanguage, 0));
    std::string out(text, static_cast<size_t>(used));
    for (int car = 2; car <= 7; ++car) {
        // Each car gives a pair: " 10" means the unlock is stored and the car's video value is 0.
        out += kv.getBoolForKey(keys::carSelection(car)) ? " 1" : " 0";
        out += std::to_string(*freeCarVideo(car));
    }
    std::snprintf(text, sizeof text,
                  "\nglobals: car_level %d scale_view %.6f Music %d LanguageID %d\n"
                  "nodes %zu, timers %zu, listeners %zu, tree %016llx\nlog: %ld lines, %016llx",
                  car_level, static_cast<double>(scale_view), Music, LanguageID, nodes.size(),
                  d->getScheduler().timerCount(), d->getEventDispatcher().listenerCount(),
                  static_cast<unsigned long long>(tree), logLines_,
                  static_cast<unsigned long long>(logHash_));
    return out + text;
}

// --- the child -------------------------------------------------------------

enum class Gesture {
    IDLE,
    PAUSE,
    TAP,
    TAP_BUTTON,
    DOUBLE_TAP,
    DRAG,
    SWEEP_CAR,
    WASH,
    BACK,
    BACK_WITH_TAP,
    CANCEL,
    BACKGROUND,
    BACKGROUND_DURING_TOUCH,
    MASH_BACK,  // the back key again and again, through the changes it starts
    MASH_TAP,   // one button hammered
    // Sizes the weight table in choose(), so it must stay last. A new gesture needs a weight there
    // and a case in plan(). Without a weight it is not chosen.
    COUNT
};

// Plays like a small child with a seed: mostly taps and drags anywhere, but
// often on what the screen offers, so every screen is reached and washes end.
// It looks at the screen only to choose; what it does is plain input.
class Child {
  public:
    // Choices come from one sequence of draws. One draw more or less here, or in any gesture,
    // changes all that this seed does afterwards.
    Child(std::uint32_t seed, long frames) : rng_(seed ^ 0x5EEDC0DEULL) {
        // The host's screen-fit factor comes early, late or never.
        const int plan = rng_.below(20);
        if (plan < 6) {
            scaleAt_ = -1;
        } else if (plan < 13) {
            scaleAt_ = rng_.between(0, 12 * 60);
        } else {
            // The max keeps the range valid in short runs. With 3600 frames it is 720 to 2880.
            // With 600 frames both ends are 720, which lies past the end, so the factor does not
            // arrive.
            scaleAt_ = rng_.between(12 * 60, static_cast<int>(std::max(12L * 60, frames * 4 / 5)));
        }
        // Gives 0.70 to 0.99.
        factor_ = static_cast<float>(70 + rng_.below(30)) / 100.0f;
        nextReward_ = rewardGap();
    }

    // Has to be called for each frame in turn, since the scale event is sent only when the number
    // matches exactly. It returns what is due now, and it looks at the game only when a new
    // gesture is planned.
    std::vector<InputEvent> eventsFor(long frame, Game& game) {
        std::vector<InputEvent> out;
        if (frame == scaleAt_) {
            InputEvent e = at(frame, InputEvent::Kind::SCALE, {});
            e.factor = factor_;
            out.push_back(asWritten(e));
        }
        if (frame >= nextReward_) {
            out.push_back(asWritten(at(frame, InputEvent::Kind::REWARD, {})));
            nextReward_ = frame + rewardGap();
        }
        // A new gesture waits until the last one is fully sent and its rest is over. Its first
        // events may be due in this very frame, so planning comes before the loop that sends them.
        if (planned_.empty() && frame >= busyUntil_) plan(frame, game);
        // Only the front is looked at, so gestures must queue their events in order of frames.
        // Events of the same frame leave in the order they were added.
        while (!planned_.empty() && planned_.front().first <= frame) {
            out.push_back(planned_.front().second);
            planned_.pop_front();
        }
        return out;
    }

  private:
    // A reward arrives every 20 seconds to 4 minutes, whatever the child is doing.
    long rewardGap() { return rng_.between(20 * 60, 240 * 60); }

    static InputEvent at(long frame, InputEvent::Kind kind, Vec2 point) {
        InputEvent e;
        // Frame 90 becomes 1.5 seconds. A replay turns the time back into the frame.
        e.seconds = static_cast<double>(frame) / 60.0;
        e.kind = kind;
        e.at = point;
        return e;
    }
    void add(long frame, InputEvent::Kind kind, Vec2 point = {}) {
        planned_.emplace_back(frame, asWritten(at(frame, kind, point)));
        // The next gesture starts one frame after the last queued event at the earliest. The max
        // keeps a longer rest that is already set.
        busyUntil_ = std::max(busyUntil_, frame + 1);
    }

    // Reaches 20 points past each edge of the canvas, so touches outside it are tried as well.
    Vec2 anywhere() { return {rng_.within(-20, 1044), rng_.within(-20, 788)}; }
    Vec2 jitter(Vec2 p, float by) {
        return {p.x + rng_.within(-by, by), p.y + rng_.within(-by, by)};
    }

    // Something the screen shows: a sprite on the canvas, menu items thrice as likely.
    Vec2 somethingShown(Game&) {
        std::vector<Node*> nodes;
        collect(Director::getInstance()->getRunningScene(), nodes);
        std::vector<std::pair<Vec2, int>> targets;
        int total = 0;
        for (Node* n : nodes) {
            auto* sprite = dynamic_cast<engine::Sprite*>(n);
            if (!sprite || !sprite->isShownOnScreen()) continue;
            engine::Size size = sprite->getContentSize();
            if (size.width >= 1000 && size.height >= 700) continue;  // a background
            Vec2 centre = centreOnCanvas(sprite);
            if (!onCanvas(centre)) continue;
            int weight = dynamic_cast<engine::MenuItemImage*>(sprite) ? 3 : 1;
            targets.push_back({centre, weight});
            total += weight;
        }
        if (targets.empty()) return anywhere();
        // A weighted pick. With weights 3, 1, 1 the draw is 0 to 4: 0 to 2 take the first target,
        // while 3 fails there, drops to 0 and takes the second.
        int pick = rng_.below(total);
        for (auto& [centre, weight] : targets) {
            if (pick < weight) return jitter(centre, 8);
            pick -= weight;
        }
        return anywhere();
    }

    // What this screen is for: Play, a car, an arrow, the next button, a category.
    Vec2 aButton(Game& game) {
        GameScreen* screen = game.screen();
        std::vector<Vec2> buttons;
        // Passes over null, hidden and off-canvas nodes, so callers can offer whatever the screen
        // might have. Adding a node twice doubles its chance.
        auto addShown = [&](Node* n) {
            if (n && n->isShownOnScreen() && onCanvas(centreOnCanvas(n)))
                buttons.push_back(centreOnCanvas(n));
        };
        GrownUpGate* gate = screen ? childOf<GrownUpGate>(screen) : nullptr;
        // An open gate comes before the screen's own buttons, whichever screen it is on.
        if (gate) {
            // The gate's spot breathes like a button: pressed, held, dragged.
            addShown(gate->spot());
            addShown(gate->spot());
            addShown(gate->closeButton());
        } else if (auto* level = dynamic_cast<LevelScreen*>(screen)) {
            for (int car = 1; car <= LevelScreen::kCars; ++car) {
                addShown(level->car(car));
                addShown(level->car(car));  // cars twice as likely as arrows
            }
            addShown(level->nextArrow());
            addShown(level->previousArrow());
        } else if (auto* washBay = dynamic_cast<Dress_up*>(screen)) {
            // Full opacity marks the next button as ready, the same sign choose() takes for a
            // finished wash.
            if (washBay->nextButton()->getOpacity() == 255) addShown(washBay->nextButton());
            for (int b = Dress_up::kTyres; b <= Dress_up::kPaint; ++b)
                addShown(washBay->toolButton(b));
            // Items are offered only when a category is chosen and its panel is not scaled away to
            // nothing.
            if (washBay->decorationCategory() != 0 && washBay->decorationPanel()->getScale() > 0)
                for (int n = 1; n <= Dress_up::kItems; ++n)
                    addShown(washBay->itemButton(washBay->decorationCategory(), n));
        } else if (screen) {
            // The title: Play, the language button, and in the popup its languages.
            for (const char* image : {"Main_scren_Play.png", "Multi_Button.png"})
                for (Node* button : engine::Harness::findByImage(screen, image)) addShown(button);
            for (Node* child : screen->getChildren())
                if (className(child) == "LanguageSelection")
                    for (auto* item : engine::Harness::findAll<engine::MenuItemImage>(child))
                        addShown(item);
        }
        if (buttons.empty()) return somethingShown(game);
        return jitter(buttons[static_cast<size_t>(rng_.below(static_cast<int>(buttons.size())))],
                      6);
    }

    Gesture choose(Game& game) {
        // Starts at zero, so a gesture not named for a screen cannot be picked. Weights are shares
        // of their sum, not percentages: before the car is washed they add up to 105.5, which
        // gives WASH at 40 about 38 in 100.
        double w[static_cast<int>(Gesture::COUNT)] = {};
        auto weight = [&](Gesture g) -> double& { return w[static_cast<int>(g)]; };
        weight(Gesture::IDLE) = 14;
        weight(Gesture::PAUSE) = 3;
        weight(Gesture::TAP) = 18;
        weight(Gesture::TAP_BUTTON) = 12;
        weight(Gesture::DOUBLE_TAP) = 5;
        weight(Gesture::DRAG) = 6;
        weight(Gesture::SWEEP_CAR) = 3;
        weight(Gesture::BACK) = 2;
        weight(Gesture::BACK_WITH_TAP) = 1;
        weight(Gesture::CANCEL) = 3;
        weight(Gesture::BACKGROUND) = 1.2;
        weight(Gesture::BACKGROUND_DURING_TOUCH) = 0.5;
        weight(Gesture::MASH_BACK) = 0.3;
        weight(Gesture::MASH_TAP) = 1.5;
        GameScreen* screen = game.screen();
        if (auto* washBay = dynamic_cast<Dress_up*>(screen)) {
            const bool washed = washBay->nextButton()->getOpacity() == 255;
            weight(Gesture::WASH) = washed ? 0 : 40;
            weight(Gesture::SWEEP_CAR) = washed ? 3 : 8;
            weight(Gesture::TAP_BUTTON) = washed ? 30 : 4;
            weight(Gesture::BACK) = 0.6;
            weight(Gesture::BACK_WITH_TAP) = 0.4;
        } else if (dynamic_cast<LevelScreen*>(screen)) {
            weight(Gesture::TAP_BUTTON) = 25;
        } else if (className(screen) == "Walk_car") {
            weight(Gesture::BACK) = 1;
            weight(Gesture::BACK_WITH_TAP) = 0.5;
        }
        double total = 0;
        for (double x : w) total += x;
        double pick = rng_.unit() * total;
        for (int g = 0; g < static_cast<int>(Gesture::COUNT); ++g) {
            if (pick < w[g]) return static_cast<Gesture>(g);
            pick -= w[g];
        }
        // Reached only if rounding in the subtractions leaves a small rest after the last weight.
        return Gesture::IDLE;
    }

    // Down, a few moves along a path, then `end` (an up or a cancel) at its last point.
    long stroke(long f, const std::vector<Vec2>& path, int framesPerStep,
                InputEvent::Kind end = InputEvent::Kind::UP) {
        // The path needs at least one point. With just one, the finger goes down and ends
        // framesPerStep later in the same place. The frame of the last event is returned, so
        // another gesture can follow on from it.
        add(f, InputEvent::Kind::DOWN, path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            f += framesPerStep;
            add(f, InputEvent::Kind::MOVE, path[i]);
        }
        f += framesPerStep;
        add(f, end, path.back());
        return f;
    }

    // Straight steps of at most `step` points between the given points.
    static std::vector<Vec2> along(const std::vector<Vec2>& points, float step) {
        std::vector<Vec2> path;
        if (points.empty()) return path;
        path.push_back(points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            Vec2 from = path.back(), to = points[i];
            // A distance of 50 with step 20 gives ceil(2.5) = 3 equal steps of about 16.7. Two
            // equal points still give one step, which avoids dividing by zero and holds the finger
            // still for a moment.
            int steps = std::max(1, static_cast<int>(std::ceil(from.distance(to) / step)));
            for (int k = 1; k <= steps; ++k)
                path.push_back(from +
                               (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
        }
        return path;
    }

    // The tool now in use dragged over the wash points, or most of them.
    void wash(long f, Dress_up* washBay) {
        // The tool in use is the one whose button has full opacity. If several have it, the last
        // one wins.
        int tool = 0;
        for (int b = Dress_up::kSoapButton; b <= Dress_up::kDryerButton; ++b)
            if (washBay->toolButton(b)->getOpacity() == 255) tool = b;
        // Nothing is queued in this case, so the child simply chooses again in the next frame.
        if (tool == 0) return;
        // Where the finger must be, in the screen's own coordinates, for the
        // tool's working spot to land on a point: the soap works under it,
        // the shower and the dryer off it.
        std::vector<Vec2> points = Dress_up::washPointsOf(car_level);
        if (points.empty()) return;
        // Starts at a random point but keeps the order round the car. Three times in ten the line
        // below turns the direction.
        std::rotate(points.begin(), points.begin() + rng_.below(static_cast<int>(points.size())),
                    points.end());
        if (rng_.chance(0.3)) std::reverse(points.begin(), points.end());
        // Keeps between half and all of the points: of 9 it keeps 4 to 9. A short stroke leaves
        // spots for the next one.
        points.resize(static_cast<size_t>(
            rng_.between(static_cast<int>(points.size()) / 2, static_cast<int>(points.size()))));
        // The stroke has to begin on the tool's button, so that the press takes hold of the tool
        // before it is dragged.
        std::vector<Vec2> route{centreOnCanvas(washBay->toolButton(tool))};
        for (Vec2 p : points) {
            // For a point at (300, 200) the finger goes to (300, 200) with the soap, (335, 175)
            // with the shower and (375, 200) with the dryer.
            Vec2 finger = tool == Dress_up::kSoapButton     ? p
                          : tool == Dress_up::kShowerButton ? p + Vec2(35, -25)
                                                            : p + Vec2(75, 0);
            route.push_back(jitter(washBay->convertToWorldSpace(finger), 4));
        }
        stroke(f, along(route, 20), 1);
    }

    // Queues one whole gesture from frame f on, using the screen as it is now. The queued events
    // are not adapted if the screen changes before they are due.
    void plan(long f, Game& game) {
        switch (choose(game)) {
            case Gesture::IDLE:
                // A rest queues no events and only moves the time of the next choice, here by up
                // to a second and a half. A pause takes 3 to 10 seconds.
                busyUntil_ = f + rng_.between(5, 90);
                break;
            case Gesture::PAUSE:
                busyUntil_ = f + rng_.between(180, 600);
                break;
            case Gesture::TAP:
                tap(f, rng_.chance(0.5) ? somethingShown(game) : anywhere());
                break;
            case Gesture::TAP_BUTTON:
                tap(f, aButton(game));
                break;
            case Gesture::DOUBLE_TAP: {
                Vec2 p = rng_.chance(0.5) ? aButton(game) : somethingShown(game);
                long end = tap(f, p);
                tap(end + rng_.between(2, 10), jitter(p, 3));
                break;
            }
            case Gesture::DRAG: {
                std::vector<Vec2> points{rng_.chance(0.5) ? somethingShown(game) : anywhere()};
                for (int i = rng_.between(1, 7); i > 0; --i) points.push_back(anywhere());
                stroke(f, along(points, rng_.within(8, 60)), rng_.between(1, 3));
                break;
            }
            case Gesture::SWEEP_CAR: {
                Vec2 p = rng_.chance(0.5) ? aButton(game)
                                          : Vec2(rng_.within(150, 870), rng_.within(180, 430));
                std::vector<Vec2> path{p};
                for (int i = rng_.between(60, 240); i > 0; --i) {
                    // Each point starts from the one before, so the path is a random walk. The
                    // clamps below keep it in the area of the car.
                    p = jitter(p, 25);
                    p.x = std::clamp(p.x, 120.0f, 900.0f);
                    p.y = std::clamp(p.y, 150.0f, 450.0f);
                    path.push_back(p);
                }
                stroke(f, path, 1);
                break;
            }
            case Gesture::WASH:
                if (auto* washBay = dynamic_cast<Dress_up*>(game.screen())) wash(f, washBay);
                break;
            case Gesture::BACK:
                // Four times in five the back key is a single event. Otherwise the press and the
                // lift come 1 to 10 frames apart.
                if (rng_.chance(0.8)) {
                    add(f, InputEvent::Kind::BACK);
                } else {
                    add(f, InputEvent::Kind::KEY_DOWN);
                    add(f + rng_.between(1, 10), InputEvent::Kind::KEY_UP);
                }
                break;
            case Gesture::BACK_WITH_TAP: {
                Vec2 p = aButton(game);
                // In the frame of the press or of the lift.
                const long up = f + rng_.between(1, 8);
                const bool withPress = rng_.chance(0.5);
                // Queue order is kept within a frame, so the touch reaches the game before the
                // back key, both at the press and at the lift.
                add(f, InputEvent::Kind::DOWN, p);
                if (withPress) add(f, InputEvent::Kind::BACK);
                add(up, InputEvent::Kind::UP, p);
                if (!withPress) add(up, InputEvent::Kind::BACK);
                break;
            }
            case Gesture::CANCEL: {
                std::vector<Vec2> path{somethingShown(game)};
                // With no moves drawn, the touch is cancelled where it began.
                for (int i = rng_.between(0, 10); i > 0; --i)
                    path.push_back(jitter(path.back(), 30));
                stroke(f, path, 1, InputEvent::Kind::CANCEL);
                break;
            }
            case Gesture::BACKGROUND:
                away(f);
                break;
            case Gesture::BACKGROUND_DURING_TOUCH: {
                // The platform cancels a touch held when the app leaves.
                std::vector<Vec2> path{aButton(game)};
                for (int i = rng_.between(1, 5); i > 0; --i)
                    path.push_back(jitter(path.back(), 20));
                // The app leaves in the frame of the cancel. The cancel was queued first, so the
                // touch is over before the background event arrives.
                away(stroke(f, path, 1, InputEvent::Kind::CANCEL));
                break;
            }
            case Gesture::MASH_BACK:
                for (long end = f + rng_.between(20, 150); f < end; f += rng_.between(1, 4))
                    add(f, InputEvent::Kind::BACK);
                break;
            case Gesture::MASH_TAP: {
                const Vec2 p = aButton(game);
                // tap() returns the frame of its lift, so with the 1 added here and the loop's own
                // step the next press comes 2 to 4 frames later.
                for (long end = f + rng_.between(30, 120); f < end; f += rng_.between(1, 3))
                    f = tap(f, jitter(p, 2), 2) + 1;
                break;
            }
            case Gesture::COUNT:
                break;
        }
    }

    long tap(long f, Vec2 p, int longestHold = 12) {
        // The hold is at least one frame, so the move at f + 1 comes before the lift, or in the
        // same frame but ahead of it. The lift is at the first point, wherever the move went.
        long up = f + rng_.between(1, longestHold);
        add(f, InputEvent::Kind::DOWN, p);
        if (rng_.chance(0.2)) add(f + 1, InputEvent::Kind::MOVE, jitter(p, 4));
        add(up, InputEvent::Kind::UP, p);
        return up;
    }

    // Into the background for a moment or a long while, perhaps with a
    // watched video's reward on the way back.
    void away(long f) {
        // At least 12 frames away, and the reward comes at most 10 before the return, so it falls
        // between leaving and returning: leaving at 100 and back at 112, it comes at 102 or later.
        long back = f + rng_.between(12, 20 * 60);
        add(f, InputEvent::Kind::BACKGROUND);
        if (rng_.chance(0.3)) add(back - rng_.between(0, 10), InputEvent::Kind::REWARD);
        add(back, InputEvent::Kind::FOREGROUND);
    }

    Rng rng_;
    long scaleAt_ = -1;
    float factor_ = 1.0f;
    long nextReward_ = 0;
    long busyUntil_ = 0;
    // Events with the frame they are due in, earliest first.
    std::deque<std::pair<long, InputEvent>> planned_;
};

// The seed line, then the frames: each gets its events from the child or the
// script, then runs and is checked.
Report run(std::uint32_t seed, double minutes, const std::vector<InputEvent>* script,
           bool grownUpGate) {
    const long frames = std::lround(minutes * static_cast<double>(kFramesPerMinute));
    Game game(seed, grownUpGate);
    InputEvent seedLine;
    seedLine.kind = InputEvent::Kind::SEED;
    seedLine.seed = seed;
    // Put into the stream directly, as it is no input and must not be counted as such. It stands
    // first, and replay() takes the seed from it.
    game.report().stream.push_back(seedLine);
    std::unique_ptr<Child> child = script ? nullptr : std::make_unique<Child>(seed, frames);
    size_t next = 0;
    for (long f = 0; f < frames; ++f) {
        if (child) {
            // The whole list for the frame is made before any of it is delivered, so one event
            // does not influence the choice of the next.
            for (const InputEvent& e : child->eventsFor(f, game)) game.deliver(e);
        } else {
            // The script must be in order of time, because the loop stops at the first event that
            // lies ahead. Once the script is used up, the remaining frames run without input.
            for (; next < script->size() && frameOfTime((*script)[next].seconds) <= f; ++next) {
                const InputEvent& e = (*script)[next];
                // Seed and shot lines are no input to the game, so they are neither delivered nor
                // recorded again.
                if (e.kind != InputEvent::Kind::SEED && e.kind != InputEvent::Kind::SHOT)
                    game.deliver(e);
            }
        }
        // Ends at the first violation, so the recorded stream stops with the input that led to it.
        if (!game.frame(f)) break;
    }
    // Must be read while the game lives, since it looks at the director, the scenes and the store.
    game.report().endState = game.endState();
    game.report().seed = seed;
    // The report leaves before the Game is destroyed, so what the teardown logs is not in it.
    return std::move(game.report());
}

// --- the grown-up ----------------------------------------------------------

// Walks the game as a grown-up who knows it: looks at the screen, taps what
// leads on, and at every grown-ups' gate presses the spot and follows it.
class GrownUp {
  public:
    explicit GrownUp(Game& game) : game_(game) {}

    // Goes from title to car selection, back, and on to the wash bay, trying the ways out on each
    // screen. It returns nothing: the first failure is in the report's violation, and a screen
    // that is not reached ends the walk.
    void walk() {
        if (!waitFor("the title", [](GameScreen* s) { return className(s) == "MainScreen"; }))
            return;
        GearPanel* title = childOf<GearPanel>(game_.screen());
        for (int tag : {2, int{GearPanel::kMoreGames}, int{GearPanel::kShare}})
            throughPanel(title, tag, "the title's panel");
        tapNode(play());
        if (!waitFor("the car selection",
                     [](GameScreen* s) { return dynamic_cast<LevelScreen*>(s) != nullptr; }))
            return;
        auto* level = dynamic_cast<LevelScreen*>(game_.screen());
        for (int tag : {GearPanel::kMoreGames, GearPanel::kShare})
            throughPanel(Setting_panel, tag, "the car selection's panel");
        for (int k = 1; k <= LevelScreen::kTiles; ++k) {
            // The promoted games follow the cars on the strip, so tile 1 is at page kCars and tile
            // k is k - 1 pages further.
            while (level->pageIndex() < LevelScreen::kCars + k - 1) {
                tapNode(level->nextArrow());
                wait(40);  // the strip's slide
            }
            tapNode(level->tile(k));
            pass("promoted game " + std::to_string(k));
        }
        game_.deliver(event(InputEvent::Kind::BACK, {}));
        if (!waitFor("the title again", [](GameScreen* s) { return className(s) == "MainScreen"; }))
            return;
        // The button is looked up again, because going back brought a title screen of its own.
        tapNode(play());
        if (!waitFor("the car selection again",
                     [](GameScreen* s) { return dynamic_cast<LevelScreen*>(s) != nullptr; }))
            return;
        // Taken from the running screen, not from level above, which belongs to the screen that
        // was left.
        tapNode(dynamic_cast<LevelScreen*>(game_.screen())->car(1));
        if (!waitFor("the wash bay",
                     [](GameScreen* s) { return dynamic_cast<Dress_up*>(s) != nullptr; }))
            return;
        for (int tag : {GearPanel::kMoreGames, GearPanel::kShare})
            throughPanel(Setting_Playarea_d, tag, "the wash bay's panel");
    }

  private:
    Node* play() const {
        std::vector<Node*> found =
            engine::Harness::findByImage(game_.screen(), "Main_scren_Play.png");
        // Null when the picture is not on the screen, which tapNode() turns into a failure.
        return found.empty() ? nullptr : found.front();
    }
    InputEvent event(InputEvent::Kind kind, Vec2 at) const {
        InputEvent e;
        e.seconds = static_cast<double>(frame_) / 60.0;
        e.kind = kind;
        e.at = at;
        return asWritten(e);
    }
    bool wait(int frames) {
        // Stops early once a rule is broken. frame_ goes up with each frame, so events made
        // afterwards carry the right time.
        for (int i = 0; i < frames && alive(); ++i) game_.frame(frame_++);
        return alive();
    }
    bool alive() const { return game_.report().violation.empty(); }
    void fail(const std::string& what) {
        // Does not overwrite a violation the game's own checks have already recorded.
        if (alive()) game_.report().violation = "the grown-up: " + what;
    }
    // Until the screen is up with its input on, at most a minute.
    bool waitFor(const std::string& what, bool (*isIt)(GameScreen*)) {
        Director* d = Director::getInstance();
        for (int i = 0; i < 60 * 60 && alive(); ++i) {
            // The screen must be the right one, the transition over and the input on, or the next
            // tap would be lost. Two more frames then pass before the walk goes on.
            if (isIt(game_.screen()) && !d->isInTransition() && d->getEventDispatcher().isEnabled())
                return wait(2);
            game_.frame(frame_++);
        }
        fail("never reached " + what);
        return false;
    }
    void tapAt(Vec2 at) {
        game_.deliver(event(InputEvent::Kind::DOWN, at));
        // A frame runs between press and lift, so the game sees the button held.
        wait(1);
        game_.deliver(event(InputEvent::Kind::UP, at));
        wait(1);
    }
    void tapNode(Node* node) {
        if (!node) return fail("found nothing to tap");
        tapAt(centreOnCanvas(node));
    }
    // Folds the panel out if it is not, then its button, then the gate.
    void throughPanel(GearPanel* panel, int tag, const std::string& where) {
        if (!panel) return fail("no panel on " + where);
        // An open panel is left as it is, since tapping the gear again would fold it in.
        if (!panel->isOpen()) {
            tapNode(panel->button(GearPanel::kGear));
            wait(90);  // the lock and the slowest fold
        }
        tapNode(panel->button(tag));
        pass(where + ", button " + std::to_string(tag));
        wait(70);  // the panel's lock
    }
    // Looked up each time it is needed, because the gate goes away once it is passed.
    GrownUpGate* gate() const {
        GameScreen* screen = game_.screen();
        return screen ? childOf<GrownUpGate>(screen) : nullptr;
    }
    // Needs a gate on the screen, so callers ask gate() first.
    Vec2 spot() const { return gate()->convertToWorldSpace(gate()->spotAt()); }
    void pass(const std::string& where) {
        if (!gate()) return fail("no gate before the way out at " + where);
        const int passedBefore = game_.report().gatesPassed;
        game_.deliver(event(InputEvent::Kind::DOWN, spot()));
        wait(1);
        Vec2 last = spot();
        // Follows the spot for up to 4 seconds, with a new position each frame since it moves. The
        // loop ends as soon as the gate is gone.
        for (int i = 0; i < 4 * 60 && gate() && alive(); ++i) {
            last = spot();
            game_.deliver(event(InputEvent::Kind::MOVE, last));
            wait(1);
        }
        // Uses the last position seen, because the gate and its spot may no longer exist.
        game_.deliver(event(InputEvent::Kind::UP, last));
        wait(1);
        // The count must have risen by exactly one, so a gate that closed without passing is a
        // failure too.
        if (game_.report().gatesPassed != passedBefore + 1) fail("did not pass at " + where);
    }

    Game& game_;
    long frame_ = 0;
};

}  // namespace

Report play(std::uint32_t seed, double minutes, bool grownUpGate) {
    return run(seed, minutes, nullptr, grownUpGate);
}

Report replay(const std::vector<InputEvent>& stream, double minutes) {
    // A stream without a seed line runs with seed 1.
    return run(seedOf(stream).value_or(1), minutes, &stream, false);
}

const std::vector<std::string>& gatedHostMethods() {
    // These must match the method names the game passes to the host, as they are the keys
    // CountingHost counts under.
    static const std::vector<std::string> methods = {
        "rateUs",         "shareApp",       "moreGames",     "Game_1_clicked",
        "Game_2_clicked", "Game_3_clicked", "Game_4_clicked"};
    return methods;
}

std::string scriptText(const std::vector<InputEvent>& stream) {
    std::string text =
        "# pinwheel input: a soak run (replay: pinwheel --headless --language en "
        "--store <a new file> --replay <this file>)\n";
    // One event per line, in the order of delivery.
    for (const InputEvent& e : stream) text += formatInputEvent(e) + "\n";
    return text;
}

std::string summary(const Report& r) {
    char text[512];
    std::string out;
    for (const auto& [screen, times] : r.screensReached) {
        std::snprintf(text, sizeof text, "  %-20s reached %d times\n", screen.c_str(), times);
        out += text;
    }
    for (const auto& [why, times] : r.gatesDismissed) {
        std::snprintf(text, sizeof text, "  gate   %4d x dismissed, %s\n", times, why.c_str());
        out += text;
    }
    for (const auto& [line, times] : r.troubleLines) {
        // snprintf cuts a long log line to the size of the buffer, which also cuts off its line
        // end.
        std::snprintf(text, sizeof text, "  log %6d x %s\n", times, line.c_str());
        out += text;
    }
    int gated = 0;
    for (const std::string& method : gatedHostMethods()) {
        auto it = r.hostCalls.find(method);
        // A method the game did not call has no entry and counts as 0.
        gated += it == r.hostCalls.end() ? 0 : it->second;
    }
    std::snprintf(text, sizeof text,
                  "  %.1f simulated minutes, %ld frames, %ld input events, %d scene changes, "
                  "%d washes completed, %d drive-offs, %d language popups, %d gear panels opened\n"
                  "  %d ways out taken, %d grown-ups' gates asked, %d passed\n",
                  r.simulatedSeconds() / 60.0, r.frames, r.inputEvents, r.sceneChanges,
                  r.washesCompleted, r.driveOffs, r.popupsOpened, r.panelsOpened, gated,
                  r.gatesAsked, r.gatesPassed);
    return out + text;
}

Report grownUpPassesEveryGate(float heightFactor) {
    Game game(1, true);
    // The host already starts with a factor of 1, so an event is sent only for another value. It
    // goes in before the first frame.
    if (heightFactor != 1.0f) {
        InputEvent scale;
        scale.kind = InputEvent::Kind::SCALE;
        scale.factor = heightFactor;
        game.deliver(asWritten(scale));
    }
    GrownUp(game).walk();
    // Taken whether or not the walk succeeded, so a failed walk also shows where the game stood.
    game.report().endState = game.endState();
    return std::move(game.report());
}

}  // namespace soak
