/*
 * Walks the text once from front to back and stops at the first thing that strict XML forbids.
 * check() looks at the byte under the cursor p_ and passes '<' to markup() and '&' to reference();
 * these move p_ past what they accepted, or return a reason. An empty string means success
 * throughout. The element depth and the number of roots live in check() and are updated by
 * markup(). Tag names are not compared, so a wrong or absent end tag is left for the XML parser to
 * refuse.
 */
#include "engine/particles/PlistStrictness.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/particles/PlistText.h"

namespace engine::plist {

using text::isSpace;
using text::legalCode;

namespace {

bool legalChar(char c) {
    // Where char is signed, the bytes of a UTF-8 sequence are negative and would fall below 0x20
    // without the cast.
    auto u = static_cast<unsigned char>(c);
    return u >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

// Looser than XML's own rule for names. It only finds how far a reference reaches; reference()
// then judges the name itself.
bool nameChar(char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || c == '_' || c == '-' || c == '.' || c == ':' || u >= 0x80;
}

}  // namespace

std::string Strictness::check() {
    // The mark has to be stepped over first, or its bytes would count as text outside the root
    // element.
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
            // This comes before the test for '&', so outside the root even a valid reference is
            // refused.
            if (depth == 0 && !isSpace(c)) return "text outside the root element";
            if (c == '&') {
                std::string why = reference();
                if (!why.empty()) return why;
                // reference() has already moved p_ past the ';', so the step below must not run.
                continue;
            }
            ++p_;
        }
    }
    return {};
}

std::string Strictness::offset() const {
    return std::to_string(p_ - begin_);
}

bool Strictness::startsWith(const char* s) const {
    std::size_t n = std::strlen(s);
    return static_cast<std::size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
}

// Skips to just past `close`; false when it never comes.
bool Strictness::skipPast(const char* close) {
    std::size_t n = std::strlen(close);
    for (const char* q = p_; static_cast<std::size_t>(end_ - q) >= n; ++q) {
        if (std::memcmp(q, close, n) == 0) {
            // A control character in the body gives false as well, so callers report it with the
            // same words as a missing end.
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
std::string Strictness::reference() {
    // p_ moves on before the name is judged; the later messages still need the place of the '&'.
    const char* at = p_;
    const char* q = p_ + 1;
    if (q < end_ && *q == '#') ++q;
    while (q < end_ && nameChar(*q)) ++q;
    // "a & b" fails because a space follows instead of a name and ';', and "&;" because the name
    // is empty.
    if (q >= end_ || *q != ';' || q == p_ + 1) return "a bare '&' at byte " + offset();
    std::string name(p_ + 1, q);
    p_ = q + 1;
    if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
        return {};
    if (name.size() >= 2 && name[0] == '#') {
        // Only a small 'x' marks hexadecimal: "&#x41;" gives 4 * 16 + 1 = 65, while "&#X41;" is
        // read as decimal and fails on the 'X'.
        bool hex = name[1] == 'x';
        std::string digits = name.substr(hex ? 2 : 1);
        bool valid = !digits.empty();
        unsigned long code = 0;
        for (char d : digits) {
            auto u = static_cast<unsigned char>(d);
            valid = valid && (hex ? std::isxdigit(u) != 0 : std::isdigit(u) != 0);
            if (!valid) break;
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

// At '<': a comment, CDATA, processing instruction, declaration or tag.
std::string Strictness::markup(int& depth, int& roots) {
    // Comments and CDATA also begin with "<!", so both must be tested before the declaration
    // below.
    if (startsWith("<!--")) {
        // Stepping over the opening first keeps its dashes from serving as the end: "<!-->" is
        // still open.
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
        // Holds the quote character that opened the literal, so the other kind may stand inside
        // it.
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
    // The count rises only for an opening or empty tag at depth 0, thanks to the short-circuit:
    // the first finds 0 and passes, the second finds 1 and is refused.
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
                // reference() works at p_, so the cursor is lent to it and put back. q is left on
                // the ';' because the loop steps on from there.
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
    // In <a b="/"> the byte before '>' is the quote, so a slash in a value does not make the tag
    // empty.
    bool empty = q[-1] == '/' && !closing;
    p_ = q + 1;
    if (closing)
        --depth;
    else if (!empty)
        ++depth;
    return {};
}

}  // namespace engine::plist
