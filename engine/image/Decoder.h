#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/image/ImageSource.h"
#include "engine/image/PictureCover.h"
#include "engine/image/PictureDecode.h"

struct SDL_Surface;
struct SDL_RWops;
struct SDL_PixelFormat;

namespace engine {

// Decodes image files with SDL2_image on worker threads. A job is handed
// back to the main thread by take(), which decodes it right there when no
// worker has started on it yet. With no workers (a platform without threads)
// every job is decoded on the main thread, when it is taken or asked ready.
class Decoder {
  public:
    struct Job;
    using JobRef = std::shared_ptr<Job>;

    explicit Decoder(int workers);  // 0: none, every job decodes on the main thread
    ~Decoder();                     // abandons queued jobs, waits for the running ones
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The job decodes what `open` hands it (called on a worker thread).
    using Opener = std::function<SDL_RWops*()>;
    JobRef submit(Opener open);
    // The decoded surface (the caller owns it) and what it covers, or null
    // with the reason in *error. Waits for a job a worker is on.
    SDL_Surface* take(const JobRef& job, std::string* error, PictureCover* cover = nullptr);
    // Whether the job's result is there, and its size in bytes if so.
    bool done(const JobRef& job, size_t* bytes) const;
    // Whether the job's result can be had without waiting: done, or, with
    // no workers, decoded now.
    bool ready(const JobRef& job);
    // The job's result is not wanted any more (its texture was released).
    void cancel(const JobRef& job);

  private:
    void work();
    static void run(Job& job);
    // Decodes a queued job on this thread; the lock is let go meanwhile.
    void runHere(const JobRef& job, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // a job was queued, or stop
    std::condition_variable finished_;  // a job is done
    std::deque<JobRef> queue_;
    std::vector<std::thread> workers_;
    std::vector<SDL_PixelFormat*> formats_;  // shared records made before the workers
    bool stop_ = false;
};

}  // namespace engine
