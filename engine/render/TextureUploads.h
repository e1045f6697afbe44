#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Director.h"
#include "engine/image/ImageSource.h"
#include "engine/render/QuadBatch.h"

namespace engine {

// The renderer's copies of the pictures on the GPU, and the queue that takes
// them there: pictures come from engine::images(), uploaded when first drawn;
// those that users hold but nothing drew yet (a scene being built, the
// incoming scene of a transition) go up ahead, after each frame's drawing,
// once decoded, oldest first, while the frame's uploads stay within its
// budget. A picture larger than a frame's budget goes up in bands of rows
// over as many frames as it takes, and is drawn once it is all there.
class TextureUploads {
  public:
    struct Uploaded {
        std::weak_ptr<const Texture> source;
        SDL_Texture* texture = nullptr;  // null when it could not be had
        size_t bytes = 0;
        PictureCover cover;  // what of the picture shows
        // Sampled from the nearest texel, not filtered: last drawn a texel a pixel.
        mutable bool nearest = false;
        // The shown cells, joined where one quad costs less than the pieces
        // it replaces: found when first drawn a texel a pixel.
        mutable std::vector<PictureRect> parts;
        mutable bool partsJoined = false;
    };

    // The batch is flushed before a texture it may hold is destroyed. Neither
    // is owned; both must outlive this object.
    TextureUploads(SDL_Renderer* renderer, QuadBatch& batch);
    ~TextureUploads();
    TextureUploads(const TextureUploads&) = delete;
    TextureUploads& operator=(const TextureUploads&) = delete;

    // The picture on the GPU, uploaded now (or its rest) where it is not
    // yet; tried once a load: a picture without pixels has a null texture.
    const Uploaded& uploadedFor(const TextureRef& texture);

    // The build's PINWHEEL_UPLOAD_BUDGET, 4 MiB unless set.
    static const size_t kDefaultBudget;
    void setBudget(size_t bytesAt60Hz) { budget_ = bytesAt60Hz; }
    // A share of the frame's time: the budget at 1/60 s, and the director's
    // animation interval's share of it otherwise (half at 120 Hz).
    size_t budget() const;
    // Bytes of the pictures users hold that are not uploaded yet.
    size_t bytesToUpload();
    // Uploads held pictures within the frame's budget after its drawing; with
    // `waitForDecoding` it waits for pictures still being decoded. During a
    // transition that shows the new scene from its second frame (a
    // cross-fade, a wipe), while more than a budget is to go, the frame waits
    // too; one that shows it from half way spreads it over the frames before.
    // `hasTargets`: the transition is drawn from render targets.
    void uploadAhead(const TransitionState& transition, bool hasTargets, bool waitForDecoding);

    // Bytes uploaded since the count was last set (at the frame's start).
    size_t uploadedBytes() const { return uploadedBytes_; }
    void setUploadedBytes(size_t bytes) { uploadedBytes_ = bytes; }

    // Drops the textures whose pictures the image service released: only
    // after it released something (or is another one).
    void dropReleased();
    // Drops every texture.
    void forget();
    // Every texture drawn before and still held, made again from its source.
    void recreate();
    // Bytes of the pictures uploaded now (four a pixel).
    size_t bytes() const;

  private:
    // A picture larger than a frame's budget, going up a band of rows at a
    // time: the texture made at its first band, the rows done so far.
    struct Partial {
        std::weak_ptr<const Texture> source;
        SDL_Texture* texture = nullptr;
        SDL_Surface* converted = nullptr;  // owned: where the texture takes another format
        int rows = 0;
    };

    void noteHeldPictures();
    // A transition runs that shows its new scene from its next frame on.
    static bool incomingShowsNext(const TransitionState& transition, bool hasTargets);
    // Frames of a transition before the incoming scene first shows (1 when it
    // shows now, or once nothing is known of the transition's pace).
    int framesBeforeIncomingShows(const TransitionState& state);
    SDL_Texture* upload(SDL_Surface* surface, const std::string& name);
    // Uploads as many of the picture's rows as `room` bytes take (all with
    // SIZE_MAX); true once the picture is uploaded (or proved broken).
    bool uploadRows(const TextureRef& texture, size_t room);
    // The format SDL would give a texture made from these pixels.
    Uint32 textureFormatFor(const SDL_Surface* pixels) const;
    void dropPartial(std::uint64_t id);

    SDL_Renderer* renderer_;
    QuadBatch& batch_;
    size_t budget_ = kDefaultBudget;
    size_t uploadedBytes_ = 0;
    std::unordered_map<std::uint64_t, Uploaded> uploaded_;  // by texture id
    const ImageSource* seenSource_ = nullptr;
    std::uint64_t seenReleases_ = 0;
    std::uint64_t lastId_ = 0;  // the last texture looked up (ids start at 1)
    const Uploaded* lastUploaded_ = nullptr;
    std::vector<std::weak_ptr<const Texture>> ahead_;     // held, not uploaded yet
    std::unordered_map<std::uint64_t, Partial> partial_;  // by texture id
    const ImageSource* aheadSource_ = nullptr;
    std::uint64_t seenLoads_ = 0;
    const Scene* pacedIncoming_ = nullptr;  // the transition whose pace is known
    float pacedProgress_ = 0;               // and its progress a frame ago
};

}  // namespace engine
