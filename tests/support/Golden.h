#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Screenshot.h"

namespace golden {

// How far a frame may be from its reference: a pixel differs when a channel is more than
// `channel` apart, and the frame still matches while at most `fraction` of its pixels differ.
struct Tolerance {
    int channel = 8;
    double fraction = 0.001;
};

// Compares a frame with the reviewed picture tests/data/<folder>/<name>.png. The frame is
// always left in <build>/<folder>-screenshots/, and on a mismatch a picture of the difference
// next to it. PINWHEEL_UPDATE_REFERENCES=1 writes the reference instead.
inline ::testing::AssertionResult matchesReference(SDL_Surface* frame, const std::string& folder,
                                                   const std::string& name,
                                                   Tolerance tolerance = {}) {
    namespace fs = std::filesystem;
    if (!frame) return ::testing::AssertionFailure() << name << ": no frame was drawn";
    const fs::path reference = fs::path(PINWHEEL_TEST_DATA_DIR) / folder / (name + ".png");
    const fs::path out = fs::path(PINWHEEL_BINARY_DIR) / (folder + "-screenshots");
    fs::create_directories(out);
    const std::string actual = (out / (name + ".png")).string();
    engine::savePng(frame, actual);

    const char* update = std::getenv("PINWHEEL_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        fs::create_directories(reference.parent_path());
        if (engine::savePng(frame, reference.string())) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cannot write " << reference;
    }
    engine::SurfacePtr expected(IMG_Load(reference.string().c_str()));
    if (!expected)
        return ::testing::AssertionFailure()
               << "no reference " << reference.string()
               << " (PINWHEEL_UPDATE_REFERENCES=1 writes it); this frame is in " << actual;
    engine::ImageComparison same =
        engine::compareImages(frame, expected.get(), tolerance.channel, tolerance.fraction);
    if (same) return ::testing::AssertionSuccess();
    engine::SurfacePtr diff = engine::differenceImage(frame, expected.get(), tolerance.channel);
    if (diff) engine::savePng(diff.get(), (out / (name + ".diff.png")).string());
    return ::testing::AssertionFailure() << name << ": " << same.message << "; frame in " << actual;
}

// What the child sees now, against the reviewed picture tests/data/screens/<name>.png. Drawn at
// half the design canvas: every part shows, and the pictures stay small to keep. Blending may
// differ a little; a part out of place may not.
inline ::testing::AssertionResult screenLooksLike(const std::string& name) {
    engine::SurfacePtr frame =
        engine::renderScreenshot(static_cast<int>(engine::kDesignSize.width) / 2,
                                 static_cast<int>(engine::kDesignSize.height) / 2);
    return matchesReference(frame.get(), "screens", name, {12, 0.002});
}

}  // namespace golden
