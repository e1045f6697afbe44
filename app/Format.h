#pragma once

#include <cstdio>
#include <string>

// A content file name or a short line from a printf pattern, for instance
// format("Language_title_%d.png", language). Longer results are cut at
// 127 characters; every name the game builds is far shorter.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}
