#pragma once

#include <memory>

#include "engine/core/Services.h"
#include "engine/store/KeyValueStore.h"

// Makes a new memory store the game's store. The services own it; the
// pointer is for looking at what the game wrote.
inline engine::MemoryStore* installMemoryStore() {
    auto store = std::make_unique<engine::MemoryStore>();
    engine::MemoryStore* installed = store.get();
    engine::setStore(std::move(store));
    return installed;
}
