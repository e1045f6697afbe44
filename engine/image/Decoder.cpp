#include "engine/image/Decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace engine {

struct Decoder::Job {
    enum class State { QUEUED, RUNNING, DONE };
    Opener open;
    State state = State::QUEUED;
    SDL_Surface* surface = nullptr;
    PictureCover cover;
    std::string error;
    bool abandoned = false;  // freed by the worker when it is done
};

Decoder::Decoder(int workers) {
    // SDL shares one record per pixel format among all surfaces, made at its
    // first use under a lock of SDL's own that the thread checker cannot see.
    // Made here, before the workers start, the records of the formats PNG and
    // JPEG decode to are only read by the workers, and held until they end.
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24,
                          SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
        if (SDL_PixelFormat* kept = SDL_AllocFormat(format)) formats_.push_back(kept);
    // SDL keeps a thread's error text in storage of its own, which it frees
    // only for threads it made itself: ours free it on their way out.
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] {
            work();
            SDL_TLSCleanup();
        });
}

Decoder::~Decoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    for (SDL_PixelFormat* kept : formats_) SDL_FreeFormat(kept);
}

Decoder::JobRef Decoder::submit(Opener open) {
    auto job = std::make_shared<Job>();
    job->open = std::move(open);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_one();
    return job;
}

void Decoder::run(Job& job) {
    job.surface = decodePicture(job.open());
    if (!job.surface) job.error = IMG_GetError();
    job.cover = coverOf(job.surface);
}

void Decoder::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        JobRef job = queue_.front();
        queue_.pop_front();
        job->state = Job::State::RUNNING;
        lock.unlock();
        run(*job);
        lock.lock();
        job->state = Job::State::DONE;
        if (job->abandoned) {
            SDL_FreeSurface(job->surface);
            job->surface = nullptr;
        }
        finished_.notify_all();
    }
}

void Decoder::runHere(const JobRef& job, std::unique_lock<std::mutex>& lock) {
    queue_.erase(std::find(queue_.begin(), queue_.end(), job));
    job->state = Job::State::RUNNING;
    lock.unlock();
    run(*job);
    lock.lock();
    job->state = Job::State::DONE;
}

SDL_Surface* Decoder::take(const JobRef& job, std::string* error, PictureCover* cover) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Nobody is on it: quicker here than waiting for a worker.
    if (job->state == Job::State::QUEUED) runHere(job, lock);
    finished_.wait(lock, [&] { return job->state == Job::State::DONE; });
    SDL_Surface* surface = job->surface;
    job->surface = nullptr;
    if (!surface && error) *error = job->error;
    if (cover) *cover = job->cover;
    return surface;
}

bool Decoder::done(const JobRef& job, size_t* bytes) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (job->state != Job::State::DONE) return false;
    if (bytes && job->surface)
        *bytes = static_cast<size_t>(job->surface->pitch) * static_cast<size_t>(job->surface->h);
    return true;
}

bool Decoder::ready(const JobRef& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (workers_.empty() && job->state == Job::State::QUEUED) runHere(job, lock);
    return job->state == Job::State::DONE;
}

void Decoder::cancel(const JobRef& job) {
    SDL_Surface* leftover = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        switch (job->state) {
            case Job::State::QUEUED:
                queue_.erase(std::find(queue_.begin(), queue_.end(), job));
                job->state = Job::State::DONE;
                break;
            case Job::State::RUNNING:
                job->abandoned = true;
                break;
            case Job::State::DONE:
                std::swap(leftover, job->surface);
                break;
        }
    }
    SDL_FreeSurface(leftover);
}

}  // namespace engine
