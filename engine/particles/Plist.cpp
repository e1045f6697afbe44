/*
 * Reads XML property lists into a tree of Values and refuses malformed input with a reason.
 * parse() runs its stages in a fixed order: Decoded brings the bytes to UTF-8, Strictness scans
 * them for what pugixml would let pass, pugixml builds its nodes, and Reader turns those into
 * Values. Each stage relies on the checks of the one before, and the first error ends the run.
 * parseText() and parseFile() wrap parse() for callers that want just a Value and have the error
 * logged.
 */
#include "engine/particles/Plist.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace engine::plist {

double Value::number(double fallback) const {
    if (type_ == Type::Real) return real_;
    // An integer serves as a number too, though beyond 2^53 the double may be rounded.
    if (type_ == Type::Integer) return static_cast<double>(integer_);
    return fallback;
}

std::int64_t Value::integer(std::int64_t fallback) const {
    // Reals are not converted: a <real> of 3 gives the fallback.
    return type_ == Type::Integer ? integer_ : fallback;
}

bool Value::boolean(bool fallback) const {
    // Booleans share integer_ with integers, so the type decides: an <integer> of 1 is no boolean
    // and gives the fallback.
    return type_ == Type::Boolean ? integer_ != 0 : fallback;
}

const Value* Value::find(const std::string& key) const {
    // Searches from the back, so the last of two equal keys wins. The pointer goes into items_ and
    // holds only until another item is added or the Value goes away.
    for (std::size_t i = keys_.size(); i-- > 0;) {
        if (keys_[i] == key) return &items_[i];
    }
    return nullptr;
}

Value Value::makeString(std::string text, Type type) {
    Value v;
    v.type_ = type;
    v.text_ = std::move(text);
    return v;
}

Value Value::makeReal(double r) {
    Value v;
    v.type_ = Type::Real;
    v.real_ = r;
    return v;
}

Value Value::makeInteger(std::int64_t i) {
    Value v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}

Value Value::makeBool(bool b) {
    Value v;
    v.type_ = Type::Boolean;
    v.integer_ = b ? 1 : 0;
    return v;
}

Value Value::makeArray() {
    Value v;
    v.type_ = Type::Array;
    return v;
}

Value Value::makeDict() {
    Value v;
    v.type_ = Type::Dict;
    return v;
}

// Leaves keys_ alone. Mixing this with insert() on one Value would break the pairing of keys_[i]
// with items_[i] that find() relies on.
void Value::append(Value item) {
    items_.push_back(std::move(item));
}

// Adds to both lists so that their indexes stay in step; a key already there is not replaced.
void Value::insert(std::string key, Value value) {
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// True for empty text as well, which is what lets <true/> through in Reader::read().
bool allSpace(const std::string& text) {
    for (char c : text)
        if (!isSpace(c)) return false;
    return true;
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The characters XML allows, by code point.
bool legalCode(unsigned long code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Expects a code point up to 0x10FFFF. U+00E9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29
// give C3 A9.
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
        // The lead byte tells the length; 0x80 to 0xBF is a continuation byte and gets 0. Leads
        // above 0xF4 could only reach past U+10FFFF. The size test keeps the loop below from
        // reading beyond the end.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || size - i < length) return i;
        // Masks off the length bits: for a two-byte lead 0x7F >> 2 is 0x1F, which leaves its five
        // payload bits.
        unsigned long code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return i;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0,
        // below 0x80, and so is refused as overlong.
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

// The text as UTF-8, whichever of the encodings a property list comes in:
// UTF-8 (the usual), UTF-16 with its byte-order mark (or without one, known by
// how "<?" looks in it), and ISO-8859-1 or US-ASCII when the XML declaration
// names them. Any other declared encoding is refused by name: reading its
// bytes as UTF-8 would change the values in silence.
class Decoded {
  public:
    // Copies nothing. text() points into the caller's bytes or, after a conversion, into
    // converted_, so both the bytes and this object must outlive its use.
    Decoded(const char* data, std::size_t size) : data_(data), size_(size) {}

    // Empty when the text is fine; text() and size() then give it as UTF-8.
    std::string decode() {
        const auto* b = reinterpret_cast<const unsigned char*>(data_);
        auto starts = [&](const char* prefix, std::size_t n) {
            return size_ >= n && std::memcmp(data_, prefix, n) == 0;
        };
        // Tested before UTF-16 because the little-endian UTF-32 mark FF FE 00 00 begins with the
        // UTF-16 mark FF FE.
        if (starts("\x00\x00\xFE\xFF", 4) || starts("\xFF\xFE\x00\x00", 4))
            return "UTF-32 text, which is not read: save it as UTF-8";
        if (starts("\xFE\xFF", 2) || starts("\xFF\xFE", 2)) return fromUtf16(2, b[0] == 0xFE, true);
        if (starts("\x00<\x00?", 4) || starts("<\x00?\x00", 4))
            return fromUtf16(0, b[0] == 0x00, false);
        const bool bom = starts("\xEF\xBB\xBF", 3);
        const std::string declared = upper(declaredEncoding());
        if (declared.empty() || declared == "UTF-8") {
            // The text is used in place, with its byte-order mark if it has one; Strictness steps
            // over the mark itself.
            std::size_t bad = invalidUtf8At(b, size_);
            if (bad != size_) return malformed("invalid UTF-8 at byte " + at(bad));
            return {};
        }
        if (bom)
            return "the XML declaration names the encoding \"" + declaredEncoding() +
                   "\" but the text starts with UTF-8's byte-order mark";
        if (declared == "ISO-8859-1" || declared == "ISO_8859-1" || declared == "LATIN1") {
            // An ISO-8859-1 byte value is its code point, so each byte is encoded directly. The
            // result can be up to twice as long as the input.
            converted_.reserve(size_);
            for (std::size_t i = 0; i < size_; ++i) appendUtf8(converted_, b[i]);
            useConverted();
            return {};
        }
        // US-ASCII is already valid UTF-8, so the bytes stay as they are once none is above 0x7F.
        if (declared == "US-ASCII" || declared == "ASCII") {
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

    const char* text() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    static std::string at(std::size_t offset) { return std::to_string(offset); }
    static std::string malformed(const std::string& why) {
        return "not well-formed XML (" + why + ")";
    }

    // Call only when converted_ is complete: growing it later could move its buffer away from
    // data_.
    void useConverted() {
        data_ = converted_.data();
        size_ = converted_.size();
    }

    // The value of the XML declaration's encoding, as written; empty when
    // there is none. The declaration stands first, after a byte-order mark.
    std::string declaredEncoding() const {
        const char* p = data_;
        const char* end = data_ + size_;
        if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
        // The whitespace after "<?xml" matters: it keeps "<?xml-stylesheet" from being taken for
        // the declaration.
        if (end - p < 6 || std::memcmp(p, "<?xml", 5) != 0 || !isSpace(p[5])) return {};
        p += 5;
        // Each round takes one name="value" pair, such as version, until encoding turns up.
        // Anything that does not fit the pattern counts as no declared encoding.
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
    std::string fromUtf16(std::size_t skip, bool bigEndian, bool bom) {
        const auto* b = reinterpret_cast<const unsigned char*>(data_);
        // An even length guarantees that unit() always finds its second byte.
        if ((size_ - skip) % 2 != 0) return malformed("invalid UTF-16 (an odd number of bytes)");
        auto unit = [&](std::size_t i) -> unsigned long {
            return bigEndian ? (b[i] << 8) | b[i + 1] : (b[i + 1] << 8) | b[i];
        };
        converted_.reserve(size_);
        for (std::size_t i = skip; i < size_; i += 2) {
            unsigned long code = unit(i);
            // A low surrogate met here has no high one before it, as the pair branch below steps
            // over both halves.
            if (code >= 0xDC00 && code <= 0xDFFF)
                return malformed("invalid UTF-16 at byte " + at(i));
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (size_ - i < 4) return malformed("invalid UTF-16 at byte " + at(i));
                unsigned long low = unit(i + 2);
                if (low < 0xDC00 || low > 0xDFFF)
                    return malformed("invalid UTF-16 at byte " + at(i));
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            appendUtf8(converted_, code);
        }
        useConverted();
        // Can be read only now: declaredEncoding() compares single bytes and would not recognise
        // the declaration in 16-bit units.
        const std::string declared = upper(declaredEncoding());
        if (!declared.empty() && declared != "UTF-16" && declared != "UTF-16LE" &&
            declared != "UTF-16BE")
            return "the XML declaration names the encoding \"" + declaredEncoding() +
                   "\" but the text is UTF-16" + (bom ? "" : " (no byte-order mark)");
        return {};
    }

    const char* data_;
    std::size_t size_;
    std::string converted_;
};

bool isElement(const pugi::xml_node& n) {
    return n.type() == pugi::node_element;
}

bool isText(const pugi::xml_node& n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// pugixml is lenient where a property list must not be: it drops text after
// the root, leaves a bare '&' or an unknown entity as it stands, and turns
// "&#0;" into a terminator that cuts a string short. This pass over the raw
// bytes refuses all of that before pugixml sees them (empty: fine).
class Strictness {
  public:
    Strictness(const char* data, std::size_t size) : p_(data), end_(data + size) {}

    std::string check() {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        // `depth` counts the elements open at this point and `roots` the root elements begun so
        // far; markup() updates both.
        int depth = 0;
        int roots = 0;
        while (p_ < end_) {
            char c = *p_;
            if (c == '<') {
                std::string why = markup(depth, roots);
                if (!why.empty()) return why;
            } else {
                if (!legalChar(c)) return "a control character at byte " + offset();
                if (depth == 0 && !isSpace(c)) return "text outside the root element";
                if (c == '&') {
                    std::string why = reference();
                    if (!why.empty()) return why;
                    // reference() has already moved p_ past the ';'.
                    continue;
                }
                ++p_;
            }
        }
        return {};
    }

  private:
    static bool legalChar(char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 0x20 || c == '\t' || c == '\n' || c == '\r';
    }
    std::string offset() const { return std::to_string(p_ - begin_); }
    bool startsWith(const char* s) const {
        std::size_t n = std::strlen(s);
        return static_cast<std::size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
    }
    // Skips to just past `close`; false when it never comes.
    bool skipPast(const char* close) {
        std::size_t n = std::strlen(close);
        for (const char* q = p_; static_cast<std::size_t>(end_ - q) >= n; ++q) {
            if (std::memcmp(q, close, n) == 0) {
                // A control character before the end also gives false, so the caller reports such
                // a section as unclosed.
                for (const char* r = p_; r < q; ++r)
                    if (!legalChar(*r)) return false;
                p_ = q + n;
                return true;
            }
        }
        return false;
    }

    // At '&': one of the five predefined entities or a character reference to
    // a character XML allows. A reference is as long as its digits go: leading
    // zeros are allowed ("&#000000000065;" is "A").
    std::string reference() {
        // Kept for the messages, since p_ moves past the reference before the name is judged.
        const char* at = p_;
        const char* q = p_ + 1;
        if (q < end_ && *q == '#') ++q;
        while (q < end_ && nameChar(*q)) ++q;
        // The last test catches "&;". "&#;" gets through here and is refused below as an unknown
        // entity.
        if (q >= end_ || *q != ';' || q == p_ + 1) return "a bare '&' at byte " + offset();
        std::string name(p_ + 1, q);
        p_ = q + 1;
        if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
            return {};
        if (name.size() >= 2 && name[0] == '#') {
            // Only a small x marks hexadecimal; in "&#X41;" the X is taken as a decimal digit and
            // refused.
            bool hex = name[1] == 'x';
            std::string digits = name.substr(hex ? 2 : 1);
            bool valid = !digits.empty();
            unsigned long code = 0;
            for (char d : digits) {
                auto u = static_cast<unsigned char>(d);
                valid = valid && (hex ? std::isxdigit(u) != 0 : std::isdigit(u) != 0);
                if (!valid) break;
                // "&#x41;" goes 4, then 4 * 16 + 1 = 65. Holding the value at 0x110000 keeps any
                // number of digits from overflowing, and legalCode() refuses that value.
                unsigned long digit = std::isdigit(u) ? u - '0' : (std::tolower(u) - 'a' + 10);
                // Past the last code point the value no longer matters.
                code = std::min<unsigned long>(code * (hex ? 16 : 10) + digit, 0x110000);
            }
            if (valid && legalCode(code)) return {};
            return "\"&" + name + ";\" is no character XML allows (byte " +
                   std::to_string(at - begin_) + ")";
        }
        return "unknown entity \"&" + name + ";\" at byte " + std::to_string(at - begin_);
    }
    // Bytes from 0x80 up count as name characters, so that names in UTF-8 are read whole and can
    // be quoted in the message.
    static bool nameChar(char c) {
        auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) != 0 || c == '_' || c == '-' || c == '.' || c == ':' || u >= 0x80;
    }

    // At '<': a comment, CDATA, processing instruction, declaration or tag.
    std::string markup(int& depth, int& roots) {
        // Comments and CDATA also begin with "<!", so they must be recognised before the
        // declaration test.
        if (startsWith("<!--")) {
            p_ += 4;
            return skipPast("-->") ? std::string() : "an unclosed comment";
        }
        if (startsWith("<![CDATA[")) {
            if (depth == 0) return "CDATA outside the root element";
            p_ += 9;
            return skipPast("]]>") ? std::string() : "an unclosed CDATA section";
        }
        if (startsWith("<?")) {
            p_ += 2;
            return skipPast("?>") ? std::string() : "an unclosed processing instruction";
        }
        if (startsWith("<!")) {
            // The DOCTYPE line of a property list; an internal subset could
            // define entities that would change values unseen. Its public and
            // system literals are quoted and may hold '>' and '['.
            if (depth != 0 || roots != 0) return "a declaration inside the document";
            // The quote character now open, or 0 outside a literal; a '>' or '[' inside one is
            // passed over.
            char quote = 0;
            for (const char* q = p_; q < end_; ++q) {
                if (!legalChar(*q)) return "a control character at byte " + offset();
                if (quote) {
                    if (*q == quote) quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '[') {
                    return "a DOCTYPE with an internal subset";
                } else if (*q == '>') {
                    p_ = q + 1;
                    return {};
                }
            }
            return "an unclosed declaration";
        }
        bool closing = p_ + 1 < end_ && p_[1] == '/';
        // The && chain raises `roots` only for an opening tag at depth 0. The first root compares
        // 0 > 0 and passes, the second 1 > 0 and is refused.
        if (!closing && depth == 0 && roots++ > 0) return "more than one root element";
        // To the end of the tag; quoted attribute values may hold '>'.
        const char* q = p_ + 1;
        char quote = 0;
        for (; q < end_; ++q) {
            if (!legalChar(*q)) return "a control character at byte " + offset();
            if (quote) {
                if (*q == quote)
                    quote = 0;
                else if (*q == '&') {
                    // reference() works at p_, so p_ is lent to it and put back. It stops just
                    // past the ';', hence q = p_ - 1: the loop's ++q then goes on with the next
                    // character.
                    const char* keep = p_;
                    p_ = q;
                    std::string why = reference();
                    q = p_ - 1;
                    p_ = keep;
                    if (!why.empty()) return why;
                }
            } else if (*q == '"' || *q == '\'') {
                quote = *q;
            } else if (*q == '>') {
                break;
            }
        }
        if (q >= end_) return "an unclosed tag";
        // In <a/> the '/' stands right before the '>', and such a tag leaves the depth alone. A
        // '/' ending a quoted value does not count, as the quote follows it.
        bool empty = q[-1] == '/' && !closing;
        p_ = q + 1;
        // Only the depth is followed here; whether the names of opening and closing tags match is
        // left to pugixml.
        if (closing)
            --depth;
        else if (!empty)
            ++depth;
        return {};
    }

    const char* p_;
    const char* end_;
    // Set from p_ before check() moves it, which needs p_ to be declared first. Offsets in
    // messages therefore count a byte-order mark too.
    const char* begin_ = p_;
};

// Turns pugixml nodes into Values by recursion: read() picks the kind by tag name, and readDict()
// and readArray() call it again for what they hold. A failure notes its reason once and returns
// false through every level; `out` may then be half filled and must not be used.
class Reader {
  public:
    // `depth` counts the dicts and arrays this value is in or is.
    bool read(const pugi::xml_node& node, int depth, Value& out) {
        const std::string tag = node.name();
        if (tag == "dict" || tag == "array") {
            // parse() starts at 1, so kMaxDepth levels are allowed and one more is refused. This
            // bounds the recursion.
            if (depth > kMaxDepth)
                return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return tag == "dict" ? readDict(node, depth, out) : readArray(node, depth, out);
        }
        if (tag == "key") return fail("<key> outside a <dict>");
        std::string text;
        if (!textOf(node, text)) return false;
        if (tag == "string") {
            // A string keeps its outer whitespace, unlike the scalars below. Data and dates also
            // become string Values, so base64 is left for the user of the value to decode.
            out = Value::makeString(std::move(text));
            return true;
        }
        if (tag == "data" || tag == "date") {
            out = Value::makeString(trimmed(text));
            return true;
        }
        if (tag == "real") return readReal(trimmed(text), out);
        if (tag == "integer") return readInteger(trimmed(text), out);
        if (tag == "true" || tag == "false") {
            if (!allSpace(text)) return fail("<" + tag + "> holds text");
            out = Value::makeBool(tag == "true");
            return true;
        }
        return fail("unexpected <" + tag + ">");
    }

    const std::string& error() const { return error_; }

  private:
    bool fail(std::string why) {
        // Keeps the first reason only. Returning false lets callers write `return fail(...)`.
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    // All the text of a scalar element: the pieces between comments,
    // processing instructions and CDATA sections belong together.
    bool textOf(const pugi::xml_node& node, std::string& text) {
        // "ab<!-- x -->cd" is read as "abcd".
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (isText(c)) {
                text += c.value();
            } else if (isElement(c)) {
                return fail("<" + std::string(node.name()) + "> holds <" + c.name() + ">");
            }
        }
        return true;
    }

    // Between the elements of a dict or an array only whitespace may stand.
    bool strayText(const pugi::xml_node& n, const char* container) {
        if (!isText(n) || allSpace(n.value())) return false;
        fail(std::string("text in a <") + container + ">");
        return true;
    }

    bool readDict(const pugi::xml_node& node, int depth, Value& out) {
        out = Value::makeDict();
        for (pugi::xml_node k = node.first_child(); k; k = k.next_sibling()) {
            if (strayText(k, "dict")) return false;
            if (!isElement(k)) continue;
            if (std::strcmp(k.name(), "key") != 0)
                return fail("<dict> holds <" + std::string(k.name()) + "> where a <key> belongs");
            std::string key;
            if (!textOf(k, key)) return false;
            // The value is the next element after the key. Comments and whitespace between them
            // are skipped, other text is refused.
            pugi::xml_node v = k.next_sibling();
            for (; v && !isElement(v); v = v.next_sibling())
                if (strayText(v, "dict")) return false;
            if (!v) return fail("key \"" + key + "\" has no value");
            Value value;
            if (!read(v, depth + 1, value)) return false;
            out.insert(std::move(key), std::move(value));
            // Moves on to the value so that the loop's next step goes past it; otherwise the value
            // would be taken for the next key.
            k = v;
        }
        return true;
    }

    bool readArray(const pugi::xml_node& node, int depth, Value& out) {
        out = Value::makeArray();
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (strayText(c, "array")) return false;
            if (!isElement(c)) continue;
            Value item;
            if (!read(c, depth + 1, item)) return false;
            out.append(std::move(item));
        }
        return true;
    }

    // Digits, a point, an exponent: strtod alone would also take hexadecimal
    // ("0x10" is 16), "inf" and "nan".
    static bool decimal(const std::string& text) {
        std::size_t i = 0, n = text.size();
        auto digits = [&] {
            std::size_t from = i;
            while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
            return i - from;
        };
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        // Counts digits on both sides of the point: "5." and ".5" pass, a lone "." has none and
        // fails.
        std::size_t mantissa = digits();
        if (i < n && text[i] == '.') {
            ++i;
            mantissa += digits();
        }
        if (mantissa == 0) return false;
        if (i < n && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
            // An exponent needs digits of its own: "1e" and "1e+" are refused.
            if (digits() == 0) return false;
        }
        return i == n;
    }

    bool readReal(const std::string& text, Value& out) {
        char* end = nullptr;
        errno = 0;
        // strtod() runs only on text that decimal() accepts; otherwise `end` stays null and the
        // test below fails. "1e999" passes decimal() but becomes infinite and is refused there.
        double v = decimal(text) ? std::strtod(text.c_str(), &end) : 0.0;
        if (!end || *end != '\0' || !std::isfinite(v))
            return fail("<real> \"" + text + "\" is not a finite number in decimal notation");
        out = Value::makeReal(v);
        return true;
    }

    bool readInteger(const std::string& text, Value& out) {
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(text.c_str(), &end, 10);
        // Empty text needs its own test, because strtoll() then leaves `end` on the terminator as
        // if all had been read. "12a" stops at the 'a', and ERANGE marks a number too large for
        // long long.
        if (text.empty() || *end != '\0' || errno == ERANGE)
            return fail("<integer> \"" + text + "\" is not an integer");
        out = Value::makeInteger(v);
        return true;
    }

    std::string error_;
};

}  // namespace

Document parse(const char* raw, std::size_t rawSize) {
    Document doc;
    Decoded decoded(raw, rawSize);
    doc.error = decoded.decode();
    if (!doc.ok()) return doc;
    const char* data = decoded.text();
    const std::size_t size = decoded.size();
    // Runs on the converted text, so for UTF-16 or ISO-8859-1 input the byte offsets in its
    // messages count in the UTF-8 form.
    std::string strict = Strictness(data, size).check();
    if (!strict.empty()) {
        doc.error = "not well-formed XML (" + strict + ")";
        return doc;
    }
    // The nodes used below belong to this object. Reader copies names and text into strings, so
    // the finished Values do not need it afterwards.
    pugi::xml_document xml;
    // pugixml expands only the predefined and numeric entities: no entity
    // bombs. Whitespace-only text is kept: a key or a string of spaces is one.
    pugi::xml_parse_result parsed = xml.load_buffer(
        data, size, pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        doc.error = std::string("not well-formed XML (") + parsed.description() + " at byte " +
                    std::to_string(parsed.offset) + ")";
        return doc;
    }
    pugi::xml_node plist = xml.document_element();
    if (std::strcmp(plist.name(), "plist") != 0) {
        doc.error = "the root element is not <plist>";
        return doc;
    }
    pugi::xml_node top;
    for (pugi::xml_node c = plist.first_child(); c; c = c.next_sibling()) {
        if (isText(c) && !allSpace(c.value())) {
            doc.error = "text in <plist>";
            return doc;
        }
        if (!isElement(c)) continue;
        // `top` is a null node, and so false, until the first element has been seen.
        if (top) {
            doc.error = "<plist> holds more than one value";
            return doc;
        }
        top = c;
    }
    if (!top) {
        doc.error = "<plist> is empty";
        return doc;
    }
    Reader reader;
    Value root;
    if (!reader.read(top, 1, root)) {
        doc.error = reader.error();
        return doc;
    }
    // Set only here, so a Document with an error carries the root it was created with and never a
    // half-read tree.
    doc.root = std::move(root);
    return doc;
}

Value parseText(const std::string& text, const std::string& name) {
    Document doc = parse(text.data(), text.size());
    if (!doc.ok()) log("plist \"%s\": %s", name.c_str(), doc.error.c_str());
    // The move has to be written out: a member of a local object is not moved by itself on return.
    return std::move(doc.root);
}

Value parseFile(const std::string& path) {
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    if (!in) {
        log("plist \"%s\": cannot open the file", path.c_str());
        return Value();
    }
    std::string text;
    // Property lists of the game are small; a huge file is a broken one.
    constexpr std::size_t kMaxBytes = 16u << 20;
    char buffer[65536];
    std::size_t got = 0;
    // With an item size of 1 the result is a number of bytes, and 0 ends the loop.
    while ((got = SDL_RWread(in, buffer, 1, sizeof buffer)) > 0) {
        text.append(buffer, got);
        // Checked after each block, so a huge file is given up at most one buffer past the limit
        // instead of being read whole.
        if (text.size() > kMaxBytes) {
            SDL_RWclose(in);
            log("plist \"%s\": larger than 16 MB", path.c_str());
            return Value();
        }
    }
    SDL_RWclose(in);
    return parseText(text, path);
}

}  // namespace engine::plist
