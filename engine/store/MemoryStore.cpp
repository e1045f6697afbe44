/*
 * Keeps integers and booleans as numbers in one map, so either getter reads what either setter
 * wrote: true reads back as integer 1.
 */
#include "engine/store/KeyValueStore.h"

namespace engine {

int MemoryStore::getIntegerForKey(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : static_cast<int>(it->second);
}

bool MemoryStore::getBoolForKey(const std::string& key, bool defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second != 0;
}

bool MemoryStore::setIntegerForKey(const std::string& key, int value) {
    journal_.push_back(key + "=" + std::to_string(value));
    // Checked after the journal entry: a refused write is still recorded, but the old value stays.
    if (failing_) return false;
    values_[key] = value;
    return true;
}

bool MemoryStore::setBoolForKey(const std::string& key, bool value) {
    journal_.push_back(key + "=" + (value ? "true" : "false"));
    if (failing_) return false;
    values_[key] = value ? 1 : 0;
    return true;
}

bool MemoryStore::flush() {
    journal_.push_back("flush");
    ++flushes_;
    // A failed flush still counts.
    return !failing_;
}

}  // namespace engine
