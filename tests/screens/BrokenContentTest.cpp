// Every named content file in turn missing, empty or replaced by garbage: the
// game still starts and plays on through the screens that use the file, with
// one log line naming it, and never a crash. Headless, without drawing.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "DressUpFixture.h"
#include "app/GameApp.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/AssetPath.h"
#include "engine/core/ParticleSystem.h"
#include "screens/FirstScene.h"
#include "screens/ScreenFlow.h"
#include "screens/Walk_car.h"
#include "tools/assetgen/manifest.h"

namespace fs = std::filesystem;
using engine::Harness;
using engine::Vec2;

namespace {

enum class Breakage { Missing, Empty, Garbage };

const char* nameOf(Breakage b) {
    switch (b) {
        case Breakage::Missing:
            return "Missing";
        case Breakage::Empty:
            return "Empty";
        case Breakage::Garbage:
            return "Garbage";
    }
    return "?";
}

bool endsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The real content, decoded once for the whole run; one file is served from a
// folder where it is broken. Every name asked for is noted.
class OneBrokenFile : public engine::ImageSource {
  public:
    OneBrokenFile(engine::ImageSource& real, std::string broken, const std::string& folder)
        : real_(real), broken_(std::move(broken)), brokenCache_({folder}) {}
    engine::TextureRef find(const std::string& file) override {
        asked.insert(file);
        return file == broken_ ? brokenCache_.find(file) : real_.find(file);
    }
    engine::TextureRef addEncoded(const std::string& name,
                                  const std::vector<unsigned char>& bytes) override {
        return real_.addEncoded(name, bytes);
    }
    std::set<std::string> asked;

  private:
    engine::ImageSource& real_;
    std::string broken_;
    engine::TextureCache brokenCache_;
};

engine::ImageSource& realImages() {
    static engine::TextureCache* cache = new engine::TextureCache({PINWHEEL_BINARY_DIR "/assets"});
    return *cache;
}

class BrokenContentTest : public DressUpTest, public ::testing::WithParamInterface<Breakage> {
  protected:
    struct Stage {
        std::string name;
        std::function<void(BrokenContentTest&)> play;  // ends off the stage's own screen
    };

    void SetUp() override {
        DressUpTest::SetUp();
        ASSERT_TRUE(realContent()) << "the generated content is needed";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        work_ = fs::temp_directory_path() /
                ("pinwheel-broken-" + std::to_string(::getpid()) + "-" + nameOf(GetParam()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override {
        DressUpTest::TearDown();
        engine::setAssetSearchPath({contentDir()});
        engine::ParticleSystem::clearCache();
        fs::remove_all(work_);
    }

    static std::vector<Stage> stages() {
        std::vector<Stage> all;
        all.push_back({"launch and loading screen", [](BrokenContentTest& t) {
                           GameApp::setFirstScene(&createFirstScene);
                           GameApp app;
                           ASSERT_TRUE(app.applicationDidFinishLaunching());
                           t.advance(11.5);  // the loading screen hands over at 10 s
                       }});
        all.push_back({"main screen", [](BrokenContentTest& t) {
                           t.run(sceneOf(ScreenId::Title));
                           t.advance(3.0);
                           t.tap({512, 300});
                           t.keyRelease();
                           t.advance(2.0);
                       }});
        all.push_back({"level screen", [](BrokenContentTest& t) {
                           t.run(sceneOf(ScreenId::CarSelection));
                           t.advance(3.0);
                           t.keyRelease();
                           t.advance(2.0);
                       }});
        for (int car = 1; car <= 8; ++car) {
            all.push_back({"drive-in of car " + std::to_string(car), [car](BrokenContentTest& t) {
                               car_level = car;
                               t.run(Walk_car::createScene());
                               t.advance(12.5);  // hands over to the play area at 11 s
                           }});
            all.push_back({"play area of car " + std::to_string(car),
                           [car](BrokenContentTest& t) { t.playArea(car); }});
        }
        return all;
    }

    // Washes, tries every decoration and drives off; when the content keeps
    // the wash from finishing, the back key leaves instead.
    void playArea(int car) {
        Dress_up* screen = washed(car);
        for (int category = Dress_up::kTyres; category <= Dress_up::kPaint; ++category)
            for (int n = 1; n <= Dress_up::kItems; ++n) pick(screen, category, n);
        tap(screen->nextButton()->getPosition());
        advance(11.5);
        keyRelease();
        advance(1.5);
    }

    // Runs a stage from a fresh director.
    void play(const Stage& stage, engine::AudioEngine* sound) {
        harness().director()->reset();
        if (sound) engine::setAudio(std::unique_ptr<engine::AudioEngine>(sound));
        log().clear();
        stage.play(*this);
    }

    // The names each stage asks for, from one run over the intact content.
    const std::map<std::string, std::vector<size_t>>& usage() {
        static std::map<std::string, std::vector<size_t>> used;
        if (!used.empty()) return used;
        std::vector<Stage> all = stages();
        for (size_t i = 0; i < all.size(); ++i) {
            auto images = std::make_unique<OneBrokenFile>(realImages(), "", work_.string());
            OneBrokenFile* seen = images.get();
            engine::setImages(std::move(images));
            auto* recording = new engine::RecordingAudio;
            play(all[i], recording);
            for (const std::string& file : seen->asked) used[file].push_back(i);
            for (const engine::AudioPlay& p : recording->plays()) used[p.file].push_back(i);
        }
        // A particle file is read where its picture is first asked for.
        for (const assetgen::ParticleFile& p : assetgen::particleFiles())
            if (used.count(p.texture)) used[p.plist] = used[p.texture];
        return used;
    }

    // Writes the broken file (or nothing) into a folder of its own.
    fs::path breakInto(const std::string& file, const fs::path& folder) {
        fs::create_directories(folder);
        fs::path to = folder / file;
        switch (GetParam()) {
            case Breakage::Missing:
                break;
            case Breakage::Empty:
                std::ofstream(to, std::ios::binary).flush();
                break;
            case Breakage::Garbage: {
                std::mt19937 random(static_cast<unsigned>(std::hash<std::string>()(file)));
                std::ofstream out(to, std::ios::binary);
                for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(random() & 0xff));
                break;
            }
        }
        return folder;
    }

    // A folder holding the intact files of one kind, and the broken one.
    fs::path folderOf(const char* suffix, const std::string& broken, const std::string& name) {
        fs::path folder = work_ / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const std::string& file : assetgen::assetManifest())
            if (endsWith(file, suffix) && file != broken)
                fs::create_symlink(fs::path(contentDir()) / file, folder / file);
        return breakInto(broken, folder);
    }

    fs::path work_;
};

TEST_P(BrokenContentTest, EachFileBrokenInTurnIsLoggedOnceAndTheGamePlaysOn) {
    const std::vector<Stage> all = stages();
    const auto& used = usage();
    std::vector<std::string> unreached;
    int runs = 0;
    for (const std::string& file : assetgen::assetManifest()) {
        auto it = used.find(file);
        if (it == used.end()) {
            unreached.push_back(file);
            continue;
        }
        const Stage& stage = all[it->second.front()];
        SCOPED_TRACE(file + " " + nameOf(GetParam()) + " in the " + stage.name);
        ++runs;

        // Images come from the real content but for this one; particle files
        // and sounds from folders of their own, with this one broken.
        fs::path broken = breakInto(file, work_ / ("image-" + std::to_string(runs)));
        engine::setImages(std::make_unique<OneBrokenFile>(realImages(), file, broken.string()));
        engine::ParticleSystem::clearCache();
        engine::setAssetSearchPath({folderOf(".plist", file, "plist").string()});
        engine::AudioEngine* sound = nullptr;
        if (endsWith(file, ".mp3"))
            sound = new engine::SdlAudio(folderOf(".mp3", file, "sound").string());

        play(stage, sound);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(director()->getScenesReplaced() > 0 ? nullptr : scene(), nullptr)
            << "the stage's screen was never left";
        int naming = 0;
        for (const std::string& line : log().lines())
            naming += line.find("\"" + file + "\"") != std::string::npos;
        EXPECT_EQ(naming, 1) << "log lines naming the file";
        fs::remove_all(broken);
    }
    EXPECT_GT(runs, 250);
    std::cout << runs << " files broken in turn; not used by the screens on main yet:";
    for (const std::string& file : unreached) std::cout << " " << file;
    std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(Content, BrokenContentTest,
                         ::testing::Values(Breakage::Missing, Breakage::Empty, Breakage::Garbage),
                         [](const auto& param) { return std::string(nameOf(param.param)); });

}  // namespace
