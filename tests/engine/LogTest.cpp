/*
 * Checks that printf-style arguments reach a live LogCapture as finished text, padded to width and
 * with default decimals.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

TEST(Log, FormatsLinesAndDeliversThemToCaptures) {
    engine::LogCapture capture;
    engine::log("X=%3.0f y=%3.0f", 12.4, 300.0);
    engine::log("continues call= %f", 1.0);
    EXPECT_TRUE(capture.contains("X= 12 y=300"));
    EXPECT_TRUE(capture.contains("continues call= 1.000000"));
}
