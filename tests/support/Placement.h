#pragma once

// Where a node stands, as the screen tests check it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

// The node is there and its position is `at`, to float precision.
inline void expectAt(const engine::Node* node, engine::Vec2 at) {
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->getPositionX(), at.x);
    EXPECT_FLOAT_EQ(node->getPositionY(), at.y);
}

// The node is there and its position is within `within` of `at` on each axis.
inline void expectNear(const engine::Node* node, engine::Vec2 at, float within) {
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->getPositionX(), at.x, within);
    EXPECT_NEAR(node->getPositionY(), at.y, within);
}

// A point within a hundredth of a point of `point`: where a move has ended.
MATCHER_P(Near, point, "") {
    return std::fabs(arg.x - point.x) < 0.01f && std::fabs(arg.y - point.y) < 0.01f;
}
