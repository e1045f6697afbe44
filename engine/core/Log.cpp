/*
 * Formats log lines and passes each to standard error, if echo is on, and to the installed sinks.
 * One state object, guarded by its mutex, holds the sinks and the echo switch. Sinks run on a copy
 * of the list after the lock is released.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    int nextId = 1;
    bool echo = false;
};

LogState& state() {
    static LogState s;
    return s;
}

void emit(const std::string& line) {
    LogState& s = state();
    std::map<int, LogSink> sinks;
    bool echo;
    {
        // The lock is not recursive: calling sinks under it would deadlock as soon as one logged a
        // line or removed itself.
        std::lock_guard<std::mutex> lock(s.mutex);
        sinks = s.sinks;
        echo = s.echo;
    }
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    // The map is ordered by id, so sinks run in the order they were added.
    for (auto& [id, sink] : sinks) sink(line);
}

}  // namespace

void log(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer lines are cut to 1023 characters and a terminating zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    emit(buffer);
}

int addLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks.erase(id);
}

void setLogEcho(bool toStderr) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = toStderr;
}

LogCapture::LogCapture() : id_(addLogSink([this](const std::string& l) { lines_.push_back(l); })) {}
LogCapture::~LogCapture() {
    removeLogSink(id_);
}

bool LogCapture::contains(const std::string& line) const {
    return count(line) > 0;
}

int LogCapture::count(const std::string& line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace engine
