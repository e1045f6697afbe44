#include "platform/web/WebStore.h"

#include <emscripten.h>

namespace {
EM_JS(void, pagePersist, (), {
    if (Module["pinwheelPage"]) Module["pinwheelPage"].persist();
});
}  // namespace

WebStore::WebStore(const std::string& path) : store_(path) {}

bool WebStore::flush() {
    const bool flushed = store_.flush();
    if (flushed) pagePersist();
    return flushed;
}
