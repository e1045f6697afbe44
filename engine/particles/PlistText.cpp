/*
 * Brings the raw bytes of a property list to UTF-8 that the later stages can take as valid.
 * Decoded::decode() judges by the first bytes, then by the encoding named in the XML declaration,
 * and either checks the text where it stands or rewrites it into converted_. After a conversion
 * data_ and size_ describe the new text, which declaredEncoding() then reads too. An empty result
 * means success; otherwise it is the reason. The small character tests above it are shared with
 * the other stages.
 */
#include "engine/particles/PlistText.h"

#include <cctype>
#include <cstring>

namespace engine::plist::text {

// XML's four whitespace characters only; std::isspace would add the vertical tab and form feed,
// and depends on the locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// True for empty text as well, which is what lets <true/> through in the reader.
bool allSpace(const std::string& text) {
    for (char c : text)
        if (!isSpace(c)) return false;
    return true;
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    // For text that is all whitespace `begin` has met `end`, and the result is empty.
    return text.substr(begin, end - begin);
}

// The characters XML allows, by code point.
bool legalCode(unsigned long code) {
    // The gaps leave out the surrogates D800 to DFFF as well as FFFE and FFFF; 0 and the other
    // control characters fail too.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

namespace {

// The code is not checked here; callers must pass no surrogate and nothing above 0x10FFFF.
// Example: 0xE9 takes the two-byte form, 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Where the first byte that is not UTF-8 stands (an overlong form, a
// surrogate, past U+10FFFF, a sequence cut short or a stray continuation
// byte), or `size` when all of it is.
std::size_t invalidUtf8At(const unsigned char* s, std::size_t size) {
    for (std::size_t i = 0; i < size;) {
        unsigned char lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes from 0x80 to 0xBF get length 0: they are continuation bytes with nothing
        // before them.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // The length test also keeps the reads of s[i + k] below inside the buffer.
        if (length == 0 || lead > 0xF4 || size - i < length) return i;
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        unsigned long code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return i;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // The smallest code that needs each length, indexed by length. C0 AF decodes to 0x2F,
        // below 0x80, and is refused as overlong.
        static const unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return size;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string at(std::size_t offset) {
    return std::to_string(offset);
}

std::string malformed(const std::string& why) {
    return "not well-formed XML (" + why + ")";
}

}  // namespace

std::string Decoded::decode() {
    const auto* b = reinterpret_cast<const unsigned char*>(data_);
    // The length is passed in because several prefixes contain zero bytes, where strlen would
    // stop.
    auto starts = [&](const char* prefix, std::size_t n) {
        return size_ >= n && std::memcmp(data_, prefix, n) == 0;
    };
    // Must come before UTF-16: the little-endian UTF-32 mark FF FE 00 00 begins with the UTF-16
    // mark FF FE.
    if (starts("\x00\x00\xFE\xFF", 4) || starts("\xFF\xFE\x00\x00", 4))
        return "UTF-32 text, which is not read: save it as UTF-8";
    if (starts("\xFE\xFF", 2) || starts("\xFF\xFE", 2)) return fromUtf16(2, b[0] == 0xFE, true);
    // Without a mark, UTF-16 is recognised by a leading "<?" in 16-bit units; a zero as the first
    // byte means the high byte comes first.
    if (starts("\x00<\x00?", 4) || starts("<\x00?\x00", 4))
        return fromUtf16(0, b[0] == 0x00, false);
    const bool bom = starts("\xEF\xBB\xBF", 3);
    const std::string declared = upper(declaredEncoding());
    if (declared.empty() || declared == "UTF-8") {
        std::size_t bad = invalidUtf8At(b, size_);
        if (bad != size_) return malformed("invalid UTF-8 at byte " + at(bad));
        // A leading byte-order mark stays in the text; the strictness pass steps over it.
        return {};
    }
    if (bom)
        return "the XML declaration names the encoding \"" + declaredEncoding() +
               "\" but the text starts with UTF-8's byte-order mark";
    if (declared == "ISO-8859-1" || declared == "ISO_8859-1" || declared == "LATIN1") {
        converted_.reserve(size_);
        // In Latin-1 the byte value is the code point, so no table is needed; bytes from 0x80 up
        // become two bytes each.
        for (std::size_t i = 0; i < size_; ++i) appendUtf8(converted_, b[i]);
        useConverted();
        return {};
    }
    if (declared == "US-ASCII" || declared == "ASCII") {
        // ASCII is already valid UTF-8, so checking is enough and nothing is converted.
        for (std::size_t i = 0; i < size_; ++i)
            if (b[i] >= 0x80) return malformed("a byte outside US-ASCII at byte " + at(i));
        return {};
    }
    if (declared.rfind("UTF-16", 0) == 0)
        return "the XML declaration names the encoding \"" + declaredEncoding() +
               "\" but the text is not UTF-16";
    return "the encoding \"" + declaredEncoding() +
           "\" is not read (UTF-8, UTF-16, ISO-8859-1 and US-ASCII are)";
}

// Call this only when converted_ is complete: appending later could move its buffer and leave
// data_ dangling.
void Decoded::useConverted() {
    data_ = converted_.data();
    size_ = converted_.size();
}

// The value of the XML declaration's encoding, as written; empty when
// there is none. The declaration stands first, after a byte-order mark.
std::string Decoded::declaredEncoding() const {
    const char* p = data_;
    const char* end = data_ + size_;
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    // Six bytes are required because p[5] is read. The space after "<?xml" tells the declaration
    // from an instruction such as "<?xml-stylesheet".
    if (end - p < 6 || std::memcmp(p, "<?xml", 5) != 0 || !isSpace(p[5])) return {};
    p += 5;
    // Each round reads one name="value" pair and ends past its closing quote, so version="1.0" is
    // passed over on the way to the encoding.
    while (p < end) {
        while (p < end && isSpace(*p)) ++p;
        const char* name = p;
        while (p < end && std::isalpha(static_cast<unsigned char>(*p))) ++p;
        if (p == name) return {};  // "?>", or something no declaration holds
        std::string attribute(name, p);
        while (p < end && isSpace(*p)) ++p;
        if (p == end || *p++ != '=') return {};
        while (p < end && isSpace(*p)) ++p;
        if (p == end || (*p != '"' && *p != '\'')) return {};
        const char quote = *p++;
        const char* value = p;
        while (p < end && *p != quote) ++p;
        if (p == end) return {};
        if (attribute == "encoding") return std::string(value, p);
        ++p;
    }
    return {};
}

// `skip` bytes of byte-order mark, then 16-bit units.
std::string Decoded::fromUtf16(std::size_t skip, bool bigEndian, bool bom) {
    const auto* b = reinterpret_cast<const unsigned char*>(data_);
    // The even length ensures that unit() has both of its bytes at every step of the loop.
    if ((size_ - skip) % 2 != 0) return malformed("invalid UTF-16 (an odd number of bytes)");
    auto unit = [&](std::size_t i) -> unsigned long {
        return bigEndian ? (b[i] << 8) | b[i + 1] : (b[i + 1] << 8) | b[i];
    };
    converted_.reserve(size_);
    for (std::size_t i = skip; i < size_; i += 2) {
        unsigned long code = unit(i);
        // A low surrogate is consumed together with its high one below, so meeting one here means
        // it stands alone.
        if (code >= 0xDC00 && code <= 0xDFFF) return malformed("invalid UTF-16 at byte " + at(i));
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (size_ - i < 4) return malformed("invalid UTF-16 at byte " + at(i));
            unsigned long low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return malformed("invalid UTF-16 at byte " + at(i));
            // Each half gives ten bits: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(converted_, code);
    }
    // This has to precede declaredEncoding(), which reads one byte per character and would find no
    // declaration in the 16-bit text.
    useConverted();
    const std::string declared = upper(declaredEncoding());
    // The byte order is already settled by the first bytes, so either UTF-16 suffix is accepted
    // without comparing it.
    if (!declared.empty() && declared != "UTF-16" && declared != "UTF-16LE" &&
        declared != "UTF-16BE")
        return "the XML declaration names the encoding \"" + declaredEncoding() +
               "\" but the text is UTF-16" + (bom ? "" : " (no byte-order mark)");
    return {};
}

}  // namespace engine::plist::text
