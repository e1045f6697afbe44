// Reading XML property lists: the text decoded to UTF-8 (PlistText.h), checked as strict
// XML (PlistStrictness.h), parsed by pugixml and read into typed values (PlistValue.h).
#pragma once

#include <cstddef>
#include <string>

#include "engine/particles/PlistValue.h"

namespace engine::plist {

// Deeper nesting than this is refused: it is never needed and would only
// spend stack.
constexpr int kMaxDepth = 32;

struct Document {
    Value root;         // None when the text could not be read
    std::string error;  // why, when it could not
    bool ok() const { return error.empty(); }
};

// Reads a property list from text. Never throws; malformed input gives an
// error and an empty root.
Document parse(const char* data, std::size_t size);

// Both log one line naming the file (`name`, `path`) when it cannot be read.
Value parseText(const std::string& text, const std::string& name);
Value parseFile(const std::string& path);

}  // namespace engine::plist
