/*
 * Serves textures by name, reading just the header at first when it gives a size and leaving the
 * pixels to a decoder job. An entry starts with a job, settle() turns that into a surface,
 * uploaded() drops the surface, and pixels() decodes it again if it is wanted later. A name that
 * could not be loaded goes into failed_. The entries have no lock, so calls belong on one thread;
 * the workers come back into the cache only through open().
 */
#include "engine/image/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/base/AssetPath.h"
#include "engine/base/Log.h"
#include "engine/image/ImageHeader.h"

namespace engine {

void TextureCache::SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

namespace {

// Leaves a core to the main thread; a few are plenty for a screen's pictures.
int workerCount() {
    int cores = SDL_GetCPUCount();
    // One core still gives one worker, not zero; 4 cores give 3, and 16 give 4.
    return std::clamp(cores - 1, 1, 4);
}

}  // namespace

TextureCache::TextureCache() : TextureCache(std::vector<std::string>{}) {}

TextureCache::TextureCache(std::vector<std::string> searchPath, int workers)
    : searchPath_(std::move(searchPath)) {
    // Done before the decoder exists, so that no worker is the first to set up a codec.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    decoder_ =
        std::make_unique<Decoder>(workers == kWorkersForTheMachine ? workerCount() : workers);
}

// IMG_Quit is left to process exit: another cache or the renderer may still decode.
TextureCache::~TextureCache() {
    for (auto& entry : entries_) {
        if (entry.second.job) decoder_->cancel(entry.second.job);
    }
    // Queued and running jobs call open() on this cache, so the decoder, which waits for running
    // ones, must go while searchPath_ still stands.
    decoder_.reset();
}

// Runs on worker threads as well: searchPath_ must not change once a job has been submitted.
SDL_RWops* TextureCache::open(const std::string& file, std::string* where) const {
    return searchPath_.empty() ? openAsset(file, where) : openAsset(file, searchPath_, where);
}

TextureCache::Surface TextureCache::decode(const Entry& entry) const {
    // An embedded picture's name is only a key, with no file behind it, so its kept bytes come
    // first.
    if (!entry.encoded.empty()) return Surface(decodePicture(entry.encoded));
    return Surface(decodePicture(open(entry.texture->file, nullptr)));
}

TextureRef TextureCache::keep(const std::string& name, const std::string& path, Surface decoded,
                              std::vector<unsigned char> encoded) {
    Entry& entry = entries_[name];
    entry.texture = std::make_shared<const Texture>(
        Texture{name, path, decoded->w, decoded->h, newTextureId()});
    // Taken before the surface is moved into the entry; `decoded` is null afterwards.
    entry.cover = coverOf(decoded.get());
    entry.surface = std::move(decoded);
    entry.encoded = std::move(encoded);
    noteLoad();
    return entry.texture;
}

TextureRef TextureCache::fail(const std::string& name, const std::string& why) {
    // The insert succeeds only the first time, which keeps the log to one line per name.
    if (failed_.insert(name).second)
        log("image: cannot load \"%s\": %s", name.c_str(), why.c_str());
    return nullptr;
}

TextureRef TextureCache::find(const std::string& file) {
    // Looked up before failed_: a texture whose decoding failed after its header was read is in
    // both, and users keep getting that same texture.
    auto it = entries_.find(file);
    if (it != entries_.end()) return it->second.texture;
    if (failed_.count(file)) return nullptr;
    if (file.empty()) return fail(file, "no file name");

    std::string path;
    SDL_RWops* in = open(file, &path);
    if (!in) return fail(file, "not found");
    int w = 0, h = 0;
    bool sized = imageSize(in, w, h);
    SDL_RWclose(in);
    if (!sized) {
        // Without a size from the header the picture is decoded at once on this thread. The file
        // is opened anew because the first stream is used up and closed.
        Surface decoded(decodePicture(open(file, nullptr)));
        if (!decoded) return fail(file, IMG_GetError());
        return keep(file, path, std::move(decoded), {});
    }
    Entry& entry = entries_[file];
    entry.texture = std::make_shared<const Texture>(Texture{file, path, w, h, newTextureId()});
    // The worker reads the file through the same seam (open is safe on any thread).
    entry.job = decoder_->submit([this, file] { return open(file, nullptr); });
    noteLoad();
    return entry.texture;
}

// Waits if a worker is on the job, then drops the job so its result is taken once. On failure the
// entry stays without a surface, and its name in failed_ stops pixels() from decoding again.
void TextureCache::settle(Entry& entry) {
    if (!entry.job) return;
    std::string error;
    entry.surface.reset(decoder_->take(entry.job, &error, &entry.cover));
    entry.job.reset();
    if (!entry.surface) {
        fail(entry.texture->file, error);
    } else if (entry.surface->w != entry.texture->width ||
               entry.surface->h != entry.texture->height) {
        // Stretched to the size the header gave, as every user already has it.
        log("image: \"%s\" is %dx%d, its header said %dx%d", entry.texture->file.c_str(),
            entry.surface->w, entry.surface->h, entry.texture->width, entry.texture->height);
    }
}

TextureRef TextureCache::addEncoded(const std::string& name,
                                    const std::vector<unsigned char>& bytes) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second.texture;
    if (failed_.count(name)) return nullptr;
    if (bytes.empty()) return fail(name, "no image data");

    Surface decoded(decodePicture(bytes));
    if (!decoded) return fail(name, IMG_GetError());
    return keep(name, std::string(), std::move(decoded), bytes);
}

TextureCache::Entry* TextureCache::entryOf(const Texture& texture) {
    auto it = entries_.find(texture.file);
    // The name may have been released and loaded again since; the id tells an old texture from the
    // present one.
    if (it == entries_.end() || it->second.texture->id != texture.id) return nullptr;
    return &it->second;
}

SDL_Surface* TextureCache::pixels(const Texture& texture) {
    Entry* entry = entryOf(texture);
    if (!entry) return nullptr;
    if (entry->job) {
        settle(*entry);
    } else if (!entry->surface && !failed_.count(texture.file)) {
        entry->surface = decode(*entry);
        if (!entry->cover.known) entry->cover = coverOf(entry->surface.get());
        if (!entry->surface)
            log("image: cannot decode \"%s\" again: %s", texture.file.c_str(), IMG_GetError());
    }
    return entry->surface.get();
}

bool TextureCache::pixelsReady(const Texture& texture) {
    Entry* entry = entryOf(texture);
    if (!entry) return false;
    if (entry->job) return decoder_->ready(entry->job);
    // False after uploaded(), since pixels() would then have to decode on the calling thread.
    return entry->surface != nullptr;
}

PictureCover TextureCache::cover(const Texture& texture) {
    Entry* entry = entryOf(texture);
    return entry ? entry->cover : PictureCover{};
}

void TextureCache::uploaded(const Texture& texture) {
    // Size, cover and any encoded bytes stay, which is what pixels() needs to make the surface
    // again.
    if (Entry* entry = entryOf(texture)) entry->surface.reset();
}

void TextureCache::releaseUnused() {
    bool released = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The cache's own reference is the only one left.
        if (it->second.texture.use_count() == 1) {
            if (it->second.job) decoder_->cancel(it->second.job);
            it = entries_.erase(it);
            released = true;
        } else {
            ++it;
        }
    }
    if (released) noteRelease();
}

// The copies returned count as holds: while a caller keeps this list, releaseUnused() frees none
// of its textures.
std::vector<TextureRef> TextureCache::live() const {
    std::vector<TextureRef> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.push_back(entry.second.texture);
    return out;
}

std::vector<TextureRef> TextureCache::held() const {
    std::vector<TextureRef> out;
    for (const auto& entry : entries_) {
        // Beyond the cache's own reference.
        if (entry.second.texture.use_count() > 1) out.push_back(entry.second.texture);
    }
    // Load order here rests on newTextureId() giving rising numbers.
    std::sort(out.begin(), out.end(),
              [](const TextureRef& a, const TextureRef& b) { return a->id < b->id; });
    return out;
}

std::size_t TextureCache::pixelBytes() const {
    std::size_t bytes = 0;
    for (const auto& entry : entries_) {
        // Stays 0 for a job not yet done. A surface counts whole rows: a pitch of 400 and 50 rows
        // make 20000 bytes.
        std::size_t decoded = 0;
        if (SDL_Surface* s = entry.second.surface.get()) {
            decoded = static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
        } else if (entry.second.job) {
            decoder_->done(entry.second.job, &decoded);
        }
        bytes += decoded;
    }
    return bytes;
}

}  // namespace engine
