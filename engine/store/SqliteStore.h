#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/store/KeyValueStore.h"

struct sqlite3;

namespace engine {

// The store on disk: one SQLite table in WAL mode with synchronous=FULL, so a
// commit is on disk once it returns, and a crash at any moment leaves either
// the old or the new value. Values are read once at open and kept in memory;
// writes wait in memory until flush() commits them all in one transaction.
class SqliteStore final : public KeyValueStore {
  public:
    enum class ValueType { NONE, INTEGER, BOOLEAN };

    // Opens (creating the file and its folder) or, when the file is not a
    // usable database, keeps it as "<path>.corrupt-N" and starts empty. When
    // nothing can be opened, or the path is empty, the store works in memory
    // and writes report false.
    explicit SqliteStore(std::string path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int getIntegerForKey(const std::string& key, int defaultValue = 0) override;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) override;
    bool setIntegerForKey(const std::string& key, int value) override;
    bool setBoolForKey(const std::string& key, bool value) override;
    bool flush() override;
    bool hasKey(const std::string& key) override { return values_.count(key) != 0; }

    ValueType typeOfKey(const std::string& key) const;
    const std::string& path() const { return path_; }
    // False when the file could not be opened and values live in memory only.
    bool isOnDisk() const { return db_ != nullptr; }
    // Where a bad file was kept, "" when the file was fine.
    const std::string& keptCorruptFile() const { return keptAs_; }

  private:
    struct Value {
        ValueType type = ValueType::NONE;
        long long number = 0;
    };

    bool set(const std::string& key, ValueType type, long long number);
    bool open();
    bool load(std::string& why);
    void close();
    void setAside(const std::string& why);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    std::string keptAs_;
};

}  // namespace engine
