// An input the player named on the command line that cannot be used is one
// clear line on standard error and a non-zero exit before any window opens;
// a damaged store is kept aside and named; the default store that cannot be
// written is said once and the game goes on.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/desktop/DesktopGameRun.h"

namespace {

namespace fs = std::filesystem;

class StartupErrorsTest : public DesktopGameRun {
  protected:
    void zipWith(const std::string& zip, const std::string& name) const {
        int error = 0;
        zip_t* archive = zip_open(path(zip).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_TRUE(archive);
        static const char kBytes[] = "not a picture";
        zip_source_t* source = zip_source_buffer(archive, kBytes, sizeof kBytes, 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
        ASSERT_EQ(zip_close(archive), 0);
    }
};

// Content lacking a sound or a particle file once played on, with "file not
// found" in the log when the file was first wanted: every file the game names
// is looked for before a window opens.
TEST_F(StartupErrorsTest, ContentLackingAnyFileTheGameNamesStopsNamingTheFirst) {
    struct Case {
        std::vector<std::string> removed;
        std::string says;
    } cases[] = {
        {{"Tap.mp3"}, "Tap.mp3 is missing"},
        {{"Drayer.plist"}, "Drayer.plist is missing"},
        {{"particle_puff.png"}, "particle_puff.png is missing"},
        {{"carstiker_1_btn_2_decorate_10.png", "lumora_mainsound.mp3"},
         "lumora_mainsound.mp3 is missing"},
        {{"Cloud-1.png", "Tap.mp3"}, "not the game's content: Cloud-1.png is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // The built content, a link a file, without the removed ones.
        const std::string folder = path("content");
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(PINWHEEL_ASSET_DIR)) {
            const std::string name = entry.path().filename().string();
            if (std::find(c.removed.begin(), c.removed.end(), name) == c.removed.end())
                fs::create_symlink(entry.path(), fs::path(folder) / name);
        }
        EXPECT_EQ(run("--assets " + folder), 1);
        const std::string out = output();
        EXPECT_NE(out.find("pinwheel: --assets " + folder + ": " + c.says + "\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(occurrences(out, "pinwheel: "), 1u) << out;
        EXPECT_EQ(out.find("renderer"), std::string::npos) << "no window: " << out;
    }
}

TEST_F(StartupErrorsTest, EachUnusableInputIsOneLineAndAnExitBeforeAWindow) {
    fs::create_directories(path("empty"));
    fs::create_directories(path("other"));
    std::ofstream(path("other/picture.png")) << "x";
    std::ofstream(path("plain.txt")) << "not a zip";
    std::ofstream(path("junk.db")) << "not a database";
    zipWith("other.zip", "Other.png");
    fs::create_directories(path("locked"));
    fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    std::ofstream(path("readonly.db")) << "";
    fs::permissions(path("readonly.db"), fs::perms::owner_read);
    const bool root = geteuid() == 0;  // root writes through file permissions

    struct Case {
        std::string environment;
        std::string arguments;
        int code;
        std::vector<std::string> says;
        bool needsPermissions;  // only a user who is not root is stopped
    } cases[] = {
        {"", "--assets " + path("missing"), 1, {"--assets", path("missing"), "no such"}, false},
        {"", "--assets " + path("empty"), 1, {"--assets", "the folder is empty"}, false},
        {"",
         "--assets " + path("other"),
         1,
         {"not the game's content", "Loading_Background.png is missing"},
         false},
        {"",
         "--assets " + path("other.zip"),
         1,
         {path("other.zip"), "Loading_Background.png is missing"},
         false},
        {"", "--assets " + path("plain.txt"), 1, {"content pack", path("plain.txt")}, false},
        {"", "--store " + path("empty"), 1, {"--store", "is a folder"}, false},
        {"",
         "--store " + path("plain.txt") + "/store.db",
         1,
         {"--store", "cannot be created or written"},
         false},
        {"",
         "--store /proc/pinwheel/store.db",
         1,
         {"--store", "cannot be created or written"},
         false},
        {"", "--store " + path("locked") + "/store.db", 1, {"--store", "cannot be"}, true},
        {"", "--store " + path("readonly.db"), 1, {"--store", "cannot be"}, true},
        {"",
         "--store " + path("junk.db") + " --seconds 0.1",
         0,
         {"not a usable database", "kept it as " + path("junk.db") + ".corrupt-1"},
         false},
        {"PINWHEEL_STORE=/proc/pinwheel.db",
         "--seconds 0.1",
         0,
         {"cannot write the store /proc/pinwheel.db", "progress will not be kept"},
         false},
        {"", "--replay " + path("empty"), 1, {"--replay", "is a folder"}, false},
        {"", "--frame-times " + path("empty"), 1, {"--frame-times", "is a folder"}, false},
        {"", "--frame-times /proc/pinwheel/frames.txt", 1, {"--frame-times", "cannot"}, false},
        {"", "--record /proc/pinwheel.txt", 1, {"--record", "cannot be written"}, false},
        {"",
         "--record " + path("locked") + "/input.txt",
         1,
         {"--record", "cannot be written"},
         true},
        {"", "--screenshot /proc/shot.png@1", 1, {"--screenshot", "cannot be written"}, false},
        {"",
         "--screenshot " + path("plain.txt") + "/shot.png@1",
         1,
         {"--screenshot", "cannot make the folder"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment + " " + c.arguments);
        if (c.needsPermissions && root) continue;
        EXPECT_EQ(run(c.arguments, c.environment), c.code);
        const std::string out = output();
        for (const std::string& word : c.says) EXPECT_NE(out.find(word), std::string::npos) << out;
        EXPECT_EQ(occurrences(out, "pinwheel: "), 1u) << "one line:\n" << out;
        EXPECT_EQ(out.find("renderer") == std::string::npos, c.code != 0)
            << "a window only when the game goes on:\n"
            << out;
    }
    EXPECT_TRUE(fs::exists(path("junk.db.corrupt-1")));
    fs::permissions(path("locked"), fs::perms::owner_all);
}

// The outputs are checked first, by making them: a check after them that
// stopped the start once left their folders, and a recording begun, behind.
TEST_F(StartupErrorsTest, AStartStoppedByALaterCheckLeavesNoOutputBehind) {
    fs::create_directories(path("a-folder"));
    fs::create_directories(path("kept"));
    std::ofstream(path("kept/mine.txt")) << "the player's";
    const std::string outputs = " --record " + path("out/new/input.txt") + " --frame-times " +
                                path("out/frames.txt") + " --screenshot " +
                                path("out/shots/shot.png@1") + " --screenshot " +
                                path("kept/shot.png@2");
    struct Case {
        std::string environment;
        std::string arguments;
        std::string says;
    } cases[] = {
        {"", "--assets " + path("missing"), "--assets"},
        {"", "--store " + path("a-folder"), "--store"},
        // The recording has begun when SDL is started.
        {"SDL_VIDEODRIVER=none", "", "SDL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment + " " + c.arguments);
        EXPECT_EQ(run(c.arguments + outputs, c.environment), 1);
        EXPECT_NE(output().find("pinwheel: " + c.says), std::string::npos) << output();
        EXPECT_FALSE(fs::exists(path("out"))) << "nothing made for the outputs stays";
        EXPECT_FALSE(fs::exists(path("kept/shot.png")));
        EXPECT_TRUE(fs::exists(path("kept/mine.txt"))) << "what was there stays";
        fs::remove_all(path("out"));  // each case on its own
        fs::remove(path("kept/shot.png"));
    }
}

// With no --store and a data folder that could not be made, an empty store
// path once reached SQLite: progress was silently not kept, nothing was said,
// and the log went to the folder the game was started from.
TEST_F(StartupErrorsTest, WithoutADataFolderOneLineSaysWhatIsNotKeptAndNothingIsWrittenBeside) {
    std::ofstream(path("plain.txt")) << "a file where the data folder would go";
    fs::create_directories(path("started-here"));
    workingFolder_ = path("started-here");
    const std::string noFolder = "XDG_DATA_HOME=" + path("plain.txt");
    struct Case {
        std::string environment;
        std::string arguments;
        std::string says;
    } cases[] = {
        {noFolder, "", "progress will not be kept, and there is no log"},
        {noFolder + " PINWHEEL_STORE=" + path("env.db"), "", "there is no log"},
        {noFolder, "--store " + path("given.db"), "there is no log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment + " " + c.arguments);
        EXPECT_EQ(run("--seconds 0.5 " + c.arguments, c.environment), 0);
        const std::string out = output();
        EXPECT_EQ(occurrences(out, "pinwheel: "), 1u) << out;
        EXPECT_NE(out.find("pinwheel: no data folder ("), std::string::npos) << out;
        EXPECT_NE(out.find("): " + c.says + "\n"), std::string::npos) << out;
        EXPECT_TRUE(fs::is_empty(path("started-here"))) << "nothing beside the game";
    }
    EXPECT_TRUE(fs::exists(path("env.db")));
    EXPECT_TRUE(fs::exists(path("given.db")));
}

}  // namespace
