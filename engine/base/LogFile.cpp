#include "engine/base/LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/base/Log.h"

namespace engine {
namespace {

// "<folder>/pinwheel.log" as the n-th run's file: "<folder>/pinwheel-2.log".
std::string numbered(const std::string& path, int n) {
    if (n == 1) return path;
    const size_t name = path.rfind('/') + 1;  // 0 when there is no folder
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= name) dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(n) + path.substr(dot);
}

}  // namespace

LogFile::LogFile(std::string path, long capBytes)
    : asked_(std::move(path)), path_(asked_), cap_(capBytes) {
    takeFree();
    if (file_) output_ = addLogOutput([this](const std::string& line) { write(line); });
}

LogFile::~LogFile() {
    if (output_ >= 0) {
        flushLogRepeats();
        removeLogSink(output_);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_) std::fclose(file_);  // and with it the lock
}

LogFile::Take LogFile::take(const std::string& path) {
    // A few rounds: one to move a previous run's file aside, one more should
    // another run have moved the file away between our open and our lock.
    for (int round = 0; round < 3; ++round) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return Take::FAILED;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return Take::HELD;
        }
        // (A file system without locks is written as if this run were alone.)
        struct stat held, named;
        if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 ||
            held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        if (held.st_size > 0) {
            std::rename(path.c_str(), (path + ".old").c_str());
            ::close(fd);
            continue;
        }
        file_ = ::fdopen(fd, "a");
        if (!file_) {
            ::close(fd);
            return Take::FAILED;
        }
        path_ = path;
        written_ = 0;
        return Take::TAKEN;
    }
    return Take::HELD;
}

void LogFile::takeFree() {
    for (int n = 1; n <= kMostRuns; ++n) {
        if (take(numbered(asked_, n)) != Take::HELD) return;
    }
}

void LogFile::startAfresh() {
    // The file is this run's: it becomes the ".old" one whole, and the name
    // is taken again (or, had a run just started and taken it, the next free).
    std::rename(path_.c_str(), (path_ + ".old").c_str());
    std::fclose(file_);
    file_ = nullptr;
    if (take(path_) == Take::HELD) takeFree();
}

void LogFile::write(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) return;
    const long size = static_cast<long>(line.size()) + 1;
    if (written_ > 0 && written_ + size > cap_) {
        const std::string before = path_ + ".old";
        startAfresh();
        if (!file_) return;
        const int said = std::fprintf(file_, "log: the earlier lines are in %s\n", before.c_str());
        written_ += said > 0 ? said : 0;
    }
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    written_ += size;
}

}  // namespace engine
