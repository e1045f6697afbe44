// assetgen --out makes the folder it is given, however deep, and says clearly when it cannot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/FileText.h"
#include "tools/assetgen/manifest.h"

namespace {

namespace fs = std::filesystem;

struct OutFolderCase {
    const char* name;
    const char* out;  // below the test's own folder, which holds a plain file "file"
    int exitCode;
    const char* says;  // in the tool's output
};

// GoogleTest finds this through the argument's namespace and prints the case's name in a failure,
// not the raw bytes of its pointers.
void PrintTo(const OutFolderCase& c, std::ostream* os) {
    *os << c.name;
}

// A missing output folder was once reported as "cannot write" for every file.
const OutFolderCase kCases[] = {
    {"MissingFolderTwoLevelsDeep", "build/assets", 0, "files in"},
    {"UnderAPlainFile", "file/assets", 1, "assetgen: cannot make"},
};

class OutFolder : public ::testing::TestWithParam<OutFolderCase> {
  protected:
    void SetUp() override {
        // The process id and the case name keep test runs going on at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  ("pinwheel-assetgen-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "file") << "not a folder\n";
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed
        // leaves the test's result alone.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

TEST_P(OutFolder, MakesTheFolderOrSaysWhyNot) {
    const OutFolderCase& c = GetParam();
    const fs::path out = folder_ / c.out;
    const fs::path log = folder_ / "assetgen.txt";
    // The quotes keep a path with spaces in one piece. Standard error is joined after the redirect
    // to the log, so messages from both streams end up in it.
    const std::string command = std::string("'") + PINWHEEL_ASSETGEN + "' --out '" + out.string() +
                                "' > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = fileText(log);
    // system() gives a wait status, and WEXITSTATUS has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    if (c.exitCode != 0) return;
    std::vector<std::string> missing;
    for (const std::string& name : assetgen::assetManifest())
        if (!fs::exists(out / name)) missing.push_back(name);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " files missing, the first "
                                 << missing.front();
}

INSTANTIATE_TEST_SUITE_P(Assetgen, OutFolder, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
