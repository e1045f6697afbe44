#include "engine/render/TextureUploads.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Services.h"

#ifndef PINWHEEL_UPLOAD_BUDGET
#define PINWHEEL_UPLOAD_BUDGET (4u << 20)
#endif

namespace engine {

const size_t TextureUploads::kDefaultBudget = PINWHEEL_UPLOAD_BUDGET;

TextureUploads::TextureUploads(SDL_Renderer* renderer, QuadBatch& batch)
    : renderer_(renderer), batch_(batch) {}

TextureUploads::~TextureUploads() {
    forget();
}

const TextureUploads::Uploaded& TextureUploads::uploadedFor(const TextureRef& texture) {
    // Pictures come in runs (a row of buttons, a screen's decorations).
    if (texture->id == lastId_) return *lastUploaded_;
    auto it = uploaded_.find(texture->id);
    // Drawn while going up in parts: the rest now.
    if (it == uploaded_.end() && partial_.count(texture->id) && uploadRows(texture, SIZE_MAX))
        it = uploaded_.find(texture->id);
    if (it == uploaded_.end()) {
        // Tried once a load: a picture without pixels is not drawn, and not asked for every frame.
        Uploaded& entry = uploaded_[texture->id];
        entry.source = texture;
        if (SDL_Surface* pixels = images().pixels(*texture)) {
            entry.cover = images().cover(*texture);
            entry.texture = upload(pixels, texture->file);
            if (entry.texture) {
                entry.bytes = texture->bytes();
                uploadedBytes_ += entry.bytes;
                images().uploaded(*texture);
            }
        }
        it = uploaded_.find(texture->id);
    }
    // Entries of an unordered map stay where they are until erased, and an
    // erase forgets this one (lastId_ = 0).
    lastId_ = texture->id;
    lastUploaded_ = &it->second;
    return it->second;
}

SDL_Texture* TextureUploads::upload(SDL_Surface* surface, const std::string& name) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        log("render: cannot upload \"%s\": %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

size_t TextureUploads::budget() const {
    // Uploading takes time, not bytes: a frame of another length has its share.
    const double interval = Director::getInstance()->getAnimationInterval();
    if (interval <= 0) return budget_;
    return static_cast<size_t>(std::llround(static_cast<double>(budget_) * interval * 60.0));
}

size_t TextureUploads::bytesToUpload() {
    noteHeldPictures();
    size_t bytes = 0;
    for (const auto& held : ahead_) {
        TextureRef texture = held.lock();
        if (!texture || uploaded_.count(texture->id)) continue;
        bytes += texture->bytes();
        auto part = partial_.find(texture->id);
        if (part != partial_.end())
            bytes -= static_cast<size_t>(part->second.rows) * texture->width * 4;
    }
    return bytes;
}

void TextureUploads::uploadAhead(const TransitionState& transition, bool hasTargets,
                                 bool waitForDecoding) {
    const int frames = framesBeforeIncomingShows(transition);
    const size_t toUpload = bytesToUpload();
    // A transition that shows its new scene from its second frame (a
    // cross-fade, a wipe) waits for decoding while more than a budget's worth
    // is to go: the next frame would otherwise upload all it shows at once.
    const size_t frameBudget = budget();
    if (incomingShowsNext(transition, hasTargets) && toUpload > frameBudget) waitForDecoding = true;
    size_t budget = frameBudget;
    if (frames > 1)
        budget = std::min(budget, (toUpload + frames - 1) / static_cast<size_t>(frames));
    ImageSource& source = images();
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        TextureRef texture = it->lock();
        if (!texture || uploaded_.count(texture->id)) {
            it = ahead_.erase(it);
            continue;
        }
        // Still decoding: the next frame looks again, and a frame that shows
        // something never waits for it.
        if (!waitForDecoding && !source.pixelsReady(*texture)) {
            ++it;
            continue;
        }
        // More than a whole frame's budget: a band of it in each frame.
        if (texture->bytes() > frameBudget) {
            const size_t room = budget > uploadedBytes_ ? budget - uploadedBytes_ : 0;
            it = uploadRows(texture, room) ? ahead_.erase(it) : it + 1;
            continue;
        }
        if (uploadedBytes_ != 0 && uploadedBytes_ + texture->bytes() > budget) {
            ++it;
            continue;
        }
        uploadedFor(texture);
        it = ahead_.erase(it);
    }
}

bool TextureUploads::incomingShowsNext(const TransitionState& transition, bool hasTargets) {
    if (transition.kind == TransitionKind::NONE || !transition.incoming) return false;
    // Through black, or a flip: the new scene shows from half way.
    switch (transition.kind) {
        case TransitionKind::FADE:
            return false;
        case TransitionKind::FLIP_X:
        case TransitionKind::FLIP_ANGULAR:
            return !hasTargets;  // without targets the new scene is drawn alone
        default:
            return true;
    }
}

// A flip and a fade through black show the old scene alone for their first
// half: the new one's pictures are not wanted before then, and uploaded all
// at once they weigh on frames that also draw the old scene into a target.
int TextureUploads::framesBeforeIncomingShows(const TransitionState& state) {
    const bool halfWayIn = state.kind == TransitionKind::FLIP_X ||
                           state.kind == TransitionKind::FLIP_ANGULAR ||
                           state.kind == TransitionKind::FADE;
    if (!halfWayIn || !state.incoming) {
        pacedIncoming_ = nullptr;
        return 1;
    }
    // In its first frame the step is not seen yet: the frame interval's share
    // of the transition stands in for it.
    const float interval = static_cast<float>(Director::getInstance()->getAnimationInterval());
    const float step = state.incoming == pacedIncoming_ ? state.progress - pacedProgress_
                       : state.duration > 0             ? interval / state.duration
                                                        : 0;
    pacedIncoming_ = state.incoming;
    pacedProgress_ = state.progress;
    if (step <= 0 || state.progress >= 0.5f) return 1;
    // The frames before half way, this one included; a hair less, so that
    // rounding never leaves a share over for the frame that shows it.
    return std::max(1, static_cast<int>(std::ceil((0.5f - state.progress) / step - 1e-3f)));
}

void TextureUploads::noteHeldPictures() {
    ImageSource& source = images();
    if (&source == aheadSource_ && source.loads() == seenLoads_) return;
    aheadSource_ = &source;
    seenLoads_ = source.loads();
    ahead_.clear();
    for (const TextureRef& texture : source.held()) {
        if (!uploaded_.count(texture->id)) ahead_.push_back(texture);
    }
}

Uint32 TextureUploads::textureFormatFor(const SDL_Surface* pixels) const {
    // As SDL_CreateTextureFromSurface chooses: the pixels' own format where
    // the renderer takes it, else its first with alpha as they need it.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.num_texture_formats == 0)
        return SDL_PIXELFORMAT_ARGB8888;
    const SDL_PixelFormat* f = pixels->format;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == f->format) return f->format;
    }
    bool needAlpha = f->Amask != 0 || SDL_HasColorKey(const_cast<SDL_Surface*>(pixels));
    if (f->palette) {
        for (int i = 0; i < f->palette->ncolors; ++i) needAlpha |= f->palette->colors[i].a != 255;
    }
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        const Uint32 format = info.texture_formats[i];
        if (!SDL_ISPIXELFORMAT_FOURCC(format) && SDL_ISPIXELFORMAT_ALPHA(format) == needAlpha)
            return format;
    }
    return info.texture_formats[0];
}

bool TextureUploads::uploadRows(const TextureRef& texture, size_t room) {
    Partial& part = partial_[texture->id];
    SDL_Surface* pixels = part.converted;
    if (!part.texture) {
        part.source = texture;
        pixels = images().pixels(*texture);
        const Uint32 format = pixels ? textureFormatFor(pixels) : 0;
        if (pixels && format != pixels->format->format) {
            part.converted = SDL_ConvertSurfaceFormat(pixels, format, 0);
            pixels = part.converted;
        }
        if (pixels)
            part.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, pixels->w,
                                             pixels->h);
        if (!pixels || !part.texture) {
            // No pixels, or no texture of its size in parts: as a whole, or
            // known broken, the way a picture drawn is.
            dropPartial(texture->id);
            uploadedFor(texture);
            return true;
        }
        SDL_SetTextureScaleMode(part.texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(part.texture, SDL_BLENDMODE_BLEND);
    } else if (!pixels) {
        pixels = images().pixels(*texture);
        if (!pixels) {
            dropPartial(texture->id);
            uploadedFor(texture);
            return true;
        }
    }
    const size_t rowBytes = static_cast<size_t>(pixels->w) * 4;
    const int rows = static_cast<int>(std::min<size_t>(pixels->h - part.rows, room / rowBytes));
    if (rows <= 0) return false;
    const SDL_Rect band{0, part.rows, pixels->w, rows};
    SDL_UpdateTexture(part.texture, &band,
                      static_cast<const Uint8*>(pixels->pixels) + part.rows * pixels->pitch,
                      pixels->pitch);
    uploadedBytes_ += rows * rowBytes;
    part.rows += rows;
    if (part.rows < pixels->h) return false;
    Uploaded& entry = uploaded_[texture->id];
    entry.source = texture;
    entry.cover = images().cover(*texture);
    entry.texture = part.texture;
    entry.bytes = texture->bytes();
    part.texture = nullptr;
    dropPartial(texture->id);
    images().uploaded(*texture);
    lastId_ = 0;
    return true;
}

void TextureUploads::dropPartial(std::uint64_t id) {
    auto it = partial_.find(id);
    if (it == partial_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    if (it->second.converted) SDL_FreeSurface(it->second.converted);
    partial_.erase(it);
}

void TextureUploads::dropReleased() {
    // Only after the image service released something (or is another one):
    // the walk costs cache misses at the start of every frame otherwise.
    ImageSource* source = &images();
    if (source == seenSource_ && source->releases() == seenReleases_) return;
    seenSource_ = source;
    seenReleases_ = source->releases();
    for (auto it = partial_.begin(); it != partial_.end();) {
        auto next = std::next(it);
        if (it->second.source.expired()) dropPartial(it->first);
        it = next;
    }
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (it->second.source.expired()) {
            batch_.forgetTexture();
            lastId_ = 0;
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureUploads::forget() {
    batch_.forgetTexture();
    lastId_ = 0;
    for (auto& entry : uploaded_) {
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    }
    uploaded_.clear();
    while (!partial_.empty()) dropPartial(partial_.begin()->first);
}

void TextureUploads::recreate() {
    std::vector<TextureRef> held;
    for (const auto& entry : uploaded_) {
        if (TextureRef texture = entry.second.source.lock()) held.push_back(std::move(texture));
    }
    forget();
    for (const TextureRef& texture : held) uploadedFor(texture);
}

size_t TextureUploads::bytes() const {
    size_t bytes = 0;
    for (const auto& entry : uploaded_) bytes += entry.second.bytes;
    return bytes;
}

}  // namespace engine
