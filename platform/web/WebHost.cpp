/*
 * Forwards the game's host calls to the page's script by method name alone, ignoring the class
 * name, and reads the page's overlay and quit flags.
 */
#include "platform/web/WebHost.h"

#include "engine/base/Log.h"
#include "platform/web/PageBridge.h"

bool WebHost::callStaticVoid(const char*, const char* method) {
    if (!pinwheel_page_has(method)) return false;
    engine::log("web host: %s", method);
    pinwheel_page_call(method);
    return true;
}

bool WebHost::callStaticFloat(const char*, const char* method, float* result) {
    // On false the result is left unwritten.
    if (!pinwheel_page_has(method)) return false;
    *result = pinwheel_page_float(method);
    return true;
}

bool WebHost::pageCoversGame() {
    return pinwheel_page_covers() != 0;
}

bool WebHost::quitRequested() {
    return pinwheel_page_quits() != 0;
}
