/*
 * Records what each frame cost, in memory and as lines of text, and reduces the samples to a
 * summary. noteTextures fills a sample's texture, scene and renderer columns and leaves the
 * timings to its caller; add then keeps the sample and writes it through format. parse reverses
 * format, so the header, the print format and the scan format must agree on the order of columns.
 * summarize takes a plain list, so samples read back from a file can be summed up as well.
 */
#include "engine/render/FrameTrace.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <set>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Services.h"
#include "engine/core/Sprite.h"
#include "engine/core/TypeName.h"
#include "engine/image/ImageSource.h"
#include "engine/render/SdlRenderer.h"

namespace engine {
namespace {

// The leading '#' is what makes parse pass over this line. New columns belong at the end, since
// parse tells shorter lines by their number of fields.
constexpr const char* kHeader =
    "# frame seconds update_ms draw_ms present_ms texture_cpu_bytes texture_gpu_bytes scene "
    "scene_texture_bytes scene_name overdraw upload_bytes shot shot_ms held";

// Picks the nearest rank without interpolating, on its own copy since it sorts. Four values at p
// 0.5 give lround(1.5) = 2, the third smallest; ten at p 0.99 give lround(8.91) = 9, the longest.
double percentile(std::vector<double> sorted, double p) {
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    size_t at = static_cast<size_t>(std::lround(p * static_cast<double>(sorted.size() - 1)));
    return sorted[std::min(at, sorted.size() - 1)];
}

// Visits the node itself and its whole subtree; the set holds a texture shared by several nodes
// once.
void collect(Node& node, std::set<const Texture*>& out) {
    if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
        if (sprite->getTexture()) out.insert(sprite->getTexture());
    } else if (auto* system = dynamic_cast<ParticleSystem*>(&node)) {
        if (system->texture()) out.insert(system->texture());
    }
    for (Node* child : node.getChildren()) collect(*child, out);
}

}  // namespace

FrameTrace::~FrameTrace() {
    if (file_) std::fclose(file_);
}

// Samples kept so far survive a reopening. On failure file_ is null, so add goes on keeping
// samples without writing them.
bool FrameTrace::open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        log("trace: cannot write \"%s\"", path.c_str());
        return false;
    }
    std::fprintf(file_, "%s\n", kHeader);
    return true;
}

void FrameTrace::add(const FrameSample& sample) {
    samples_.push_back(sample);
    if (file_) std::fprintf(file_, "%s\n", format(sample).c_str());
}

std::string FrameTrace::format(const FrameSample& s) {
    char line[320];
    // An empty name becomes "-" because parse splits at white space and would take the next column
    // for the name. The cut at 64 characters matches the name buffer in parse.
    std::snprintf(line, sizeof line,
                  "%ld %.4f %.3f %.3f %.3f %zu %zu %d %zu %.64s %.3f %zu %d %.3f %d", s.frame,
                  s.seconds, s.updateMs, s.drawMs, s.presentMs, s.cpuBytes, s.gpuBytes, s.scene,
                  s.sceneBytes, s.sceneName.empty() ? "-" : s.sceneName.c_str(), s.overdraw,
                  s.uploadBytes, s.shot ? 1 : 0, s.shotMs, s.held ? 1 : 0);
    return line;
}

bool FrameTrace::parse(const std::string& line, FrameSample& out) {
    if (line.empty() || line[0] == '#') return false;
    FrameSample s;
    char name[65] = "";
    int shot = 0, held = 0;
    // Ten fields end at scene_name, fourteen at shot_ms and fifteen at held. Fields not reached
    // keep their defaults, and `out` is touched only once the count is accepted.
    int n = std::sscanf(line.c_str(), "%ld %lf %lf %lf %lf %zu %zu %d %zu %64s %lf %zu %d %lf %d",
                        &s.frame, &s.seconds, &s.updateMs, &s.drawMs, &s.presentMs, &s.cpuBytes,
                        &s.gpuBytes, &s.scene, &s.sceneBytes, name, &s.overdraw, &s.uploadBytes,
                        &shot, &s.shotMs, &held);
    // Traces written before the last columns read back without them.
    if (n != 10 && n != 14 && n != 15) return false;
    s.sceneName = name;
    s.shot = shot != 0;
    s.held = held != 0;
    out = s;
    return true;
}

FrameSummary summarize(const std::vector<FrameSample>& samples) {
    FrameSummary out;
    std::vector<double> totals;
    totals.reserve(samples.size());
    for (const FrameSample& s : samples) {
        double ms = s.totalMs();
        // Uploads and peaks take in every frame, so they must come before the branches below that
        // skip screenshot and held frames.
        if (s.uploadBytes > out.largestUploadBytes) {
            out.largestUploadBytes = s.uploadBytes;
            out.largestUploadFrame = s.frame;
        }
        out.peakOverdraw = std::max(out.peakOverdraw, s.overdraw);
        // The peak of the sum, not the sum of the peaks: frames of 10 + 2 and 3 + 8 bytes give 12
        // here, but 10 and 8 below.
        out.peakTextureBytes = std::max(out.peakTextureBytes, s.cpuBytes + s.gpuBytes);
        out.peakCpuBytes = std::max(out.peakCpuBytes, s.cpuBytes);
        out.peakGpuBytes = std::max(out.peakGpuBytes, s.gpuBytes);
        // Tested before `held`, so a frame that is both counts as a screenshot frame alone.
        if (s.shot) {
            ++out.shotFrames;
            out.longestShotFrameMs = std::max(out.longestShotFrameMs, ms);
            continue;
        }
        if (s.held) {
            ++out.heldFrames;
            out.longestHeldFrameMs = std::max(out.longestHeldFrameMs, ms);
            continue;
        }
        ++out.frames;
        if (s.drawMs > out.longestDrawMs) {
            out.longestDrawMs = s.drawMs;
            out.longestDrawFrame = s.frame;
        }
        totals.push_back(ms);
        // Strictly greater, so among equal frames the first is the one reported.
        if (ms > out.longestMs) {
            out.longestMs = ms;
            out.longestFrame = s.frame;
            out.longestSeconds = s.seconds;
        }
    }
    out.p50Ms = percentile(totals, 0.50);
    // The line above needs its own copy of the totals; this is their last use, so they are moved.
    out.p99Ms = percentile(std::move(totals), 0.99);
    return out;
}

FrameSummary FrameTrace::summary() const {
    return summarize(samples_);
}

std::string FrameTrace::summaryText() const {
    FrameSummary s = summary();
    char text[768];
    std::snprintf(text, sizeof text,
                  "frame times over %ld frames: p50 %.2f ms, p99 %.2f ms, longest %.2f ms "
                  "(frame %ld at %.2f s), longest draw %.2f ms (frame %ld)\n"
                  "screenshot frames apart: %ld, longest %.2f ms; held frames apart: %ld, "
                  "longest %.2f ms\n"
                  "largest upload in a frame: %.1f MB (frame %ld); peak overdraw %.2f\n"
                  "peak texture bytes: %.1f MB (decoded %.1f MB, uploaded %.1f MB at their "
                  "peaks)\n",
                  s.frames, s.p50Ms, s.p99Ms, s.longestMs, s.longestFrame, s.longestSeconds,
                  s.longestDrawMs, s.longestDrawFrame, s.shotFrames, s.longestShotFrameMs,
                  s.heldFrames, s.longestHeldFrameMs, s.largestUploadBytes / 1e6,
                  s.largestUploadFrame, s.peakOverdraw, s.peakTextureBytes / 1e6,
                  s.peakCpuBytes / 1e6, s.peakGpuBytes / 1e6);
    return text;
}

size_t textureBytesUsedBy(Node* root) {
    if (!root) return 0;
    std::set<const Texture*> used;
    collect(*root, used);
    size_t bytes = 0;
    // Four bytes a pixel: 256 by 128 comes to 131072. The sides are widened before multiplying so
    // that the product is not worked out in int.
    for (const Texture* t : used)
        bytes += static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4;
    return bytes;
}

}  // namespace engine

namespace engine {

void noteTextures(FrameSample& sample, const SdlRenderer& renderer) {
    Director* director = Director::getInstance();
    // With neither an incoming nor a running scene, sceneBytes is 0 and the name stays "-".
    Scene* current = director->getTransitionState().incoming;
    if (!current) current = director->getRunningScene();
    sample.cpuBytes = images().pixelBytes();
    sample.gpuBytes = renderer.textureBytes() + renderer.targetBytes();
    sample.scene = director->getScenesReplaced();
    sample.sceneBytes = textureBytesUsedBy(current);
    sample.overdraw = renderer.lastFrameStats().overdraw();
    sample.uploadBytes = renderer.lastFrameStats().uploadBytes;
    sample.held = renderer.lastFrameStats().held;
    sample.sceneName = "-";
    if (current && !current->getChildren().empty()) {
        sample.sceneName = className(*current->getChildren().front());
    }
}

}  // namespace engine
