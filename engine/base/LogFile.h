#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

// The log's lines for a reader (addLogOutput) in a file that stays below a
// size. The previous run's file is kept once as "<path>.old"; when the next
// line would take the file past its cap, the file becomes the ".old" one and a
// new file starts, so the two never hold more than twice the cap.
//
// A file is one run's alone, held by a lock while the run lives: a run
// started while another holds "<name>.log" takes "<name>-2.log" (and so on, the
// first that no run holds), so the lines of two runs never mix and neither
// pushes the other's file aside as the previous run's.
class LogFile {
  public:
    static constexpr long kDefaultCap = 5L * 1024 * 1024;
    // Runs at once that get a file each; one more gets none.
    static constexpr int kMostRuns = 16;

    explicit LogFile(std::string path, long capBytes = kDefaultCap);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The file this run writes (the one asked for when none could be had).
    const std::string& path() const { return path_; }
    bool open() const { return file_ != nullptr; }

  private:
    enum class Take { TAKEN, HELD, FAILED };
    // Makes `path` this run's file, afresh: a previous run's becomes its
    // ".old" one. HELD when another run holds it.
    Take take(const std::string& path);
    // The first of the numbered files that no other run holds.
    void takeFree();
    void write(const std::string& line);
    void startAfresh();

    std::string asked_;
    std::string path_;
    long cap_;
    long written_ = 0;
    std::FILE* file_ = nullptr;
    int output_ = -1;
    std::mutex mutex_;  // lines come from every thread that logs
};

}  // namespace engine
