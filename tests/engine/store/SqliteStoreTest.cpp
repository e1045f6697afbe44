/*
 * Runs SqliteStore against files in the TempFolder fixture's folder and against paths where no
 * file can be opened, then checks the user data folder. The persistence tests set values, flush,
 * and open the same path through a second store, so what they read comes from the file and not
 * from the first store's memory. Where log lines matter, a LogCapture is made before the store,
 * because opening can already log. The store must keep answering reads when its file is damaged,
 * read-only or absent. File permissions and the app identity outlive a single statement, so the
 * tests that change them put them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreFixture.h"
#include "engine/store/StorePath.h"
#include "support/ScopedEnv.h"

using engine::SqliteStore;
using Type = engine::SqliteStore::ValueType;

namespace {

bool anyLineContains(const engine::LogCapture& capture, const std::string& part) {
    for (const auto& line : capture.lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Root ignores file permissions, so the body runs in a child that has given
// root up; its gtest failures show in its output and in its exit status.
void runWithoutPrivileges(const std::function<void()>& body) {
    // The child has its own copy of the test's memory, so a failure recorded there never reaches
    // the parent's gtest state; only the exit status carries it across.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to go first: once setuid has given root up, setgid would be refused. A run
        // that isn't root skips both calls, and status 2 tells a failed switch from a failed
        // expectation, which gives 1.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        body();
        // _exit doesn't flush stdio, so without this the child's failure messages could be lost.
        std::fflush(stdout);
        // Leaving by _exit keeps the child from returning into gtest, where it would run the
        // fixture's TearDown and the remaining tests a second time.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so this must hold before WEXITSTATUS
    // is used.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed, see its output above";
}

}  // namespace

using SqliteStoreTest = TempFolder;

TEST_F(SqliteStoreTest, AbsentKeysReadAsZeroFalseOrTheCallersDefault) {
    SqliteStore store(file("store.db"));
    EXPECT_TRUE(store.isOnDisk());
    EXPECT_EQ(store.getIntegerForKey("missing"), 0);
    EXPECT_FALSE(store.getBoolForKey("missing"));
    // The caller's default replaces the built-in 0 or false only because the key is absent;
    // reading with a default must not create the key, as the hasKey check below shows.
    EXPECT_EQ(store.getIntegerForKey("missing", 7), 7);
    EXPECT_TRUE(store.getBoolForKey("missing", true));
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_EQ(store.typeOfKey("missing"), Type::NONE);
}

TEST_F(SqliteStoreTest, ValuesAndTheirTypesSurviveAReopen) {
    // One row per key: the type picks the setter, and number is the value expected back, with 0 or
    // 1 standing for a boolean.
    struct Case {
        const char* key;
        Type type;
        long long number;
    };
    const Case cases[] = {
        {"car_level", Type::INTEGER, 3},
        {"negative", Type::INTEGER, -2147483647 - 1},
        {"largest", Type::INTEGER, 2147483647},
        {"zero", Type::INTEGER, 0},
        {"music_on", Type::BOOLEAN, 1},
        {"first_run_done", Type::BOOLEAN, 0},
        {"name with spaces/ünïcode", Type::INTEGER, 42},
    };
    {
        // This store's scope ends before the checks, so they run on a newly opened one.
        SqliteStore store(file("store.db"));
        for (const Case& c : cases) {
            bool written = c.type == Type::BOOLEAN
                               ? store.setBoolForKey(c.key, c.number != 0)
                               : store.setIntegerForKey(c.key, static_cast<int>(c.number));
            EXPECT_TRUE(written) << c.key;
        }
        // Overwriting changes both value and type.
        EXPECT_TRUE(store.setIntegerForKey("music_on", 5));
        // music_on goes from boolean 1 to integer 5 and back to boolean 1, so it ends as its row
        // in the table says and the loop after the reopen needs no exception.
        EXPECT_TRUE(store.setBoolForKey("music_on", true));
        EXPECT_TRUE(store.flush());
    }
    SqliteStore store(file("store.db"));
    for (const Case& c : cases) {
        EXPECT_TRUE(store.hasKey(c.key)) << c.key;
        EXPECT_EQ(store.typeOfKey(c.key), c.type) << c.key;
        // No row holds 99, so a lost key can't pass by returning the default. Both getters are
        // tried on every key whatever its type: a true boolean reads as 1, and -2147483648 reads
        // as true.
        EXPECT_EQ(store.getIntegerForKey(c.key, 99), c.number) << c.key;
        EXPECT_EQ(store.getBoolForKey(c.key, true), c.number != 0) << c.key;
    }
}

TEST_F(SqliteStoreTest, OnlyFlushedValuesAreOnDiskAndAFailedFlushKeepsThemPending) {
    SqliteStore store(file("store.db"));
    ASSERT_TRUE(store.setIntegerForKey("stars", 1));
    ASSERT_TRUE(store.flush());
    // From here the file holds 1 while this store holds 2, until the next flush.
    ASSERT_TRUE(store.setIntegerForKey("stars", 2));
    EXPECT_EQ(store.getIntegerForKey("stars"), 2) << "reads see unflushed writes";
    {
        // A second reader sees the last commit only.
        SqliteStore other(file("store.db"));
        EXPECT_EQ(other.getIntegerForKey("stars"), 1);
    }
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.flush()) << "a flush with nothing pending succeeds";
    SqliteStore other(file("store.db"));
    EXPECT_EQ(other.getIntegerForKey("stars"), 2);
}

TEST_F(SqliteStoreTest, AMissingFolderIsCreated) {
    // Neither profiles nor second exists yet, so two levels have to be made.
    std::string path = file("profiles/second/store.db");
    {
        SqliteStore store(path);
        ASSERT_TRUE(store.isOnDisk());
        ASSERT_TRUE(store.setBoolForKey("seen", true));
        ASSERT_TRUE(store.flush());
    }
    // The first store is closed by now, and an absent key would read false, so true can only come
    // from the file.
    EXPECT_TRUE(SqliteStore(path).getBoolForKey("seen"));
}

// One way to damage a database: bytes receives the content of a good file and returns what to put
// in its place. The name becomes part of the test's name, where gtest accepts only letters, digits
// and underscores.
struct BadFile {
    const char* name;
    std::function<std::string(const std::string& goodDatabase)> bytes;
};
void PrintTo(const BadFile& f, std::ostream* out) {
    *out << f.name;
}

class CorruptStoreFile : public TempFolder, public ::testing::WithParamInterface<BadFile> {};

TEST_P(CorruptStoreFile, IsKeptBesideUnderANewNameAndTheStoreStartsEmpty) {
    std::string path = file("store.db");
    {
        SqliteStore good(path);
        // PagesOverwritten changes nothing in a file of 4096 bytes or fewer, so the database needs
        // enough rows to grow past that.
        for (int i = 0; i < 400; ++i) good.setIntegerForKey("key_" + std::to_string(i), i);
        ASSERT_TRUE(good.flush());
    }
    const std::string bad = GetParam().bytes(readAll(path));
    for (int round = 1; round <= 2; ++round) {
        // Round 1 leaves a working database at this path, so the damage is written again. Round 2
        // then finds .corrupt-1 taken and must choose .corrupt-2.
        writeAll(path, bad);
        engine::LogCapture capture;
        SqliteStore store(path);
        std::string kept = path + ".corrupt-" + std::to_string(round);
        EXPECT_EQ(store.keptCorruptFile(), kept);
        EXPECT_EQ(linesContaining(capture, "store: "), 1);
        EXPECT_TRUE(anyLineContains(capture, "is not a usable database"));
        EXPECT_TRUE(anyLineContains(capture, kept));
        EXPECT_EQ(readAll(kept), bad) << "the bad file is kept as it was";
        // key_1 was in the good database, so finding it here would mean that old content had been
        // carried over.
        EXPECT_FALSE(store.hasKey("key_1"));
        // The game goes on with a working empty store.
        EXPECT_TRUE(store.setIntegerForKey("first_run", 1));
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(SqliteStore(path).getIntegerForKey("first_run"), 1);
    }
    EXPECT_EQ(readAll(path + ".corrupt-1"), bad) << "an earlier kept file is never overwritten";
}

INSTANTIATE_TEST_SUITE_P(
    Store, CorruptStoreFile,
    ::testing::Values(BadFile{"Garbage",
                              [](const std::string&) {
                                  std::string text;
                                  // Each line is 30 bytes, so the file comes to 9000 bytes, well
                                  // past the length of a database header.
                                  for (int i = 0; i < 300; ++i)
                                      text += "this is not a database at all\n";
                                  return text;
                              }},
                      BadFile{
                          "TruncatedToHalf",
                          [](const std::string& good) { return good.substr(0, good.size() / 2); }},
                      BadFile{"TruncatedInsideTheHeader",
                              [](const std::string& good) { return good.substr(0, 60); }},
                      BadFile{"PagesOverwritten",
                              [](const std::string& good) {
                                  std::string broken = good;
                                  // The first 4096 bytes stay intact, header included, so the
                                  // damage can't be noticed from the header alone. After that
                                  // every seventh byte is replaced: 4096, 4103, 4110 and so on.
                                  for (size_t i = 4096; i < broken.size(); i += 7)
                                      broken[i] = '\x5a';
                                  return broken;
                              }}),
    [](const ::testing::TestParamInfo<BadFile>& c) { return std::string(c.param.name); });

TEST_F(SqliteStoreTest, AReadOnlyFolderFailsWritesWithALogLineAndKeepsTheFile) {
    std::string path = file("store.db");
    {
        SqliteStore store(path);
        ASSERT_TRUE(store.setIntegerForKey("car_level", 4));
        ASSERT_TRUE(store.flush());
    }
    // Read once the store has closed, as the baseline for the comparison after the child is done.
    const std::string before = readAll(path);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    // A fatal failure inside the helper returns only from the helper, so the chmod that restores
    // the folder still runs.
    runWithoutPrivileges([&] {
        engine::LogCapture capture;
        SqliteStore existing(path);
        EXPECT_EQ(existing.getIntegerForKey("car_level"), 4) << "what can be read is read";
        // Either step may be the one that refuses; the test only requires that they don't both
        // report success.
        EXPECT_FALSE(existing.setIntegerForKey("car_level", 5) && existing.flush());
        EXPECT_EQ(existing.getIntegerForKey("car_level"), 5) << "the game goes on with it";
        EXPECT_TRUE(anyLineContains(capture, path));

        // Drops the first store's lines, so the checks below can match only what the second store
        // logs.
        capture.clear();
        std::string fresh = file("other.db");
        SqliteStore missing(fresh);
        EXPECT_FALSE(missing.isOnDisk());
        EXPECT_TRUE(anyLineContains(capture, "store: cannot open " + fresh));
        // The setter returns false because nothing reaches a disk, yet the value is held in memory
        // and reads back as true.
        EXPECT_FALSE(missing.setBoolForKey("music_on", true));
        EXPECT_TRUE(missing.getBoolForKey("music_on"));
        EXPECT_FALSE(missing.flush());
        EXPECT_TRUE(anyLineContains(capture, "store: cannot flush"));
    });
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    EXPECT_EQ(readAll(path), before) << "a file we cannot write is not a corrupt one";
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

TEST_F(SqliteStoreTest, AFileThatCannotBeCreatedLeavesAWorkingMemoryStore) {
    engine::LogCapture capture;
    // Nobody can create a folder under /proc, not even root, so this case needs no unprivileged
    // child.
    SqliteStore store("/proc/pinwheel-cannot-be-here/store.db");
    EXPECT_FALSE(store.isOnDisk());
    EXPECT_EQ(linesContaining(capture, "store: cannot open"), 1);
    EXPECT_FALSE(store.setIntegerForKey("stars", 3));
    EXPECT_EQ(store.getIntegerForKey("stars"), 3);
    EXPECT_FALSE(store.flush());
}

// An empty path once reached SQLite, which opened a private temporary
// database for it: the store said it was on disk and lost everything at exit.
TEST_F(SqliteStoreTest, AnEmptyPathIsNeverOpenedAndSaysValuesAreNotKept) {
    engine::LogCapture capture;
    SqliteStore store("");
    EXPECT_FALSE(store.isOnDisk());
    EXPECT_EQ(linesContaining(capture, "store: no file named; values will not be kept"), 1);
    EXPECT_FALSE(store.setIntegerForKey("stars", 3));
    EXPECT_EQ(store.getIntegerForKey("stars"), 3);
    EXPECT_FALSE(store.flush());
}

// The data folder follows the identity the platform gave, and there is none
// without one.
class UserDataFolderTest : public TempFolder {
  protected:
    // The identity is global to the process, so the current one is saved before a test replaces
    // it. The base goes first because dir_ belongs to it.
    void SetUp() override {
        TempFolder::SetUp();
        saved_ = engine::appIdentity();
        xdg_.emplace("XDG_DATA_HOME", dir_.c_str());
    }
    // Undoes SetUp in reverse: identity and environment are put back before the base finishes with
    // the folder they pointed to.
    void TearDown() override {
        engine::setAppIdentity(saved_);
        xdg_.reset();
        TempFolder::TearDown();
    }

  private:
    engine::AppIdentity saved_;
    // Optional because the override needs dir_, which is read in SetUp, and has to end in TearDown
    // and not with the fixture object.
    std::optional<ScopedEnv> xdg_;
};

TEST_F(UserDataFolderTest, IsMadeForTheAppIdentityAndMissingWithoutOne) {
    engine::AppIdentity identity;
    identity.organisation = "maker";
    identity.application = "game";
    engine::setAppIdentity(identity);
    std::string folder = engine::userDataFolder();
    // With dir_ as /tmp/x this is /tmp/x/maker/game/, closing slash included. The call also makes
    // the folder, as the next check shows.
    EXPECT_EQ(folder, dir_ + "/maker/game/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    engine::LogCapture log;
    engine::setAppIdentity(engine::AppIdentity{});
    EXPECT_EQ(engine::userDataFolder(), "");
    EXPECT_TRUE(log.contains("data folder: the platform named no app"));
}
