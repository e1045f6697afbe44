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
        const int base = static_cast<int>(vertexCount_);
        reserve(4, 6);
        SDL_Vertex* v = vertices_.data() + vertexCount_;
        for (int i = 0; i < 4; ++i) put(v[i], corner[i], color, uv[i]);
        int* index = indices_.data() + indexCount_;
        const int pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) index[k] = base + pattern[k];
        vertexCount_ += 4;
        indexCount_ += 6;
        ++quads_;
    }

    // The same, as two triangles that share no vertex. SDL's software
    // renderer turns quads that share an edge and lie along the axes into
    // plain copies, and gets quarter turns wrong on the way (it draws them
    // mirrored across the diagonal); separate triangles keep it off that path.
    void addUnshared(const SDL_FPoint corner[4], const SDL_FPoint uv[4], SDL_Color color) {
        const int base = static_cast<int>(vertexCount_);
        reserve(6, 6);
        SDL_Vertex* v = vertices_.data() + vertexCount_;
        int* index = indices_.data() + indexCount_;
        const int pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) {
            put(v[k], corner[pattern[k]], color, uv[pattern[k]]);
            index[k] = base + k;
        }
        vertexCount_ += 6;
        indexCount_ += 6;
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
    // Room for `vertices` and `indices` more, written field by field in
    // place: a vertex built whole on the stack and copied in stalls on every
    // store (the copy reads back, in one piece, what was written in three).
    // The arrays only grow, and the counts say how much of them is in use: a
    // resize per quad would clear what is about to be written, out of line.
    void reserve(size_t vertices, size_t indices) {
        if (vertexCount_ + vertices > vertices_.size() || indexCount_ + indices > indices_.size())
            enlarge(vertices, indices);
    }
    void enlarge(size_t vertices, size_t indices);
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
    size_t vertexCount_ = 0, indexCount_ = 0;
    int drawCalls_ = 0;
    int quads_ = 0;
};

}  // namespace engine
