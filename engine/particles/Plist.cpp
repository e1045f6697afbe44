/*
 * Turns the bytes of an XML property list into a tree of typed values, or into one line saying why
 * that failed. parseFile() loads the bytes and hands them to parseText(), which logs whatever
 * parse() reports. parse() runs its stages in a fixed order: decoding to UTF-8, the strictness
 * pass, pugixml, then Reader, which walks the node tree recursively. Each stage relies on what the
 * one before has refused, so they can't be swapped. The first failure ends the work, and the root
 * is then left as it was constructed.
 */
#include "engine/particles/Plist.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/particles/PlistStrictness.h"
#include "engine/particles/PlistText.h"

namespace engine::plist {

using text::allSpace;
using text::trimmed;

namespace {

bool isElement(const pugi::xml_node& n) {
    return n.type() == pugi::node_element;
}

bool isText(const pugi::xml_node& n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// Typed values from pugixml's tree of a text already found strict: dicts, arrays and the
// scalar elements, each checked as a property list must be.
class Reader {
  public:
    // `depth` counts the dicts and arrays this value is in or is.
    bool read(const pugi::xml_node& node, int depth, Value& out) {
        const std::string tag = node.name();
        if (tag == "dict" || tag == "array") {
            // Only containers are measured. parse() starts at 1, so 32 containers inside one
            // another pass and the 33rd is refused, while a scalar in the innermost one, read at
            // depth 33, is still fine.
            if (depth > kMaxDepth)
                return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return tag == "dict" ? readDict(node, depth, out) : readArray(node, depth, out);
        }
        // readDict() takes its keys itself, so a <key> arrives here as the root, as an array item
        // or where a dict's value should stand, as with two keys in a row.
        if (tag == "key") return fail("<key> outside a <dict>");
        std::string text;
        if (!textOf(node, text)) return false;
        if (tag == "string") {
            out = Value::makeString(std::move(text));
            return true;
        }
        // Neither is interpreted: base64 and dates stay text, and line breaks inside the base64
        // remain, since only the ends are trimmed.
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
        // The first reason is kept. Every false result of this class passes through here, so
        // error_ is set whenever read() fails; Document::ok() depends on that.
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    // All the text of a scalar element: the pieces between comments,
    // processing instructions and CDATA sections belong together.
    bool textOf(const pugi::xml_node& node, std::string& text) {
        // "a<!-- x -->b" reaches this loop as two text nodes and gives "ab". Text is not trimmed
        // here, because spaces count in a <string> or a <key>.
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
        // The parser is told to keep whitespace-only text, so the indentation between elements
        // turns up as nodes and has to be let through.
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
            // The value is the next element after the key, with whitespace between them skipped.
            // Running out of siblings means the dict ended on a key.
            pugi::xml_node v = k.next_sibling();
            for (; v && !isElement(v); v = v.next_sibling())
                if (strayText(v, "dict")) return false;
            if (!v) return fail("key \"" + key + "\" has no value");
            Value value;
            if (!read(v, depth + 1, value)) return false;
            out.insert(std::move(key), std::move(value));
            // Continue from the value: the loop's own step then moves past it to the next key.
            // Without this the value would be looked at again as a key and refused.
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
        // Steps over a run of digits and returns how many there were, so the callers can tell an
        // absent part from a present one.
        auto digits = [&] {
            std::size_t from = i;
            while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
            return i - from;
        };
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t mantissa = digits();
        if (i < n && text[i] == '.') {
            ++i;
            mantissa += digits();
        }
        // Digits may stand on either side of the point: "5." and ".5" pass, "." and "-" do not.
        if (mantissa == 0) return false;
        if (i < n && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
            if (digits() == 0) return false;
        }
        // Anything left over refuses the text: "1.2.3" stops at the second point, with i at 3 of
        // 5.
        return i == n;
    }

    bool readReal(const std::string& text, Value& out) {
        char* end = nullptr;
        errno = 0;
        // When decimal() refuses the text, strtod is not called and `end` stays null, which the
        // next test takes as failure. A number too large, such as "1e999", comes back as infinity
        // and is refused by isfinite().
        double v = decimal(text) ? std::strtod(text.c_str(), &end) : 0.0;
        if (!end || *end != '\0' || !std::isfinite(v))
            return fail("<real> \"" + text + "\" is not a finite number in decimal notation");
        out = Value::makeReal(v);
        return true;
    }

    bool readInteger(const std::string& text, Value& out) {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it, so an old ERANGE would refuse a
        // good number.
        errno = 0;
        long long v = std::strtoll(text.c_str(), &end, 10);
        // Empty text needs its own test: strtoll would give 0 with `end` on the terminator, just
        // as for a proper "0". Base 10 stops "0x10" at the 'x', which is refused as a leftover.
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
    text::Decoded decoded(raw, rawSize);
    doc.error = decoded.decode();
    if (!doc.ok()) return doc;
    const char* data = decoded.text();
    const std::size_t size = decoded.size();
    // Byte offsets in messages from here on count the decoded UTF-8, not the file's own bytes; the
    // two differ for UTF-16 and Latin-1 input.
    std::string strict = Strictness(data, size).check();
    if (!strict.empty()) {
        doc.error = "not well-formed XML (" + strict + ")";
        return doc;
    }
    // The encoding is given as UTF-8 outright, because converted text still carries its old
    // declaration, such as ISO-8859-1, and must not be converted a second time.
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
        // A default-constructed node tests false, so `top` also records whether a value has been
        // seen.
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
    // The root is handed over only once the whole tree has been read, so a failure deep inside
    // never lets a half-filled dict out.
    doc.root = std::move(root);
    return doc;
}

Value parseText(const std::string& text, const std::string& name) {
    Document doc = parse(text.data(), text.size());
    if (!doc.ok()) log("plist \"%s\": %s", name.c_str(), doc.error.c_str());
    // A member of a local is not moved implicitly on return; without the move the whole tree would
    // be copied.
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
    // The limit is tested after each block, so memory stays within 16 MB plus one buffer, and a
    // file of exactly 16 MB is still read.
    while ((got = SDL_RWread(in, buffer, 1, sizeof buffer)) > 0) {
        text.append(buffer, got);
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
