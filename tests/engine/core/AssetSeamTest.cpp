// Every content read goes through the asset seam: images, particle files
// (and the images they name) and sounds come from whatever source the
// platform set, here one held in memory as a content pack's files are.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SdlAudio.h"
#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Services.h"
#include "engine/image/TextureCache.h"

namespace {

// Reads the whole file unchanged. A file that cannot be opened gives an empty vector and no error,
// so a wrong path shows up later, when a reader fails on the content.
std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Files by name in memory; each open hands out a stream of its own.
class MemorySource : public engine::AssetSource {
  public:
    // Adding a name again replaces its bytes.
    void add(const std::string& name, std::vector<char> bytes) { files_[name] = std::move(bytes); }
    SDL_RWops* open(const std::string& file) override {
        // Counted before the lookup, so a request for a name that is not here counts too.
        ++opened[file];
        auto it = files_.find(file);
        // Null tells the caller that this source lacks the name.
        return it == files_.end() ? nullptr : engine::streamOwning(it->second);
    }
    std::string where(const std::string& file) const override { return "memory:" + file; }

    std::map<std::string, int> opened;

  private:
    std::map<std::string, std::vector<char>> files_;
};

class AssetSeamTest : public ::testing::Test {
  protected:
    // The 0 keeps a driver already chosen in the environment; otherwise SDL's dummy driver lets
    // audio open on a machine with no sound device. It has to be set before SDL opens audio.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    void SetUp() override {
        source_ = std::make_shared<MemorySource>();
        // The names differ from those on disk, for example spray.plist for gravity.plist, so a
        // reader that went to the file system by the requested name would not get these bytes.
        source_->add("drop.png", fileBytes(PINWHEEL_TEST_DATA_DIR "/render/sprites.png"));
        source_->add("spray.plist", fileBytes(PINWHEEL_TEST_DATA_DIR "/particles/gravity.plist"));
        source_->add("tone.mp3", fileBytes(PINWHEEL_TEST_DATA_DIR "/audio/tone.mp3"));
        engine::setAssetSources({source_});
        // A particle file cached by an earlier test would be used without opening the source, and
        // the count of opens would be wrong.
        engine::ParticleSystem::clearCache();
    }
    void TearDown() override {
        // The pool goes first, so that particle systems nothing retained are gone before the
        // caches and services are taken down.
        engine::AutoreleasePool::instance().drain();
        engine::ParticleSystem::clearCache();
        engine::resetServices();
        engine::setAssetSources({});
    }

    std::shared_ptr<MemorySource> source_;
};

TEST_F(AssetSeamTest, ImagesParticlesAndSoundsAllComeFromTheSource) {
    engine::LogCapture log;
    auto cache = std::make_unique<engine::TextureCache>();
    // setImages takes the cache over, so this pointer is borrowed and good until resetServices in
    // TearDown.
    engine::TextureCache* images = cache.get();
    engine::setImages(std::move(cache));

    engine::TextureRef picture = images->find("drop.png");
    ASSERT_TRUE(picture) << ::testing::PrintToString(log.lines());
    // The path comes from the source's where, which shows that the source answered for the image.
    EXPECT_EQ(picture->path, "memory:drop.png");
    EXPECT_GT(picture->width, 0);

    engine::ParticleSystem* spray = engine::ParticleSystem::create("spray.plist");
    EXPECT_TRUE(spray->isActive()) << ::testing::PrintToString(log.lines());
    // Exactly one: the file came through the source and was read once.
    EXPECT_EQ(source_->opened["spray.plist"], 1);

    engine::SdlAudio audio;
    audio.playBackgroundMusic("tone.mp3", true);
    audio.playEffect("tone.mp3");
    EXPECT_GE(source_->opened["tone.mp3"], 2) << "music and effect each read the file";
    // A reader may log a failure and carry on, so the log is searched for any such line as well.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("cannot"), std::string::npos) << line;
}

// A name no source has is one clear line from each reader, and no crash.
TEST_F(AssetSeamTest, ANameNoSourceHasIsLoggedByEachReader) {
    engine::LogCapture log;
    engine::TextureCache images;
    EXPECT_FALSE(images.find("none.png"));
    // A missing file still gives an object, only an inactive one, so callers need no null check
    // here.
    engine::ParticleSystem* spray = engine::ParticleSystem::create("none.plist");
    EXPECT_FALSE(spray->isActive());
    engine::SdlAudio audio;
    audio.playEffect("none.mp3");
    for (const char* line :
         {"image: cannot load \"none.png\": not found", "particles \"none.plist\": file not found",
          "audio: cannot play \"none.mp3\": file not found"})
        EXPECT_TRUE(log.contains(line)) << line << " in " << ::testing::PrintToString(log.lines());
}

// A stream that owns its bytes reads, seeks and reports its size like a file.
TEST(OwnedStream, ReadsSeeksAndFreesItsBytes) {
    SDL_RWops* stream = engine::streamOwning({'a', 'b', 'c', 'd', 'e'});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(SDL_RWsize(stream), 5);
    // Offsets run from 0 to 4, so 3 is the byte d, and reading two from there reaches the end at
    // 5.
    EXPECT_EQ(SDL_RWseek(stream, 3, RW_SEEK_SET), 3);
    char two[2] = {};
    EXPECT_EQ(SDL_RWread(stream, two, 1, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "de");
    EXPECT_EQ(SDL_RWread(stream, two, 1, 2), 0u) << "at the end";
    // A seek to before the start is refused with a negative result.
    EXPECT_LT(SDL_RWseek(stream, -1, RW_SEEK_SET), 0);
    // Two back from the end is 5 - 2 = 3.
    EXPECT_EQ(SDL_RWseek(stream, -2, RW_SEEK_END), 3);
    EXPECT_EQ(SDL_RWwrite(stream, "x", 1, 1), 0u) << "content is read-only";
    std::vector<char> rest;
    // Reads from the current position and not from the start: the stream stands at 3, so only d
    // and e are left. The stream must not be used after this.
    EXPECT_TRUE(engine::readStream(stream, rest));  // closes it
    EXPECT_EQ(std::string(rest.begin(), rest.end()), "de");
}

}  // namespace
