// The characters of a property list: helpers over its text, and the decoder that turns
// whichever encoding the file comes in into UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace engine::plist::text {

bool isSpace(char c);
bool allSpace(const std::string& text);
std::string trimmed(const std::string& text);

// The characters XML allows, by code point.
bool legalCode(unsigned long code);

// The text as UTF-8, whichever of the encodings a property list comes in:
// UTF-8 (the usual), UTF-16 with its byte-order mark (or without one, known by
// how "<?" looks in it), and ISO-8859-1 or US-ASCII when the XML declaration
// names them. Any other declared encoding is refused by name: reading its
// bytes as UTF-8 would change the values in silence.
class Decoded {
  public:
    Decoded(const char* data, std::size_t size) : data_(data), size_(size) {}

    // Empty when the text is fine; text() and size() then give it as UTF-8.
    std::string decode();

    const char* text() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    void useConverted();
    std::string declaredEncoding() const;
    std::string fromUtf16(std::size_t skip, bool bigEndian, bool bom);

    const char* data_;
    std::size_t size_;
    std::string converted_;
};

}  // namespace engine::plist::text
