/*
 * Gives each store test its own folder, byte-exact file helpers and a counter for captured log
 * lines. Paths from file() are usable only after SetUp has filled dir_.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "support/FileText.h"

// A fresh folder under /tmp for each test, removed afterwards.
class TempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/pinwheel-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // A test may leave the folder read-only, which would stop remove_all.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    static std::string readAll(const std::string& path) { return fileText(path); }
    static void writeAll(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string dir_;
};

// How many of the captured lines contain `part`.
inline int linesContaining(const engine::LogCapture& capture, const std::string& part) {
    int n = 0;
    // Adds 0 or 1 per line, however often `part` occurs in it.
    for (const auto& line : capture.lines()) n += line.find(part) != std::string::npos;
    return n;
}
