#include "engine/image/Decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace engine {

namespace {

// SDL_image's PNG reader does not stop at the end of the stream: a chunk that
// claims more bytes than the file holds is read (and checksummed) from nothing
// for as long as it claims, up to two gigabytes. Walk the chunk headers first,
// and refuse a chunk that runs past the end or a file cut short before IEND.
bool pngChunksFit(SDL_RWops* rw) {
    const Sint64 start = SDL_RWtell(rw);
    const Sint64 end = SDL_RWsize(rw);
    if (start < 0 || end < 0) return true;  // a stream of no known size: libpng decides
    bool fit = false;
    for (Sint64 at = start + 8; at + 12 <= end;) {
        Uint8 head[8];
        if (SDL_RWseek(rw, at, RW_SEEK_SET) < 0 || SDL_RWread(rw, head, 1, 8) != 8) break;
        const Sint64 length = (Sint64{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        if (length > end - at - 12) break;
        if (head[4] == 'I' && head[5] == 'E' && head[6] == 'N' && head[7] == 'D') {
            fit = true;
            break;
        }
        at += 12 + length;
    }
    SDL_RWseek(rw, start, RW_SEEK_SET);
    if (!fit) SDL_SetError("a PNG chunk runs past the end of the picture (cut short or damaged)");
    return fit;
}

}  // namespace

// The game's pictures are PNG or JPEG. Left to guess, SDL_image would try
// every format it knows, and some of its rarer readers (XCF among them) ask
// for absurd amounts of memory on damaged bytes. Closes the stream.
SDL_Surface* decodePicture(SDL_RWops* rw) {
    if (!rw) return nullptr;
    SDL_Surface* surface = nullptr;
    if (IMG_isPNG(rw)) {
        if (pngChunksFit(rw)) surface = IMG_LoadPNG_RW(rw);
    } else if (IMG_isJPG(rw)) {
        surface = IMG_LoadJPG_RW(rw);
    } else {
        SDL_SetError("not a PNG or JPEG picture");
    }
    SDL_RWclose(rw);
    // Pictures without alpha come as three bytes a pixel, which no renderer
    // takes: turned into four here (on a decoder's worker), not by SDL while
    // it uploads, on the main thread in the middle of a frame: twice the
    // upload's own time for a background.
    if (surface && surface->format->BytesPerPixel == 3 && surface->format->Amask == 0 &&
        !surface->format->palette && !SDL_HasColorKey(surface)) {
        SDL_Surface* wide = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
        if (wide) {
            SDL_FreeSurface(surface);
            surface = wide;
        }
    }
    return surface;
}

SDL_Surface* decodePicture(const std::vector<unsigned char>& bytes) {
    return decodePicture(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

PictureCover coverOf(SDL_Surface* surface) {
    PictureCover c;
    if (!surface) return c;
    c.known = true;
    c.imageW = c.w = surface->w;
    c.imageH = c.h = surface->h;
    const SDL_PixelFormat* f = surface->format;
    if (f->Amask == 0) {
        // No alpha channel: opaque unless a colour key or the palette says otherwise.
        c.opaque = !SDL_HasColorKey(surface);
        if (f->palette) {
            for (int i = 0; i < f->palette->ncolors; ++i)
                c.opaque = c.opaque && f->palette->colors[i].a == 255;
        }
        return c;
    }
    if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return c;
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    bool opaque = true;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 a = row[x] & f->Amask;
            if (a != f->Amask) opaque = false;
            if (a == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    c.opaque = opaque;
    if (right < 0) {
        c.w = c.h = 0;
    } else {
        c.x = left;
        c.y = top;
        c.w = right - left + 1;
        c.h = bottom - top + 1;
    }
    return c;
}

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
    for (int i = 0; i < std::max(1, workers); ++i)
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

SDL_Surface* Decoder::take(const JobRef& job, std::string* error, PictureCover* cover) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (job->state == Job::State::QUEUED) {
        // Nobody is on it: quicker here than waiting for a worker.
        queue_.erase(std::find(queue_.begin(), queue_.end(), job));
        job->state = Job::State::RUNNING;
        lock.unlock();
        run(*job);
        lock.lock();
        job->state = Job::State::DONE;
    }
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
