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
    Uint32 wider = 0;
    if (surface && surface->format->BytesPerPixel == 3 && surface->format->Amask == 0 &&
        !surface->format->palette && !SDL_HasColorKey(surface))
        wider = SDL_PIXELFORMAT_RGB888;
    // A palette picture comes from SDL_image as one byte a pixel (with a colour key when one
    // entry alone is see-through): expanded here as a full RGBA picture decodes, the same
    // texture bytes and a cover found pixel by pixel. The key becomes alpha 0.
    if (surface && surface->format->palette) wider = SDL_PIXELFORMAT_RGBA32;
    if (wider) {
        SDL_Surface* wide = SDL_ConvertSurfaceFormat(surface, wider, 0);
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

namespace {

constexpr int kCell = 8;                 // texels a side of the finest grid cell
constexpr int kCoarsestCell = 32;        // beyond that the cells leave out too little
constexpr size_t kMostShown = 48;        // rectangles of shown cells, each a quad
constexpr size_t kSolidRects = 16;       // the largest opaque rectangles kept
constexpr int kLeastSolidTexels = 1024;  // smaller ones hide too little to look for

// A grid of cells over a picture, each marked or not.
struct Grid {
    int cols = 0, rows = 0, size = 0;  // size: texels a side of a cell
    std::vector<char> marked;          // row by row
    bool at(int c, int r) const { return marked[static_cast<size_t>(r) * cols + c] != 0; }
    // The same picture in cells twice as large: marked where any of four is.
    Grid coarser() const {
        Grid g{(cols + 1) / 2, (rows + 1) / 2, size * 2, {}};
        g.marked.assign(static_cast<size_t>(g.cols) * g.rows, 0);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (at(c, r)) g.marked[static_cast<size_t>(r / 2) * g.cols + c / 2] = 1;
            }
        }
        return g;
    }
};

PictureRect texelsOf(const Grid& g, int c0, int r0, int c1, int r1, int w, int h) {
    int x = c0 * g.size, y = r0 * g.size;
    return PictureRect{x, y, std::min(c1 * g.size, w) - x, std::min(r1 * g.size, h) - y};
}

// Rectangles of whole cells covering the marked ones: the runs along each
// row, a run joined to the one above it when both span the same columns.
std::vector<PictureRect> runsOf(const Grid& g, int w, int h) {
    struct Open {
        int c0, c1, r0;
    };
    std::vector<PictureRect> out;
    std::vector<Open> open, next;
    for (int r = 0; r <= g.rows; ++r) {
        next.clear();
        for (int c = 0; r < g.rows && c < g.cols;) {
            if (!g.at(c, r)) {
                ++c;
                continue;
            }
            int c0 = c;
            while (c < g.cols && g.at(c, r)) ++c;
            Open run{c0, c, r};
            for (const Open& above : open) {
                if (above.c0 == c0 && above.c1 == c) run.r0 = above.r0;
            }
            next.push_back(run);
        }
        for (const Open& above : open) {
            bool goesOn = false;
            for (const Open& run : next)
                goesOn = goesOn || (run.c0 == above.c0 && run.c1 == above.c1);
            if (!goesOn) out.push_back(texelsOf(g, above.c0, above.r0, above.c1, r, w, h));
        }
        open.swap(next);
    }
    return out;
}

// The largest rectangles of marked cells, one after another, each taken out
// of the grid before the next is looked for.
std::vector<PictureRect> largestOf(Grid g, int w, int h) {
    std::vector<PictureRect> out;
    std::vector<int> height(static_cast<size_t>(g.cols) + 1, 0);
    std::vector<int> stack;
    while (out.size() < kSolidRects) {
        long best = 0;
        int bc0 = 0, br0 = 0, bc1 = 0, br1 = 0;
        std::fill(height.begin(), height.end(), 0);
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.cols; ++c) height[c] = g.at(c, r) ? height[c] + 1 : 0;
            // Largest rectangle under the histogram of this row's columns.
            stack.clear();
            for (int c = 0; c <= g.cols; ++c) {
                while (!stack.empty() && height[stack.back()] >= height[c]) {
                    int top = height[stack.back()];
                    stack.pop_back();
                    int left = stack.empty() ? 0 : stack.back() + 1;
                    long area = static_cast<long>(top) * (c - left);
                    if (area > best) {
                        best = area;
                        bc0 = left;
                        bc1 = c;
                        br0 = r - top + 1;
                        br1 = r + 1;
                    }
                }
                stack.push_back(c);
            }
        }
        if (best == 0) break;
        PictureRect rect = texelsOf(g, bc0, br0, bc1, br1, w, h);
        if (static_cast<long>(rect.w) * rect.h < kLeastSolidTexels) break;
        out.push_back(rect);
        for (int r = br0; r < br1; ++r) {
            for (int c = bc0; c < bc1; ++c) g.marked[static_cast<size_t>(r) * g.cols + c] = 0;
        }
    }
    return out;
}

// The shown cells as few rectangles, in cells as fine as keeps them few;
// none when the visible rectangle alone would do nearly as well.
std::vector<PictureRect> shownOf(Grid g, const PictureCover& c) {
    for (;;) {
        std::vector<PictureRect> rects = runsOf(g, c.imageW, c.imageH);
        if (rects.size() <= kMostShown) {
            long area = 0;
            for (const PictureRect& r : rects) area += static_cast<long>(r.w) * r.h;
            if (area >= static_cast<long>(c.w) * c.h * 9 / 10) rects.clear();
            return rects;
        }
        if (g.size >= kCoarsestCell) return {};
        g = g.coarser();
    }
}

}  // namespace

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
        if (c.opaque && c.w > 0 && c.h > 0) c.solid.push_back(PictureRect{0, 0, c.w, c.h});
        return c;
    }
    if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return c;
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    bool opaque = true;
    Grid any{(surface->w + kCell - 1) / kCell, (surface->h + kCell - 1) / kCell, kCell, {}};
    any.marked.assign(static_cast<size_t>(any.cols) * any.rows, 0);
    Grid all = any;
    std::fill(all.marked.begin(), all.marked.end(), 1);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        const size_t cells = static_cast<size_t>(y / kCell) * any.cols;
        int first = -1, last = -1;
        for (int cx = 0; cx < any.cols; ++cx) {
            const int x0 = cx * kCell, x1 = std::min(x0 + kCell, surface->w);
            bool seen = false, full = true;
            for (int x = x0; x < x1; ++x) {
                Uint32 a = row[x] & f->Amask;
                full = full && a == f->Amask;
                if (a == 0) continue;
                if (first < 0) first = x;
                last = x;
                seen = true;
            }
            if (seen) any.marked[cells + cx] = 1;
            if (!full) all.marked[cells + cx] = 0;
            opaque = opaque && full;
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
        return c;
    }
    c.x = left;
    c.y = top;
    c.w = right - left + 1;
    c.h = bottom - top + 1;
    if (opaque) {
        c.solid.push_back(PictureRect{0, 0, c.imageW, c.imageH});
        return c;
    }
    c.shown = shownOf(std::move(any), c);
    c.solid = largestOf(std::move(all), c.imageW, c.imageH);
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
