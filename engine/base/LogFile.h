#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

// The log's lines for a reader (addLogOutput) in a file that stays below a
// size. The previous run's file is kept once as "<path>.old"; when the next
// line would take the file past its cap, the file becomes the ".old" one and a
// new file starts, so the two never hold more than twice the cap.
class LogFile {
  public:
    static constexpr long kDefaultCap = 5L * 1024 * 1024;

    explicit LogFile(std::string path, long capBytes = kDefaultCap);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::string& path() const { return path_; }
    bool open() const { return file_ != nullptr; }

  private:
    void write(const std::string& line);
    void startAfresh();

    std::string path_;
    long cap_;
    long written_ = 0;
    std::FILE* file_ = nullptr;
    int output_ = -1;
    std::mutex mutex_;  // lines come from every thread that logs
};

}  // namespace engine
