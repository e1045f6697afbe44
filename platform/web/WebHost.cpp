#include "platform/web/WebHost.h"

#include <emscripten.h>

#include "engine/base/Log.h"

namespace {

EM_JS(int, pageHas, (const char* method), {
    const host = Module["pinwheelHost"];
    return host && typeof host[UTF8ToString(method)] == = "function" ? 1 : 0;
});

// The page's method runs from a timer, not inside the frame that asked: its
// overlay and its calls back belong to the page's own event turn.
EM_JS(void, pageCall, (const char* method), {
    const name = UTF8ToString(method);
    setTimeout(() = > Module["pinwheelHost"][name](), 0);
});

EM_JS(float, pageFloat, (const char* method),
      { return Module["pinwheelHost"][UTF8ToString(method)](); });

EM_JS(int, pageCovers, (), {
    const host = Module["pinwheelHost"];
    return host && host.covering && host.covering() ? 1 : 0;
});

EM_JS(int, pageQuits, (), {
    const host = Module["pinwheelHost"];
    return host && host.quitting ? 1 : 0;
});

}  // namespace

bool WebHost::callStaticVoid(const char*, const char* method) {
    if (!pageHas(method)) return false;
    engine::log("web host: %s", method);
    pageCall(method);
    return true;
}

bool WebHost::callStaticFloat(const char*, const char* method, float* result) {
    if (!pageHas(method)) return false;
    *result = pageFloat(method);
    return true;
}

bool WebHost::pageCoversGame() {
    return pageCovers() != 0;
}

bool WebHost::quitRequested() {
    return pageQuits() != 0;
}
