#include "engine/particles/Plist.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/core/Log.h"

namespace engine::plist {

double Value::number(double fallback) const {
    if (type_ == Type::Real) return real_;
    if (type_ == Type::Integer) return static_cast<double>(integer_);
    return fallback;
}

std::int64_t Value::integer(std::int64_t fallback) const {
    return type_ == Type::Integer ? integer_ : fallback;
}

bool Value::boolean(bool fallback) const {
    return type_ == Type::Boolean ? integer_ != 0 : fallback;
}

const Value* Value::find(const std::string& key) const {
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

void Value::append(Value item) {
    items_.push_back(std::move(item));
}

void Value::insert(std::string key, Value value) {
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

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
    static bool legalCode(unsigned long code) {
        return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
               (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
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
                for (const char* r = p_; r < q; ++r)
                    if (!legalChar(*r)) return false;
                p_ = q + n;
                return true;
            }
        }
        return false;
    }

    // At '&': one of the five predefined entities or a character reference to
    // a character XML allows.
    std::string reference() {
        const char* at = p_;
        const char* semi = static_cast<const char*>(std::memchr(p_, ';', end_ - p_));
        if (!semi || semi - p_ > 12) return "a bare '&' at byte " + offset();
        std::string name(p_ + 1, semi);
        p_ = semi + 1;
        if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
            return {};
        if (name.size() >= 2 && name[0] == '#') {
            bool hex = name[1] == 'x';
            std::string digits = name.substr(hex ? 2 : 1);
            bool valid = !digits.empty();
            for (char d : digits)
                valid = valid && (hex ? std::isxdigit(static_cast<unsigned char>(d)) != 0
                                      : std::isdigit(static_cast<unsigned char>(d)) != 0);
            if (valid && legalCode(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10))) return {};
            return "\"&" + name + ";\" is no character XML allows (byte " +
                   std::to_string(at - begin_) + ")";
        }
        return "unknown entity \"&" + name + ";\" at byte " + std::to_string(at - begin_);
    }

    // At '<': a comment, CDATA, processing instruction, declaration or tag.
    std::string markup(int& depth, int& roots) {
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
            // define entities that would change values unseen.
            if (depth != 0 || roots != 0) return "a declaration inside the document";
            for (const char* q = p_; q < end_; ++q) {
                if (*q == '[') return "a DOCTYPE with an internal subset";
                if (*q == '>') {
                    p_ = q + 1;
                    return {};
                }
            }
            return "an unclosed declaration";
        }
        bool closing = p_ + 1 < end_ && p_[1] == '/';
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
        bool empty = q[-1] == '/' && !closing;
        p_ = q + 1;
        if (closing)
            --depth;
        else if (!empty)
            ++depth;
        return {};
    }

    const char* p_;
    const char* end_;
    const char* begin_ = p_;
};

class Reader {
  public:
    // `depth` counts the dicts and arrays this value is in or is.
    bool read(const pugi::xml_node& node, int depth, Value& out) {
        const std::string tag = node.name();
        if (tag == "dict" || tag == "array") {
            if (depth > kMaxDepth)
                return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return tag == "dict" ? readDict(node, depth, out) : readArray(node, depth, out);
        }
        if (tag == "key") return fail("<key> outside a <dict>");
        std::string text;
        if (!textOf(node, text)) return false;
        if (tag == "string") {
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
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    // All the text of a scalar element: the pieces between comments,
    // processing instructions and CDATA sections belong together.
    bool textOf(const pugi::xml_node& node, std::string& text) {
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
            pugi::xml_node v = k.next_sibling();
            for (; v && !isElement(v); v = v.next_sibling())
                if (strayText(v, "dict")) return false;
            if (!v) return fail("key \"" + key + "\" has no value");
            Value value;
            if (!read(v, depth + 1, value)) return false;
            out.insert(std::move(key), std::move(value));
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

    bool readReal(const std::string& text, Value& out) {
        char* end = nullptr;
        errno = 0;
        double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(v))
            return fail("<real> \"" + text + "\" is not a finite number");
        out = Value::makeReal(v);
        return true;
    }

    bool readInteger(const std::string& text, Value& out) {
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || errno == ERANGE)
            return fail("<integer> \"" + text + "\" is not an integer");
        out = Value::makeInteger(v);
        return true;
    }

    std::string error_;
};

}  // namespace

Document parse(const char* data, std::size_t size) {
    Document doc;
    std::string strict = Strictness(data, size).check();
    if (!strict.empty()) {
        doc.error = "not well-formed XML (" + strict + ")";
        return doc;
    }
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
    doc.root = std::move(root);
    return doc;
}

Value parseText(const std::string& text, const std::string& name) {
    Document doc = parse(text.data(), text.size());
    if (!doc.ok()) log("plist \"%s\": %s", name.c_str(), doc.error.c_str());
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
