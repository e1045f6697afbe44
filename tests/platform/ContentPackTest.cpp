// The desktop game reads its content from a zip content pack as from a
// folder, through the same seam the APK's assets go through on Android.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Screenshot.h"

namespace {

namespace fs = std::filesystem;

// Mesa's EGL/GL frees nothing before SDL unloads it at exit (see DesktopRunTest).
const std::string kChildSanitizer = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ";

class ContentPackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        binary_ = std::string(PINWHEEL_BINARY_DIR) + "/pinwheel";
        ASSERT_TRUE(fs::exists(binary_)) << "the desktop game is not built: " << binary_;
        folder_ = fs::temp_directory_path() /
                  ("pinwheel-pack-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Every file of the built content, compressed, in one zip.
    std::string makePack() const {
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
            EXPECT_GE(zip_file_add(archive, file.filename().c_str(), source, ZIP_FL_ENC_UTF_8), 0)
                << file;
        }
        EXPECT_EQ(zip_close(archive), 0);
        return pack;
    }

    int run(const std::string& arguments) const {
        std::string command =
            kChildSanitizer +
            "env -u DISPLAY -u WAYLAND_DISPLAY -u PINWHEEL_STORE XDG_DATA_HOME='" + path("data") +
            "' '" + binary_ + "' --headless " + arguments + " > '" + path("out.txt") + "' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const {
        std::ifstream in(path("out.txt"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    std::string binary_;
    fs::path folder_;
};

// The start of the game (the loading screen with its music, the fade and
// the title) from a pack and from the folder, frame for frame.
TEST_F(ContentPackTest, TheGameFromAPackGivesTheFramesOfTheFolder) {
    const char* shots[] = {"2.png", "6.png", "10.5.png", "12.png"};
    std::string asked = " --seconds 12.1";
    for (const char* shot : shots)
        asked += std::string(" --screenshot ") + shot + "@" + std::string(shot, strlen(shot) - 4);
    std::string pack = makePack();
    ASSERT_EQ(run("--assets '" + pack + "' --screenshot-dir '" + path("pack") + "'" + asked), 0)
        << output();
    ASSERT_EQ(run("--assets '" + std::string(PINWHEEL_ASSET_DIR) + "' --screenshot-dir '" +
                  path("folder") + "'" + asked),
              0)
        << output();
    for (const char* shot : shots) {
        engine::ImageComparison same = engine::compareImages(
            path(std::string("pack/") + shot), path(std::string("folder/") + shot), 0, 0.0);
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

}  // namespace
