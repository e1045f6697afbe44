/*
 * Appends log lines to a file and starts a new one when the next line would pass the cap. Lines
 * arrive through an output registered only if the file opened. The mutex guards the handle and
 * byte count.
 */
#include "engine/base/LogFile.h"

#include <utility>

#include "engine/base/Log.h"

namespace engine {

LogFile::LogFile(std::string path, long capBytes) : path_(std::move(path)), cap_(capBytes) {
    startAfresh();
    if (file_) output_ = addLogOutput([this](const std::string& line) { write(line); });
}

LogFile::~LogFile() {
    // Owed summaries need the output still registered. Both calls precede the lock because
    // flushing re-enters write, which takes the same mutex.
    if (output_ >= 0) {
        flushLogRepeats();
        removeLogSink(output_);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_) std::fclose(file_);
}

void LogFile::startAfresh() {
    if (file_) std::fclose(file_);
    std::rename(path_.c_str(), (path_ + ".old").c_str());
    file_ = std::fopen(path_.c_str(), "w");
    written_ = 0;
}

void LogFile::write(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) return;
    const long size = static_cast<long>(line.size()) + 1;
    // An oversized line still goes into an empty file.
    if (written_ > 0 && written_ + size > cap_) {
        startAfresh();
        if (!file_) return;
        const int said =
            std::fprintf(file_, "log: the earlier lines are in %s.old\n", path_.c_str());
        written_ += said > 0 ? said : 0;
    }
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    written_ += size;
}

}  // namespace engine
