#pragma once

#include <memory>
#include <string>

#include "engine/store/SqliteStore.h"

// The SQLite store in the page's file system, whose store folder the page
// keeps in IndexedDB: after every flush the page writes the folder back, so a
// tab closed right after an unlock or a finished wash keeps it. A damaged file
// is kept aside as on the desktop; where the browser refuses storage (private
// mode) the page has said so on the console and the store lives for the visit.
class WebStore final : public engine::KeyValueStore {
  public:
    explicit WebStore(const std::string& path);

    int getIntegerForKey(const std::string& key, int defaultValue = 0) override {
        return store_.getIntegerForKey(key, defaultValue);
    }
    bool getBoolForKey(const std::string& key, bool defaultValue = false) override {
        return store_.getBoolForKey(key, defaultValue);
    }
    bool setIntegerForKey(const std::string& key, int value) override {
        return store_.setIntegerForKey(key, value);
    }
    bool setBoolForKey(const std::string& key, bool value) override {
        return store_.setBoolForKey(key, value);
    }
    bool hasKey(const std::string& key) override { return store_.hasKey(key); }
    bool flush() override;

    const engine::SqliteStore& file() const { return store_; }

  private:
    engine::SqliteStore store_;
};
