// Sounds, synthesised sample by sample and encoded to MP3 with LAME: a soft tap, a sparkle
// and a cheerful music loop.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/content.h"

namespace assetgen {
namespace {

constexpr int kRate = 22050;

std::string encodeMp3(const std::vector<float>& pcm, int kbps) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 5);
    // No ID3 tag (it could carry a date); the Info frame tells players the encoder delay and
    // padding so they can drop them and loop without a gap.
    lame_set_write_id3tag_automatic(lame, 0);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) throw std::runtime_error("lame set-up failed");

    std::vector<short> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        samples[i] = short(std::lround(std::clamp(pcm[i], -1.0f, 1.0f) * 32000));
    std::string mp3;
    std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200 + 16384);
    const size_t chunk = 8192;
    for (size_t at = 0; at < samples.size(); at += chunk) {
        int n = int(std::min(chunk, samples.size() - at));
        int bytes = lame_encode_buffer(lame, samples.data() + at, samples.data() + at, n,
                                       buffer.data(), int(buffer.size()));
        if (bytes < 0) throw std::runtime_error("lame encoding failed");
        mp3.append(reinterpret_cast<char*>(buffer.data()), size_t(bytes));
    }
    int bytes = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    if (bytes > 0) mp3.append(reinterpret_cast<char*>(buffer.data()), size_t(bytes));
    // The Info frame is the first frame of the stream; LAME fills it in at the end.
    size_t tagSize = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    if (tagSize > 0 && tagSize <= mp3.size())
        mp3.replace(0, tagSize, reinterpret_cast<char*>(buffer.data()), tagSize);
    lame_close(lame);
    return mp3;
}

double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds one note: a few harmonics with a quick attack, an exponential decay and a short
// release that ends exactly at start + length, so nothing rings past its slot.
void addNote(std::vector<float>& out, double start, double length, double hz, double gain,
             double decay, std::initializer_list<double> harmonics) {
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    const double release = 0.03;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.006) * std::exp(-t / decay);
        env *= std::min(1.0, (length - t) / release);
        double v = 0, k = 1;
        for (double h : harmonics) {
            v += h * std::sin(2 * M_PI * hz * k * t);
            k += 1;
        }
        out[first + i] += float(gain * env * v);
    }
}

void addKick(std::vector<float>& out, double start, double gain) {
    const size_t first = size_t(start * kRate);
    double phase = 0;
    for (size_t i = 0; i < size_t(0.18 * kRate) && first + i < out.size(); ++i) {
        double t = double(i) / kRate;
        phase += 2 * M_PI * (55 + 90 * std::exp(-t / 0.03)) / kRate;
        double env =
            std::min(1.0, t / 0.002) * std::exp(-t / 0.06) * std::min(1.0, (0.18 - t) / 0.02);
        out[first + i] += float(gain * env * std::sin(phase));
    }
}

void addHat(std::vector<float>& out, double start, double gain, uint32_t& seed) {
    const size_t first = size_t(start * kRate);
    float last = 0;
    for (size_t i = 0; i < size_t(0.05 * kRate) && first + i < out.size(); ++i) {
        double t = double(i) / kRate;
        seed = seed * 1664525u + 1013904223u;
        float noise = float(int32_t(seed) / 2147483648.0);
        float high = noise - last;  // a simple high-pass keeps it a soft tick
        last = noise;
        double env = std::exp(-t / 0.012) * std::min(1.0, (0.05 - t) / 0.01);
        out[first + i] += float(gain * env * high);
    }
}

void normalise(std::vector<float>& pcm, float peak) {
    float top = 0;
    for (float v : pcm) top = std::max(top, std::fabs(v));
    if (top > 0)
        for (float& v : pcm) v *= peak / top;
}

std::vector<float> music() {
    const double beat = 0.5;  // 120 beats a minute
    const int bars = 12;      // 24 seconds
    std::vector<float> pcm(size_t(bars * 4 * beat * kRate), 0.0f);
    // I - V - vi - IV in C, three times; the third time ends on the tonic.
    const int roots[4] = {48, 43, 45, 41};
    const int thirds[4] = {4, 4, 3, 4};
    // A bouncy tune over two bars, by chord, in steps of the major pentatonic.
    const int tune[3][16] = {
        {0, -1, 4, -1, 7, 4, 9, 7, 12, -1, 9, 7, 4, -1, 2, -1},
        {2, -1, 7, -1, 11, 7, 14, 11, 12, -1, 11, 9, 7, -1, -1, -1},
        {4, 7, 9, -1, 12, 9, 7, 4, 5, -1, 9, 12, 7, -1, 0, -1},
    };
    uint32_t seed = 7;
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = bar % 4;
        const double t0 = bar * 4 * beat;
        const int root = roots[chord];
        const bool last = bar == bars - 1;
        // Bass on every beat, root and fifth.
        for (int b = 0; b < 4; ++b) {
            int note = root + (b % 2 ? 7 : 0);
            double len = (last && b == 3) ? beat * 0.8 : beat * 0.95;
            addNote(pcm, t0 + b * beat, len, noteHz(note), 0.32, 0.35, {1.0, 0.35, 0.1});
        }
        // Soft chord stabs on the off-beats.
        for (int b = 0; b < 4; ++b) {
            double at = t0 + b * beat + beat / 2;
            for (int step : {12, 12 + thirds[chord], 19})
                addNote(pcm, at, beat * 0.4, noteHz(root + step), 0.07, 0.12, {1.0, 0.3});
        }
        // Melody: eighth notes of a toy piano, with rests.
        const int* line = tune[(bar / 2) % 3];
        for (int s = 0; s < 8; ++s) {
            int step = line[(bar % 2) * 8 + s];
            if (step < 0) continue;
            double at = t0 + s * beat / 2;
            double len = beat * 0.48;
            if (last && s >= 6) continue;  // the loop point stays quiet
            addNote(pcm, at, len, noteHz(72 + step), 0.2, 0.25, {1.0, 0.5, 0.22, 0.1});
        }
        for (int b = 0; b < 4; ++b) {
            if (b % 2 == 0) addKick(pcm, t0 + b * beat, 0.5);
            addHat(pcm, t0 + b * beat + beat / 2, 0.08, seed);
        }
    }
    normalise(pcm, 0.85f);
    // Every note has ended 50 ms before the end and the first one starts from silence, so the
    // seam is quiet; the beat runs on across it because the decoded pass is exactly 24 s.
    pcm.front() = 0;
    pcm.back() = 0;
    return pcm;
}

std::vector<float> tap() {
    std::vector<float> pcm(size_t(0.09 * kRate), 0.0f);
    double phase = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        double t = double(i) / kRate;
        phase += 2 * M_PI * (260 + 520 * std::exp(-t / 0.012)) / kRate;
        double env =
            std::min(1.0, t / 0.002) * std::exp(-t / 0.022) * std::min(1.0, (0.09 - t) / 0.01);
        pcm[i] = float(env * (std::sin(phase) + 0.2 * std::sin(2 * phase)));
    }
    normalise(pcm, 0.7f);
    return pcm;
}

std::vector<float> sparkle() {
    std::vector<float> pcm(size_t(0.9 * kRate), 0.0f);
    const int notes[6] = {88, 91, 95, 98, 100, 103};
    for (int i = 0; i < 6; ++i)
        addNote(pcm, i * 0.07, 0.9 - i * 0.07, noteHz(notes[i]), 0.25, 0.18, {1.0, 0.0, 0.25});
    normalise(pcm, 0.7f);
    return pcm;
}

}  // namespace

// At 22050 Hz LAME writes its Info frame, which tells decoders how much delay and padding to
// drop, only from 64 kbit/s on; without it the loop would gain a gap at every pass.
void writeMusic(Output& out) {
    out.file("lumora_mainsound.mp3", encodeMp3(music(), 64));
}

void writeEffects(Output& out) {
    out.file("Tap.mp3", encodeMp3(tap(), 64));
    out.file("Particle_sound.mp3", encodeMp3(sparkle(), 64));
}

}  // namespace assetgen
