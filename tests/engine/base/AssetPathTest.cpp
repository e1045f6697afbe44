// A folder of content that holds a file several names ask for once (the web
// page's package) answers every name through its alias table, as the zip
// content pack does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;

class FolderAliasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pinwheel-aliases-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // The file's bytes as the source hands them out; "none" when it has no such file.
    static std::string read(engine::AssetSource& source, const std::string& name) {
        SDL_RWops* stream = source.open(name);
        if (!stream) return "none";
        std::vector<char> bytes;
        EXPECT_TRUE(engine::readStream(stream, bytes)) << name;
        return std::string(bytes.begin(), bytes.end());
    }

    fs::path dir_;
};

// Each name reads the bytes it would have read from a folder of copies: a copy through the
// table, a file the folder holds under its own name as it is (the table never shadows it).
TEST_F(FolderAliasTest, EveryNameReadsItsBytesThroughTheTable) {
    write("boy1.png", "the boy");
    write("own.png", "its own bytes");
    write(engine::kAliasTable, "boy6.png\tboy1.png\nown.png\tboy1.png\n");
    engine::LogCapture log;
    std::shared_ptr<engine::AssetSource> folder = engine::folderSource(dir_.string());
    struct Case {
        const char* name;
        const char* bytes;
    };
    for (const Case& c : {Case{"boy1.png", "the boy"}, Case{"boy6.png", "the boy"},
                          Case{"own.png", "its own bytes"}, Case{"boy7.png", "none"}})
        EXPECT_EQ(read(*folder, c.name), c.bytes) << c.name;
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// A damaged table costs its bad lines only: each is said once, its name is missing, and the
// good lines read as ever.
TEST_F(FolderAliasTest, BadLinesOfTheTableAreSaidOnceAndLeftOut) {
    write("stored.png", "the picture's bytes");
    write(engine::kAliasTable,
          "copy.png\tstored.png\n"
          "no tab here\n"
          "lost.png\tmissing.png\n"
          "\tstored.png\n");
    engine::LogCapture log;
    std::shared_ptr<engine::AssetSource> folder = engine::folderSource(dir_.string());
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(read(*folder, "copy.png"), "the picture's bytes");
        for (const char* name : {"lost.png", "missing.png", "no tab here"})
            EXPECT_EQ(read(*folder, name), "none") << name;
    }
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    const std::string at = "content: " + folder->where(engine::kAliasTable) + " line ";
    EXPECT_EQ(lines[0], at + "2 is not \"name<TAB>stored name\"");
    EXPECT_EQ(lines[1], at + "3 names missing.png, which the folder lacks");
    EXPECT_EQ(lines[2], at + "4 is not \"name<TAB>stored name\"");
}

}  // namespace
