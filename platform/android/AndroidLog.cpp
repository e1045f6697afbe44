/*
 * Passes game log lines to Android's log through one registered sink; a repeated start or stop
 * does nothing.
 */
#include "platform/android/AndroidLog.h"

#include <android/log.h>

#include "engine/base/Log.h"

namespace {
int sink = -1;
}  // namespace

void androidLogStartup(const char* text) {
    __android_log_write(ANDROID_LOG_DEBUG, "main", text);
}

void startGameLogToAndroid() {
    if (sink >= 0) return;
    sink = engine::addLogOutput([](const std::string& line) {
        __android_log_write(ANDROID_LOG_INFO, "pinwheel", line.c_str());
    });
}

void stopGameLogToAndroid() {
    if (sink < 0) return;
    // Flushed before the removal, while this sink can still receive lines.
    engine::flushLogRepeats();
    engine::removeLogSink(sink);
    sink = -1;
}
