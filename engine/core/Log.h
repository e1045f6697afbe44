#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The game's one log: printf-style lines without levels. Every line goes to
// each installed sink; standard error gets a copy only when echo is on.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;

// Returns an id for removeLogSink. Sinks are called on the thread that logs.
int addLogSink(LogSink sink);
void removeLogSink(int id);
void setLogEcho(bool toStderr);

// Collects lines while it lives; tests read them.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& line) const;
    int count(const std::string& line) const;
    void clear() { lines_.clear(); }

  private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace engine
