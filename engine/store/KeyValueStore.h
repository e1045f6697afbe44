#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// The persistent key-value store: typed values, durable once flush() returns.
// Writes and flush report failure (after logging it) instead of throwing.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    virtual int getIntegerForKey(const std::string& key, int defaultValue = 0) = 0;
    virtual bool getBoolForKey(const std::string& key, bool defaultValue = false) = 0;
    virtual bool setIntegerForKey(const std::string& key, int value) = 0;
    virtual bool setBoolForKey(const std::string& key, bool value) = 0;
    virtual bool flush() = 0;
    virtual bool hasKey(const std::string& key) = 0;
};

// In memory only; the default until the real store is opened, and for tests.
// It counts flushes and can be told to fail, so callers' error paths show.
class MemoryStore : public KeyValueStore {
  public:
    int getIntegerForKey(const std::string& key, int defaultValue = 0) override;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) override;
    bool setIntegerForKey(const std::string& key, int value) override;
    bool setBoolForKey(const std::string& key, bool value) override;
    bool flush() override;
    bool hasKey(const std::string& key) override { return values_.count(key) != 0; }

    // Every write and flush in order, e.g. "car_level=2", "flush".
    const std::vector<std::string>& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }
    int flushCount() const { return flushes_; }
    void setFailing(bool failing) { failing_ = failing; }

  private:
    std::map<std::string, long long> values_;
    std::vector<std::string> journal_;
    int flushes_ = 0;
    bool failing_ = false;
};

}  // namespace engine
