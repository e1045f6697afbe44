#include "engine/particles/Plist.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

std::string trimmed(const char* text) {
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && isSpace(*begin)) ++begin;
    while (end > begin && isSpace(end[-1])) --end;
    return std::string(begin, end);
}

// Element children only: comments, processing instructions and whitespace
// between elements mean nothing in a property list.
bool isElement(const pugi::xml_node& n) {
    return n.type() == pugi::node_element;
}

class Reader {
  public:
    bool read(const pugi::xml_node& node, int depth, Value& out) {
        if (depth > kMaxDepth)
            return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        const std::string tag = node.name();
        if (tag == "dict") return readDict(node, depth, out);
        if (tag == "array") return readArray(node, depth, out);
        if (tag == "key") return fail("<key> outside a <dict>");
        if (tag == "string") {
            out = Value::makeString(node.child_value());
            return true;
        }
        if (tag == "data" || tag == "date") {
            out = Value::makeString(trimmed(node.child_value()));
            return true;
        }
        if (tag == "real") return readReal(node, out);
        if (tag == "integer") return readInteger(node, out);
        if (tag == "true" || tag == "false") {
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

    bool readDict(const pugi::xml_node& node, int depth, Value& out) {
        out = Value::makeDict();
        for (pugi::xml_node k = node.first_child(); k; k = k.next_sibling()) {
            if (!isElement(k)) continue;
            if (std::strcmp(k.name(), "key") != 0)
                return fail("<dict> holds <" + std::string(k.name()) + "> where a <key> belongs");
            pugi::xml_node v = k.next_sibling();
            while (v && !isElement(v)) v = v.next_sibling();
            if (!v) return fail("key \"" + std::string(k.child_value()) + "\" has no value");
            Value value;
            if (!read(v, depth + 1, value)) return false;
            out.insert(k.child_value(), std::move(value));
            k = v;
        }
        return true;
    }

    bool readArray(const pugi::xml_node& node, int depth, Value& out) {
        out = Value::makeArray();
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (!isElement(c)) continue;
            Value item;
            if (!read(c, depth + 1, item)) return false;
            out.append(std::move(item));
        }
        return true;
    }

    bool readReal(const pugi::xml_node& node, Value& out) {
        std::string text = trimmed(node.child_value());
        char* end = nullptr;
        errno = 0;
        double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(v))
            return fail("<real> \"" + text + "\" is not a finite number");
        out = Value::makeReal(v);
        return true;
    }

    bool readInteger(const pugi::xml_node& node, Value& out) {
        std::string text = trimmed(node.child_value());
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
    pugi::xml_document xml;
    // pugixml expands only the predefined and numeric entities: no entity bombs.
    pugi::xml_parse_result parsed = xml.load_buffer(data, size, pugi::parse_default);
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("plist \"%s\": cannot open the file", path.c_str());
        return Value();
    }
    std::string text;
    // Property lists of the game are small; a huge file is a broken one.
    constexpr std::size_t kMaxBytes = 16u << 20;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxBytes) {
            log("plist \"%s\": larger than 16 MB", path.c_str());
            return Value();
        }
    }
    return parseText(text, path);
}

}  // namespace engine::plist
