#include "engine/store/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/store/StorePath.h"

namespace engine {
namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('integer', 'boolean')),"
    " value INTEGER NOT NULL) WITHOUT ROWID";

const char* const kUpsert =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool isCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Moves from -> to without ever replacing an existing file: link() fails when
// the name is taken, rename() is the fallback for file systems without links.
bool moveWithoutOverwrite(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0;
    if (errno == EEXIST || exists(to)) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

// Runs one statement and steps through its rows; rows go to onRow if given.
template <class OnRow>
int run(sqlite3* db, const char* sql, OnRow onRow) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) onRow(statement);
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int run(sqlite3* db, const char* sql) {
    return run(db, sql, [](sqlite3_stmt*) {});
}

const char* typeName(SqliteStore::ValueType type) {
    return type == SqliteStore::ValueType::BOOLEAN ? "boolean" : "integer";
}

std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
    // SQLite opens a private temporary database for an empty name, which would
    // look kept and lose everything at exit.
    if (path_.empty()) {
        log("store: no file named; values will not be kept");
        return;
    }
    makeFolders(folderOf(path_));
    std::string why;
    if (open() && load(why)) return;
    int rc = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (isCorruption(rc) || why == "integrity check failed") {
        setAside(why);
        return;
    }
    close();
    // What can still be read keeps the player's progress for this session. A
    // folder we cannot write has no room for the WAL index, so read the main
    // file as it stands (immutable); at worst it lacks the last unsaved commits.
    if (sqlite3_open_v2(immutableUri(path_).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK) {
        std::string ignored;
        load(ignored);
    }
    close();
    log("store: cannot open %s (%s); values will not be kept", path_.c_str(), why.c_str());
}

SqliteStore::~SqliteStore() {
    if (!dirty_.empty() && db_) flush();
    close();
}

bool SqliteStore::open() {
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return false;
    sqlite3_extended_result_codes(db_, 1);
    // WAL with FULL syncs the log at every commit: a flushed value survives a
    // power cut, not just a killed process. NORMAL would lose the last commits.
    return run(db_, "PRAGMA journal_mode = WAL") == SQLITE_OK &&
           run(db_, "PRAGMA synchronous = FULL") == SQLITE_OK && run(db_, kSchema) == SQLITE_OK;
}

bool SqliteStore::load(std::string& why) {
    bool intact = true;
    int rc = run(db_, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
        const unsigned char* text = sqlite3_column_text(row, 0);
        if (!text || std::strcmp(reinterpret_cast<const char*>(text), "ok") != 0) intact = false;
    });
    if (rc != SQLITE_OK) return false;
    if (!intact) {
        why = "integrity check failed";
        return false;
    }
    values_.clear();
    return run(db_, "SELECT key, type, value FROM kv", [&](sqlite3_stmt* row) {
               const unsigned char* key = sqlite3_column_text(row, 0);
               const unsigned char* type = sqlite3_column_text(row, 1);
               if (!key) return;
               Value value;
               value.type = type && std::strcmp(reinterpret_cast<const char*>(type), "boolean") == 0
                                ? ValueType::BOOLEAN
                                : ValueType::INTEGER;
               value.number = sqlite3_column_int64(row, 2);
               values_[reinterpret_cast<const char*>(key)] = value;
           }) == SQLITE_OK;
}

void SqliteStore::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteStore::setAside(const std::string& why) {
    close();
    std::string kept;
    for (int n = 1; n < 1000 && kept.empty(); ++n) {
        std::string candidate = path_ + ".corrupt-" + std::to_string(n);
        if (exists(candidate) || exists(candidate + "-wal")) continue;
        if (moveWithoutOverwrite(path_, candidate)) {
            kept = candidate;
        } else if (!exists(candidate)) {
            break;  // not a name clash: the folder does not let us move it
        }
    }
    if (kept.empty()) {
        log("store: %s is not a usable database (%s) and cannot be moved aside (%s); values "
            "will not be kept",
            path_.c_str(), why.c_str(), std::strerror(errno));
        return;
    }
    // The log belongs to the bad file; left here it would be replayed into the new one.
    if (exists(path_ + "-wal") && !moveWithoutOverwrite(path_ + "-wal", kept + "-wal")) {
        unlink((path_ + "-wal").c_str());
    }
    unlink((path_ + "-shm").c_str());
    std::string reopenWhy;
    if (!open() || !load(reopenWhy)) {
        if (reopenWhy.empty()) reopenWhy = db_ ? sqlite3_errmsg(db_) : "out of memory";
        close();
        log("store: %s is not a usable database (%s); kept it as %s, but a new one cannot be "
            "created (%s); values will not be kept",
            path_.c_str(), why.c_str(), kept.c_str(), reopenWhy.c_str());
        return;
    }
    keptAs_ = kept;
    log("store: %s is not a usable database (%s); kept it as %s and started empty", path_.c_str(),
        why.c_str(), kept.c_str());
}

int SqliteStore::getIntegerForKey(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : static_cast<int>(it->second.number);
}

bool SqliteStore::getBoolForKey(const std::string& key, bool defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.number != 0;
}

SqliteStore::ValueType SqliteStore::typeOfKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? ValueType::NONE : it->second.type;
}

bool SqliteStore::setIntegerForKey(const std::string& key, int value) {
    return set(key, ValueType::INTEGER, value);
}

bool SqliteStore::setBoolForKey(const std::string& key, bool value) {
    return set(key, ValueType::BOOLEAN, value ? 1 : 0);
}

bool SqliteStore::set(const std::string& key, ValueType type, long long number) {
    // The game keeps running on the value even when it cannot be saved.
    values_[key] = Value{type, number};
    if (!db_) {
        log("store: cannot write %s, %s is not open", key.c_str(), path_.c_str());
        return false;
    }
    dirty_.insert(key);
    return true;
}

bool SqliteStore::flush() {
    if (!db_) {
        log("store: cannot flush, %s is not open", path_.c_str());
        return false;
    }
    if (dirty_.empty()) return true;
    int rc = run(db_, "BEGIN IMMEDIATE");
    sqlite3_stmt* upsert = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert, nullptr);
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
        const Value& value = values_[*it];
        sqlite3_bind_text(upsert, 1, it->c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, typeName(value.type), -1, SQLITE_STATIC);
        sqlite3_bind_int64(upsert, 3, value.number);
        rc = sqlite3_step(upsert);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    if (rc == SQLITE_OK) rc = run(db_, "COMMIT");
    if (rc == SQLITE_OK) {
        dirty_.clear();
        return true;
    }
    std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
    // The values stay pending, so a later flush tries again.
    log("store: flush of %s failed (%s)", path_.c_str(), why.c_str());
    return false;
}

}  // namespace engine
