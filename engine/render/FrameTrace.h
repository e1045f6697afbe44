#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class Node;
class SdlRenderer;

// One frame as the trace records it.
struct FrameSample {
    long frame = 0;
    double seconds = 0;  // game time at the frame's start
    double updateMs = 0, drawMs = 0, presentMs = 0;
    size_t cpuBytes = 0;     // decoded pixels the image service holds
    size_t gpuBytes = 0;     // textures the renderer holds
    int scene = 0;           // scene changes so far: which scene is the running (or incoming) one
    size_t sceneBytes = 0;   // texture bytes the nodes of that scene use
    std::string sceneName;   // the class of its first child (the screen), "-" for none
    double overdraw = 0;     // pixels drawn over the screen's pixels (1: each pixel once)
    size_t uploadBytes = 0;  // pictures uploaded in this frame
    bool shot = false;       // a screenshot was taken of this frame
    double shotMs = 0;       // reading its pixels back and writing the file
    bool held = false;       // the clear colour alone while pictures went up
    double totalMs() const { return updateMs + drawMs + presentMs + shotMs; }
};

// What a run's frames add up to. Screenshot frames are counted apart: a run
// takes them to look, a player never pays for them; so are held frames (the
// clear colour while a start's pictures go up), which show no game.
struct FrameSummary {
    long frames = 0;  // screenshot and held frames left out
    double p50Ms = 0, p99Ms = 0;
    double longestMs = 0;
    long longestFrame = 0;
    double longestSeconds = 0;
    double longestDrawMs = 0;
    long longestDrawFrame = 0;
    size_t largestUploadBytes = 0;
    long largestUploadFrame = 0;
    double peakOverdraw = 0;
    long shotFrames = 0;
    double longestShotFrameMs = 0;
    long heldFrames = 0;
    double longestHeldFrameMs = 0;
    size_t peakTextureBytes = 0;  // CPU and GPU together, in one frame
    size_t peakCpuBytes = 0, peakGpuBytes = 0;
};

// Writes one line a frame (with a header line saying what the columns are)
// and keeps the samples for the summary. Without a file it only keeps them.
class FrameTrace {
  public:
    FrameTrace() = default;
    ~FrameTrace();
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;

    // False, logged, when the file cannot be written.
    bool open(const std::string& path);
    void add(const FrameSample& sample);
    const std::vector<FrameSample>& samples() const { return samples_; }

    FrameSummary summary() const;
    // The summary as the game prints it at exit, a few lines.
    std::string summaryText() const;

    // One line of the file, and its reading back (false for a line that is
    // not a sample: the header, a blank or broken line).
    static std::string format(const FrameSample& sample);
    static bool parse(const std::string& line, FrameSample& out);

  private:
    std::FILE* file_ = nullptr;
    std::vector<FrameSample> samples_;
};

FrameSummary summarize(const std::vector<FrameSample>& samples);

// Fills in the texture columns: the image service's and the renderer's
// bytes, and the current scene (the incoming one during a transition).
void noteTextures(FrameSample& sample, const SdlRenderer& renderer);

// Bytes of the distinct textures the nodes below `root` use (hidden ones
// included: a live node keeps its texture).
size_t textureBytesUsedBy(Node* root);

}  // namespace engine
