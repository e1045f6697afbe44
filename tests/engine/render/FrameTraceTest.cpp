// The frame-time trace: one line a frame that reads back as written, and a
// summary whose percentiles, longest frame and peak bytes are the right ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/core/Sprite.h"
#include "engine/headless/Harness.h"
#include "engine/image/ImageSource.h"
#include "engine/render/FrameTrace.h"

namespace {

engine::FrameSample sample(long frame, double ms, size_t cpu = 0, size_t gpu = 0) {
    engine::FrameSample s;
    s.frame = frame;
    s.seconds = frame / 60.0;
    s.updateMs = ms / 2;
    s.drawMs = ms / 4;
    s.presentMs = ms / 4;
    s.cpuBytes = cpu;
    s.gpuBytes = gpu;
    return s;
}

TEST(FrameTraceTest, ALineReadsBackAsWrittenAndOtherLinesAreNoSamples) {
    engine::FrameSample s = sample(1234, 7.5, 1000, 2000);
    s.scene = 3;
    s.sceneBytes = 4096;
    s.sceneName = "Dress_up";
    s.overdraw = 1.375;
    s.uploadBytes = 3145728;
    s.shot = true;
    s.shotMs = 120.5;
    s.held = true;
    engine::FrameSample back;
    ASSERT_TRUE(engine::FrameTrace::parse(engine::FrameTrace::format(s), back));
    EXPECT_EQ(back.frame, 1234);
    EXPECT_NEAR(back.seconds, s.seconds, 1e-4);
    EXPECT_NEAR(back.totalMs(), 7.5 + 120.5, 1e-3);
    EXPECT_NEAR(back.overdraw, 1.375, 1e-9);
    EXPECT_EQ(back.uploadBytes, 3145728u);
    EXPECT_TRUE(back.shot);
    EXPECT_TRUE(back.held);
    EXPECT_EQ(back.cpuBytes, 1000u);
    EXPECT_EQ(back.gpuBytes, 2000u);
    EXPECT_EQ(back.scene, 3);
    EXPECT_EQ(back.sceneBytes, 4096u);
    EXPECT_EQ(back.sceneName, "Dress_up");
    for (const char* line : {"", "# frame seconds", "12 0.2 1.0", "twelve 0.2 1 1 1 1 1 1 1",
                             "12 0.2 1 1 1 1 1 1 1 Dress_up 1.5 7"})
        EXPECT_FALSE(engine::FrameTrace::parse(line, back)) << line;
    // A trace written before the overdraw, upload and screenshot columns.
    ASSERT_TRUE(engine::FrameTrace::parse("12 0.2 1 2 3 4 5 6 7 LevelScreen", back));
    EXPECT_EQ(back.sceneName, "LevelScreen");
    EXPECT_FALSE(back.shot);
    EXPECT_EQ(back.uploadBytes, 0u);
    // One written before the held column.
    ASSERT_TRUE(engine::FrameTrace::parse("12 0.2 1 2 3 4 5 6 7 LevelScreen 1.5 7 1 4.5", back));
    EXPECT_TRUE(back.shot);
    EXPECT_FALSE(back.held);
}

TEST(FrameTraceTest, ScreenshotAndHeldFramesAreCountedApartFromTheSummary) {
    // A screenshot frame of 300 ms must not be the run's longest frame nor move
    // its percentiles; it is counted on its own. Its upload still counts. So
    // are the start's frames held at the clear colour while pictures go up.
    std::vector<engine::FrameSample> frames;
    for (long i = 0; i < 100; ++i) frames.push_back(sample(i, i == 40 ? 9 : 2));
    frames[70].shot = true;
    frames[70].shotMs = 300;
    frames[70].uploadBytes = 4000;
    frames[20].uploadBytes = 1000;
    frames[10].overdraw = 1.4;
    for (long i : {0, 1}) {
        frames[i] = sample(i, 20);
        frames[i].held = true;
    }
    engine::FrameSummary s = engine::summarize(frames);
    EXPECT_EQ(s.frames, 97);
    EXPECT_EQ(s.shotFrames, 1);
    EXPECT_EQ(s.heldFrames, 2);
    EXPECT_NEAR(s.longestHeldFrameMs, 20, 1e-9);
    EXPECT_NEAR(s.longestShotFrameMs, 302, 1e-9);
    EXPECT_NEAR(s.longestMs, 9, 1e-9);
    EXPECT_EQ(s.longestFrame, 40);
    EXPECT_NEAR(s.longestDrawMs, 9.0 / 4, 1e-9);
    EXPECT_EQ(s.longestDrawFrame, 40);
    EXPECT_NEAR(s.p99Ms, 2, 1e-9);
    EXPECT_EQ(s.largestUploadBytes, 4000u);
    EXPECT_EQ(s.largestUploadFrame, 70);
    EXPECT_NEAR(s.peakOverdraw, 1.4, 1e-9);
}

TEST(FrameTraceTest, TheSummaryNamesTheLongestFrameAndThePeaks) {
    // 200 frames of 1 ms, one of 40 ms at frame 150, three of 10 ms: p50 1,
    // p99 10, and the peak bytes are the largest sum of one frame.
    std::vector<engine::FrameSample> frames;
    for (long i = 0; i < 200; ++i) {
        double ms = i == 150 ? 40 : (i % 60 == 7 ? 10 : 1);
        frames.push_back(sample(i, ms, i == 20 ? 500 : 100, i == 30 ? 700 : 200));
    }
    engine::FrameSummary s = engine::summarize(frames);
    EXPECT_EQ(s.frames, 200);
    EXPECT_NEAR(s.p50Ms, 1, 1e-9);
    EXPECT_NEAR(s.p99Ms, 10, 1e-9);
    EXPECT_NEAR(s.longestMs, 40, 1e-9);
    EXPECT_EQ(s.longestFrame, 150);
    EXPECT_NEAR(s.longestSeconds, 2.5, 1e-9);
    EXPECT_EQ(s.peakTextureBytes, 800u);  // frame 30: 100 + 700
    EXPECT_EQ(s.peakCpuBytes, 500u);
    EXPECT_EQ(s.peakGpuBytes, 700u);
    EXPECT_EQ(engine::summarize({}).frames, 0);
}

TEST(FrameTraceTest, SceneBytesCountEachTextureOnceHiddenNodesIncluded) {
    engine::Harness harness;
    auto images = std::make_unique<engine::StaticImageSource>();
    images->add("a.png", 10, 20);
    images->add("b.png", 30, 1);
    engine::setImages(std::move(images));
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* hidden = engine::Sprite::create("b.png");
    hidden->setScale(0);
    scene->addChild(engine::Sprite::create("a.png"));
    scene->addChild(engine::Sprite::create("a.png"));
    scene->addChild(hidden);
    EXPECT_EQ(engine::textureBytesUsedBy(scene), (10u * 20 + 30 * 1) * 4);
    EXPECT_EQ(engine::textureBytesUsedBy(nullptr), 0u);
    engine::resetServices();
}

}  // namespace
