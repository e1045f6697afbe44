#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/AssetPath.h"
#include "engine/core/Director.h"
#include "engine/core/Services.h"
#include "engine/headless/Harness.h"
#include "engine/image/ImageSource.h"
#include "engine/image/TextureCache.h"
#include "engine/store/KeyValueStore.h"
#include "support/FakeDevice.h"
#include "support/MemoryStoreInstalled.h"
#include "support/RecordingHost.h"
#include "support/StartGlobals.h"

// Answers every image with one plausible size; stands in for the generated
// content in a tree where it has not been built. Files named missing are not
// found.
class PlaceholderImages : public engine::ImageSource {
  public:
    explicit PlaceholderImages(std::set<std::string> missing = {}) : missing_(std::move(missing)) {}

    engine::TextureRef find(const std::string& file) override {
        if (file.empty() || missing_.count(file)) return nullptr;
        auto it = textures_.find(file);
        if (it == textures_.end())
            it = textures_
                     .emplace(file, std::make_shared<const engine::Texture>(engine::Texture{
                                        file, file, 100, 100, engine::newTextureId()}))
                     .first;
        return it->second;
    }
    engine::TextureRef addEncoded(const std::string& name,
                                  const std::vector<unsigned char>&) override {
        return find(name);
    }

  private:
    std::set<std::string> missing_;
    std::map<std::string, engine::TextureRef> textures_;
};

// A scene change seen while the fixture stepped the game.
struct SceneChange {
    engine::TransitionKind kind;  // NONE for a change at once
    double at;                    // game clock when it started
};

// What every screen test starts from: a fresh headless director on its own
// clock, a memory store, recording audio and host, the built images, a device
// that says what it is told, and the globals as the process starts with them.
class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGlobals();
        harness_ = std::make_unique<engine::Harness>();
        changes_.clear();

        store_ = installMemoryStore();

        auto audio = std::make_unique<engine::RecordingAudio>(
            [] { return engine::Director::getInstance()->getTotalTime(); });
        audio_ = audio.get();
        engine::setAudio(std::move(audio));

        // Particle files and sounds come from the built content too.
        engine::setAssetSearchPath({contentDir()});
        realContent_ = std::filesystem::exists(contentDir() + "/Setting_Setting.png");
        if (realContent_) {
            auto cache =
                std::make_unique<engine::TextureCache>(std::vector<std::string>{contentDir()});
            images_ = cache.get();
            engine::setImages(std::move(cache));
        } else {
            auto placeholder = std::make_unique<PlaceholderImages>();
            images_ = placeholder.get();
            engine::setImages(std::move(placeholder));
        }
        host_ = std::make_unique<RecordingHost>();

        auto device = std::make_unique<FakeDevice>();
        device_ = device.get();
        engine::setDevice(std::move(device));
    }

    void TearDown() override {
        harness_.reset();  // ends the scenes while the services still exist
        host_.reset();
        resetGlobals();
        engine::resetServices();
        store_ = nullptr;
        audio_ = nullptr;
        images_ = nullptr;
        device_ = nullptr;
    }

    static std::string contentDir() { return std::string(PINWHEEL_BINARY_DIR) + "/assets"; }

    // Placeholder images instead of the content, without the given files.
    void withoutImages(std::set<std::string> files) {
        auto placeholder = std::make_unique<PlaceholderImages>(std::move(files));
        images_ = placeholder.get();
        realContent_ = false;
        engine::setImages(std::move(placeholder));
    }

    // Makes the scene the running one; nothing is stepped.
    void run(engine::Scene* scene) { director()->runWithScene(scene); }
    // Runs a new scene of screen S, lets its first frame run and returns the
    // screen (null when it is not in the running scene).
    template <class S>
    S* start() {
        run(S::createScene());
        step();
        return engine::Harness::find<S>(scene());
    }

    // Frames and input through the harness, noting every scene change that
    // starts on the way in sceneChanges().
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) watch([&] { harness_->step(); });
    }
    void advance(double seconds) {
        step(static_cast<int>(std::llround(seconds / director()->getAnimationInterval())));
    }
    void tap(engine::Vec2 at) {
        watch([&] { harness_->touchDown(at); });
        watch([&] { harness_->touchUp(at); });
    }
    void drag(const std::vector<engine::Vec2>& path) {
        if (path.empty()) return;
        watch([&] { harness_->touchDown(path.front()); });
        for (size_t i = 1; i < path.size(); ++i) watch([&] { harness_->touchMove(path[i]); });
        watch([&] { harness_->touchUp(path.back()); });
    }
    // Where a node is drawn on the canvas now: a menu's item, a node in a moved layer.
    static engine::Vec2 onScreen(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    void keyRelease(engine::KeyCode code = engine::KeyCode::KEY_BACK) {
        watch([&] { harness_->keyRelease(code); });
    }
    const std::vector<SceneChange>& sceneChanges() const { return changes_; }
    // Exactly one scene change so far, and by the given transition; when not,
    // says which changes there were.
    ::testing::AssertionResult oneSceneChange(engine::TransitionKind kind) const {
        if (changes_.size() == 1 && changes_[0].kind == kind) return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "want one change by " << engine::transitionName(kind) << ", got "
                << changes_.size() << ":";
        for (const SceneChange& c : changes_)
            failure << " " << engine::transitionName(c.kind) << " at " << c.at << " s";
        return failure;
    }
    // Log lines of images that could not be loaded (none when every name the
    // screens use is in the generated content).
    std::vector<std::string> missingImages() {
        std::vector<std::string> out;
        for (const std::string& line : log().lines())
            if (line.rfind("image: cannot load", 0) == 0) out.push_back(line);
        return out;
    }

    engine::Harness& harness() { return *harness_; }
    engine::Director* director() const { return engine::Director::getInstance(); }
    engine::Scene* scene() const { return director()->getRunningScene(); }
    engine::LogCapture& log() { return harness_->log(); }
    engine::MemoryStore& store() { return *store_; }
    engine::RecordingAudio& audio() { return *audio_; }
    RecordingHost& host() { return *host_; }
    // The host methods reached so far, in order, without the fit routine's
    // polls of the height factor.
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> out;
        for (const std::string& method : host_->methods())
            if (method != "getScaleLevel") out.push_back(method);
        return out;
    }
    FakeDevice& device() { return *device_; }
    engine::ImageSource& images() { return *images_; }
    // True when the images come from the generated content, false when they
    // are placeholders of 100 x 100.
    bool realContent() const { return realContent_; }
    // Fails, fatally, unless the images are the generated content: what a
    // screenshot is compared against.
    void requireRealContent() const {
        ASSERT_TRUE(realContent()) << "the generated content is missing from " << contentDir();
    }

  private:
    template <class F>
    void watch(F frame) {
        int before = director()->getScenesReplaced();
        double at = director()->getTotalTime();
        frame();
        if (director()->getScenesReplaced() != before)
            changes_.push_back({director()->getTransitionState().kind, at});
    }

    std::unique_ptr<engine::Harness> harness_;
    std::vector<SceneChange> changes_;
    std::unique_ptr<RecordingHost> host_;
    engine::MemoryStore* store_ = nullptr;
    engine::RecordingAudio* audio_ = nullptr;
    engine::ImageSource* images_ = nullptr;
    FakeDevice* device_ = nullptr;
    bool realContent_ = false;
};
