#include "engine/base/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

namespace engine {
namespace {

// Lines seen in the last second are tracked up to this many; beyond it a new
// line is simply written, so a flood of different lines costs no memory.
constexpr size_t kMaxTracked = 256;
constexpr double kRepeatWindow = 1.0;  // seconds

struct Sink {
    LogSink write;
    bool output;  // a reader's: repeats counted
};

// A line written or summed up lately: its second began at `since`, and
// `count` repeats of it came since then, not written.
struct Repeat {
    double since = 0;
    int count = 0;
};

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

using Sinks = std::map<int, Sink>;

struct LogState {
    std::mutex mutex;
    // Replaced whole when a sink comes or goes: a line takes the set of now
    // without copying it (a waiting screen logs lines every frame).
    std::shared_ptr<const Sinks> sinks = std::make_shared<const Sinks>();
    int nextId = 1;
    int outputs = 0;
    int plain = 0;  // sinks that take every line as it stands
    bool echo = false;
    std::function<double()> clock = steadySeconds;
    std::map<std::string, Repeat, std::less<>> repeats;
};

LogState& state() {
    static LogState s;
    return s;
}

std::string summary(const std::string& line, int count) {
    return "log: \"" + line + "\" came " + std::to_string(count) +
           (count == 1 ? " more time" : " more times") + " within a second";
}

// Summaries of the counted repeats of `lines`, in the order their seconds began.
using Counted = std::pair<const std::string, Repeat>;
void summarise(std::vector<Counted*>& lines, std::vector<std::string>& out) {
    std::stable_sort(lines.begin(), lines.end(), [](const Counted* a, const Counted* b) {
        return a->second.since < b->second.since;
    });
    for (const Counted* c : lines) out.push_back(summary(c->first, c->second.count));
}

// Ends the seconds that are over: a line that came again gets its summary and
// a new second to count in, one that did not is forgotten.
void closeSeconds(LogState& s, double now, std::vector<std::string>& out) {
    std::vector<Counted*> due;
    for (auto it = s.repeats.begin(); it != s.repeats.end();) {
        if (now - it->second.since < kRepeatWindow) {
            ++it;
        } else if (it->second.count == 0) {
            it = s.repeats.erase(it);
        } else {
            due.push_back(&*it++);
        }
    }
    summarise(due, out);
    for (Counted* c : due) c->second = {now, 0};
}

// What the outputs write for this line: owed summaries, then the line unless
// it is a repeat.
std::vector<std::string> forOutputs(LogState& s, std::string_view line) {
    std::vector<std::string> out;
    if (s.outputs == 0 && !s.echo) {
        s.repeats.clear();
        return out;
    }
    const double now = s.clock();
    closeSeconds(s, now, out);
    auto it = s.repeats.find(line);
    if (it != s.repeats.end()) {
        ++it->second.count;
    } else {
        if (s.repeats.size() < kMaxTracked) s.repeats.emplace(line, Repeat{now, 0});
        out.emplace_back(line);
    }
    return out;
}

// The game's line (none for a flush) to every sink, the outputs' lines to the
// outputs and standard error.
void deliver(const Sinks& sinks, bool echo, const std::string* line,
             const std::vector<std::string>& outLines) {
    if (echo)
        for (const std::string& l : outLines) std::fprintf(stderr, "%s\n", l.c_str());
    for (const auto& [id, sink] : sinks) {
        if (sink.output) {
            for (const std::string& l : outLines) sink.write(l);
        } else if (line) {
            sink.write(*line);
        }
    }
}

// A repeated line allocates nothing on its way: the string is made only for
// sinks that take every line, and for outputs when it is not a repeat.
void emit(std::string_view line) {
    LogState& s = state();
    std::shared_ptr<const Sinks> sinks;
    std::vector<std::string> outLines;
    bool echo, plain;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        sinks = s.sinks;
        echo = s.echo;
        plain = s.plain > 0;
        outLines = forOutputs(s, line);
    }
    const std::string whole = plain ? std::string(line) : std::string();
    deliver(*sinks, echo, plain ? &whole : nullptr, outLines);
}

int add(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextId++;
    s.outputs += sink.output;
    s.plain += !sink.output;
    auto sinks = std::make_shared<Sinks>(*s.sinks);
    (*sinks)[id] = std::move(sink);
    s.sinks = std::move(sinks);
    return id;
}

__attribute__((format(printf, 1, 0))) std::string formatted(const char* format, va_list args) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

}  // namespace

void log(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    emit(buffer);
}

void fatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatted(format, args);
    va_end(args);
    flushLogRepeats();
    emit(line);
    bool echoed;
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        echoed = s.echo;
    }
    if (!echoed) std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}

int addLogSink(LogSink sink) {
    return add({std::move(sink), false});
}

int addLogOutput(LogSink output) {
    return add({std::move(output), true});
}

void removeLogSink(int id) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.sinks->find(id);
    if (it == s.sinks->end()) return;
    s.outputs -= it->second.output;
    s.plain -= !it->second.output;
    auto sinks = std::make_shared<Sinks>(*s.sinks);
    sinks->erase(id);
    s.sinks = std::move(sinks);
}

void setLogEcho(bool toStderr) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = toStderr;
}

void setLogClock(std::function<double()> seconds) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clock = seconds ? std::move(seconds) : steadySeconds;
    s.repeats.clear();  // times of another clock mean nothing on this one
}

void flushLogRepeats() {
    LogState& s = state();
    std::shared_ptr<const Sinks> sinks;
    std::vector<std::string> outLines;
    bool echo;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        std::vector<Counted*> owed;
        for (Counted& c : s.repeats)
            if (c.second.count > 0) owed.push_back(&c);
        summarise(owed, outLines);
        s.repeats.clear();
        sinks = s.sinks;
        echo = s.echo;
    }
    deliver(*sinks, echo, nullptr, outLines);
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
