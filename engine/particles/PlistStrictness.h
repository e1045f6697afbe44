#pragma once

#include <cstddef>
#include <string>

namespace engine::plist {

// pugixml is lenient where a property list must not be: it drops text after
// the root, leaves a bare '&' or an unknown entity as it stands, and turns
// "&#0;" into a terminator that cuts a string short. This pass over the raw
// bytes refuses all of that before pugixml sees them (empty: fine).
class Strictness {
  public:
    Strictness(const char* data, std::size_t size) : p_(data), end_(data + size) {}

    // Why the text is not strict XML; empty when it is.
    std::string check();

  private:
    std::string offset() const;
    bool startsWith(const char* s) const;
    bool skipPast(const char* close);
    std::string reference();
    std::string markup(int& depth, int& roots);

    const char* p_;
    const char* end_;
    const char* begin_ = p_;
};

}  // namespace engine::plist
