#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The game's one log: printf-style lines without levels.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A fault of the program itself that going on would make worse (a call made
// where it must not be): the line goes to the log and to standard error, then
// the process aborts.
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;

// Every line exactly as the game wrote it, for tests and watchers that count
// lines. Returns an id for removeLogSink. Sinks are called on the thread that
// logs.
int addLogSink(LogSink sink);
void removeLogSink(int id);

// Lines for a reader: the log file, the device's log and standard error. A
// screen waiting for its height factor writes the same line every frame, so
// here a line written in the last second is counted instead of written again;
// once its second is over, one summary names the line and its count, and the
// next second's repeats are counted the same way. The first occurrence is
// always written as it stands. Outputs share removeLogSink.
int addLogOutput(LogSink output);
// Standard error as one more output.
void setLogEcho(bool toStderr);
// The clock the outputs count seconds by; null puts back the steady clock.
void setLogClock(std::function<double()> seconds);
// Writes the summaries still owed, for counts whose second has not ended (at
// exit, so that the last repeats are not lost).
void flushLogRepeats();

// Collects every line while it lives; tests read them.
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
