/*
 * Asks the page to persist only after SQLite's own flush has succeeded.
 */
#include "platform/web/WebStore.h"

#include "platform/web/PageBridge.h"

WebStore::WebStore(const std::string& path) : store_(path) {}

bool WebStore::flush() {
    const bool flushed = store_.flush();
    if (flushed) pinwheel_page_persist();
    return flushed;
}
