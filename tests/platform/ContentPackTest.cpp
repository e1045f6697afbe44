// The desktop game reads its content from a zip content pack as from a
// folder, through the same seam the APK's assets go through on Android.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Screenshot.h"
#include "platform/desktop/InputScript.h"
#include "tests/platform/DesktopGameRun.h"

namespace {

namespace fs = std::filesystem;

class ContentPackTest : public DesktopGameRun {
  protected:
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

}  // namespace
