#pragma once

#include <SDL.h>

#include <vector>

namespace engine {

// Collects quads that share a texture and blend mode and hands each run to
// SDL in one SDL_RenderGeometry call. SDL's own batching (on by default, and
// asked for whenever a driver is forced) then merges calls further.
class QuadBatch {
  public:
    explicit QuadBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Starts a new run when the texture (null: plain colour) or blend differs.
    void use(SDL_Texture* texture, SDL_BlendMode blend) {
        if (texture == texture_ && blend == blend_ && started_) return;
        flush();
        texture_ = texture;
        blend_ = blend;
        started_ = true;
    }

    // Corners in output pixels, counter-clockwise from the picture's bottom
    // left (as it lies in the design canvas), each with its texture point.
    void add(const SDL_FPoint corner[4], const SDL_FPoint uv[4], SDL_Color color) {
        int base = static_cast<int>(vertices_.size());
        SDL_Vertex* v = grow(4);
        for (int i = 0; i < 4; ++i) put(v[i], corner[i], color, uv[i]);
        const int pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int k : pattern) indices_.push_back(base + k);
        ++quads_;
    }

    // The same, as two triangles that share no vertex. SDL's software
    // renderer turns quads that share an edge and lie along the axes into
    // plain copies, and gets quarter turns wrong on the way (it draws them
    // mirrored across the diagonal); separate triangles keep it off that path.
    void addUnshared(const SDL_FPoint corner[4], const SDL_FPoint uv[4], SDL_Color color) {
        int base = static_cast<int>(vertices_.size());
        SDL_Vertex* v = grow(6);
        const int pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) {
            put(v[k], corner[pattern[k]], color, uv[pattern[k]]);
            indices_.push_back(base + k);
        }
        ++quads_;
    }

    // Sends what is collected; returns false when SDL refused it.
    bool flush();

    // Counters since the last reset.
    int drawCalls() const { return drawCalls_; }
    int quads() const { return quads_; }
    void resetCounters() { drawCalls_ = quads_ = 0; }
    // A draw call made around the batch (the transitions' own geometry).
    void countCall() { ++drawCalls_; }
    // Forgets the current run's texture (it may be destroyed next).
    void forgetTexture() {
        flush();
        started_ = false;
        texture_ = nullptr;
    }

  private:
    // Room for `n` more vertices, written field by field in place: a vertex
    // built whole on the stack and copied in stalls on every store (the copy
    // reads back, in one piece, what was written in three).
    SDL_Vertex* grow(size_t n) {
        size_t at = vertices_.size();
        vertices_.resize(at + n);
        return vertices_.data() + at;
    }
    static void put(SDL_Vertex& v, SDL_FPoint position, SDL_Color color, SDL_FPoint uv) {
        v.position = position;
        v.color = color;
        v.tex_coord = uv;
    }

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    bool started_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    int quads_ = 0;
};

}  // namespace engine
