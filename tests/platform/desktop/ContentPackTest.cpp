// The desktop game reads its content from a zip content pack as from a
// folder, through the same seam the APK's assets go through on Android.
#include <SDL.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"
#include "engine/render/Screenshot.h"
#include "platform/desktop/ContentPack.h"
#include "platform/desktop/InputScript.h"
#include "tests/platform/desktop/DesktopGameRun.h"

namespace {

namespace fs = std::filesystem;

class ContentPackTest : public DesktopGameRun {
  protected:
    // Every file of the built content, compressed (but `stored` kept as it
    // is), in one zip.
    std::string makePack(const std::string& stored = "") const {
        std::string pack = path("content.zip");
        int error = 0;
        zip_t* archive = zip_open(pack.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        if (!archive) return pack;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(PINWHEEL_ASSET_DIR))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
            EXPECT_NE(source, nullptr) << file;
            zip_int64_t index =
                zip_file_add(archive, file.filename().c_str(), source, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(index, 0) << file;
            if (file.filename() == stored && index >= 0) {
                EXPECT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                                   ZIP_CM_STORE, 0),
                          0);
            }
        }
        EXPECT_EQ(zip_close(archive), 0);
        return pack;
    }
};

// The whole demo (the loading screen with its music, the title, a car washed,
// dressed and driven off, the next one unlocked and driven in) from a pack and
// from the folder: the same screenshots, pixel for pixel. Only the frames shot
// are drawn, which gives the pictures of a run drawing every frame
// (DrawOnlyScreenshotsTest).
TEST_F(ContentPackTest, TheDemoFromAPackGivesTheScreenshotsOfTheFolder) {
    const std::vector<std::string> shots = shotsOf(demoScript());
    ASSERT_FALSE(shots.empty());
    const std::string demo = " --demo --draw-only-screenshots --screenshot-dir ";
    std::string pack = makePack();
    ASSERT_EQ(run("--assets '" + pack + "'" + demo + "'" + path("pack") + "'"), 0) << output();
    ASSERT_EQ(run("--assets '" + std::string(PINWHEEL_ASSET_DIR) + "'" + demo + "'" +
                  path("folder") + "'"),
              0)
        << output();
    for (const std::string& shot : shots) {
        engine::ImageComparison same =
            engine::compareImages(path("pack/" + shot), path("folder/" + shot), 0, 0.0);
        EXPECT_TRUE(same) << shot << ": " << same.message;
    }
}

// A pack that is missing, not a zip, or cut short stops the game at once
// with one line that names it, and no crash.
TEST_F(ContentPackTest, AMissingOrDamagedPackIsOneClearError) {
    std::string whole = makePack();
    std::ofstream(path("garbage.zip")) << "this is not a zip archive at all";
    fs::copy_file(whole, path("cut.zip"));
    fs::resize_file(path("cut.zip"), fs::file_size(whole) / 2);
    for (const char* pack : {"missing.zip", "garbage.zip", "cut.zip"}) {
        SCOPED_TRACE(pack);
        EXPECT_EQ(run("--assets '" + path(pack) + "'"), 1);
        std::string said = output();
        std::string line = "pinwheel: cannot read the content pack " + path(pack) + ": ";
        size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "said once: " << said;
        EXPECT_EQ(said.find("renderer"), std::string::npos) << "no game was started: " << said;
    }
}

// A pack whose archive is sound but one entry's stored bytes are damaged in
// the middle: inflated, the entry reads short; stored, it reads whole and
// only its checksum, which libzip checks at the entry's end, tells. Either way
// the entry is refused with one line naming it, the game finds the file
// missing, and the pack's other files read as ever.
TEST_F(ContentPackTest, AnEntryDamagedInTheMiddleIsOneLineAndMissing) {
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "<key>particle " + std::to_string(i * 7919 % 1000) + "</key><real>" +
                std::to_string(i * 0.37) + "</real>\n";
    const std::string sound = "a file of the pack that is not damaged";
    struct Case {
        const char* how;
        zip_int32_t method;
    };
    for (const Case& c : {Case{"deflated", ZIP_CM_DEFLATE}, Case{"stored", ZIP_CM_STORE}}) {
        SCOPED_TRACE(c.how);
        const std::string pack = path(std::string(c.how) + ".zip");
        int error = 0;
        zip_t* archive = zip_open(pack.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        // The damaged entry goes first: its local header is at the file's start.
        zip_int64_t damaged = zip_file_add(
            archive, "Drayer.plist", zip_source_buffer(archive, text.data(), text.size(), 0), 0);
        ASSERT_EQ(damaged, 0);
        ASSERT_EQ(zip_set_file_compression(archive, 0, c.method, 0), 0);
        ASSERT_GE(zip_file_add(archive, "Tap.txt",
                               zip_source_buffer(archive, sound.data(), sound.size(), 0), 0),
                  0);
        ASSERT_EQ(zip_close(archive), 0);

        std::fstream file(pack, std::ios::in | std::ios::out | std::ios::binary);
        unsigned char header[30];
        ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), sizeof header));
        auto field = [&](int at, int size) {
            std::uint32_t value = 0;
            for (int i = size - 1; i >= 0; --i) value = value << 8 | header[at + i];
            return value;
        };
        const std::uint32_t stored = field(18, 4);
        ASSERT_GT(stored, 1000u);
        const std::streamoff middle = 30 + field(26, 2) + field(28, 2) + stored / 2;
        char bytes[8];
        file.seekg(middle);
        ASSERT_TRUE(file.read(bytes, sizeof bytes));
        for (char& b : bytes) b = static_cast<char>(b ^ 0x5a);
        file.seekp(middle);
        file.write(bytes, sizeof bytes);
        file.close();

        engine::LogCapture log;
        std::string why;
        std::shared_ptr<ContentPack> opened = ContentPack::open(pack, &why);
        ASSERT_NE(opened, nullptr) << "the archive itself is consistent: " << why;
        engine::setAssetSources({opened});
        SDL_RWops* read = engine::openAsset("Drayer.plist");
        EXPECT_EQ(read, nullptr) << "a damaged entry is missing";
        if (read) SDL_RWclose(read);
        SDL_RWops* other = engine::openAsset("Tap.txt");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(SDL_RWsize(other), static_cast<Sint64>(sound.size()));
        SDL_RWclose(other);
        engine::setAssetSources({});

        EXPECT_EQ(log.lines().size(), 1u);
        const std::string line = "content pack: cannot read " + pack + ":Drayer.plist: ";
        if (!log.lines().empty()) {
            EXPECT_EQ(log.lines()[0].rfind(line, 0), 0u) << log.lines()[0];
        }
    }
}

// A pack with one flipped byte in a picture once stopped the game saying the
// picture was missing: the checksum error went only to the log. The start
// says it is damaged, and why.
TEST_F(ContentPackTest, APictureDamagedInAPackIsSaidToBeDamagedNotMissing) {
    const std::string pack = makePack("Cloud-1.png");
    const std::string picture = fileText(std::string(PINWHEEL_ASSET_DIR) + "/Cloud-1.png");
    std::string bytes = fileText(pack);
    const size_t at = bytes.find(picture);
    ASSERT_NE(at, std::string::npos) << "the picture is stored as it is";
    bytes[at + picture.size() / 2] ^= 0x01;
    std::ofstream(path("damaged.zip"), std::ios::binary) << bytes;

    EXPECT_EQ(run("--assets '" + path("damaged.zip") + "'"), 1);
    const std::string said = output();
    EXPECT_NE(said.find("pinwheel: --assets " + path("damaged.zip") +
                        ": Cloud-1.png is damaged (CRC error)\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("missing"), std::string::npos) << said;
    EXPECT_EQ(occurrences(said, "pinwheel: "), 1u) << said;
    EXPECT_EQ(said.find("renderer"), std::string::npos) << "no game was started: " << said;
}

// The built pack stores each distinct file once and hands out every file of the content
// folder under its own name with its own bytes, the copies through the alias table.
TEST(BuiltContentPack, HoldsEachFileOnceAndGivesEveryNameItsBytes) {
    int error = 0;
    zip_t* archive = zip_open(PINWHEEL_CONTENT_PACK, ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr) << PINWHEEL_CONTENT_PACK;
    std::set<std::string> contents;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat), 0);
        std::string bytes(static_cast<size_t>(stat.size), '\0');
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(zip_fread(entry, &bytes[0], bytes.size()), static_cast<zip_int64_t>(stat.size));
        zip_fclose(entry);
        EXPECT_TRUE(contents.insert(bytes).second) << stat.name << " is stored twice";
    }
    zip_discard(archive);

    engine::LogCapture log;
    std::string why;
    std::shared_ptr<ContentPack> pack = ContentPack::open(PINWHEEL_CONTENT_PACK, &why);
    ASSERT_NE(pack, nullptr) << why;
    int files = 0;
    for (const auto& file : fs::directory_iterator(PINWHEEL_ASSET_DIR)) {
        const std::string name = file.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(file.path(), std::ios::binary);
        const std::string want{std::istreambuf_iterator<char>(in), {}};
        std::vector<char> got;
        ASSERT_TRUE(engine::readStream(pack->open(name), got));
        EXPECT_TRUE(std::string(got.begin(), got.end()) == want) << "other bytes";
        ++files;
    }
    EXPECT_LT(entries, files) << "the copies are stored once, with a table beside them";
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// A damaged alias table costs its bad lines only: each is said once and its name is missing,
// while the good lines and the stored files read as ever.
TEST_F(ContentPackTest, BadLinesOfTheAliasTableAreSaidAndLeftOut) {
    const std::string pack = path("aliases.zip");
    int error = 0;
    zip_t* archive = zip_open(pack.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    const std::string stored = "the picture's bytes";
    const std::string table =
        "copy.png\tstored.png\n"
        "no tab here\n"
        "lost.png\tmissing.png\n"
        "\tstored.png\n";
    for (const auto& [name, bytes] :
         {std::make_pair("stored.png", &stored), std::make_pair("content-aliases.txt", &table)})
        ASSERT_GE(zip_file_add(archive, name,
                               zip_source_buffer(archive, bytes->data(), bytes->size(), 0), 0),
                  0);
    ASSERT_EQ(zip_close(archive), 0);

    engine::LogCapture log;
    std::string why;
    std::shared_ptr<ContentPack> opened = ContentPack::open(pack, &why);
    ASSERT_NE(opened, nullptr) << why;
    for (const char* name : {"stored.png", "copy.png"}) {
        std::vector<char> got;
        ASSERT_TRUE(engine::readStream(opened->open(name), got)) << name;
        EXPECT_EQ(std::string(got.begin(), got.end()), stored) << name;
    }
    for (const char* name : {"lost.png", "missing.png", "no tab here"})
        EXPECT_EQ(opened->open(name), nullptr) << name;
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string at = "content pack: " + pack + ":content-aliases.txt line ";
    EXPECT_EQ(lines[0], at + "2 is not \"name<TAB>stored name\"");
    EXPECT_EQ(lines[1], at + "3 names missing.png, which the pack lacks");
    EXPECT_EQ(lines[2], at + "4 is not \"name<TAB>stored name\"");
}

}  // namespace
