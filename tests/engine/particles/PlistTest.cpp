/*
 * Checks the property-list reader through both of its ways in: parse() returns a document holding
 * a root value and an error text, while parseText() and parseFile() return the bare value and
 * report a refusal in the log. Small builders make the input as byte strings, so NULs, UTF-16 and
 * invalid bytes reach the reader as they are. The long lists of inputs are tables that one loop
 * walks, each row naming itself in a failure message. Whatever the way in, refused input must give
 * a none value together with a reason, not a half-read tree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/particles/Plist.h"

namespace {

using engine::plist::parse;
using engine::plist::Value;

// The size goes along with the pointer because some cases hold NUL bytes; a plain C string would
// end at the first one and the rest of the input would go untested.
engine::plist::Document parseString(const std::string& text) {
    return parse(text.data(), text.size());
}

// Puts 42 bytes before the body and declares no encoding. The "truncated" case below counts on
// that length, so a change to this text moves its cut.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

// The innermost array is empty, so the depth counts containers alone: nested(2) gives two arrays,
// one inside the other, within <plist>.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return wrap(s);
}

// One dict holds each kind of value, so the typed reads can be compared side by side. A <data>
// value keeps its text with the outer whitespace gone and is not decoded, and a <date> stays a
// string.
TEST(Plist, ReadsEveryValueType) {
    auto doc = parseString(wrap(R"(
        <dict>
          <!-- comments and whitespace between elements mean nothing -->
          <key>name</key><string>a &amp; b</string>
          <key>real</key><real> -2.5e1 </real>
          <key>count</key><integer>-42</integer>
          <key>on</key><true/>
          <key>off</key><false/>
          <key>empty</key><string/>
          <key>blob</key><data>
            AAEC
          </data>
          <key>when</key><date>2024-01-02T03:04:05Z</date>
          <key>list</key><array><integer>1</integer><dict/><array/></array>
          <key>count</key><integer>7</integer>
        </dict>)"));
    // ASSERT, not EXPECT: after a failed parse the root is none and the lookups below would have
    // nothing to point at.
    ASSERT_TRUE(doc.ok()) << doc.error;
    const Value& root = doc.root;
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root.find("name")->string(), "a & b");
    // Exact comparison is fine here: -2.5e1 is -25, which a double holds without rounding. The
    // spaces around the number in the text must not matter.
    EXPECT_EQ(root.find("real")->number(), -25.0);
    EXPECT_EQ(root.find("count")->integer(), 7);  // a repeated key: the last one counts
    EXPECT_TRUE(root.find("on")->boolean());
    // The fallback is true on purpose, so the false can come only from the <false/> element and
    // not from a failed read.
    EXPECT_FALSE(root.find("off")->boolean(true));
    // An empty element is still a string value; it must not be taken for a missing one.
    EXPECT_TRUE(root.find("empty")->isString());
    EXPECT_EQ(root.find("blob")->string(), "AAEC");
    EXPECT_EQ(root.find("when")->string(), "2024-01-02T03:04:05Z");
    // An absent key gives a null pointer, not a none value, so code reading optional keys has to
    // test the result before using it.
    EXPECT_EQ(root.find("missing"), nullptr);

    const Value& list = *root.find("list");
    ASSERT_EQ(list.items().size(), 3u);
    EXPECT_EQ(list.items()[0].number(), 1.0);  // integers read as numbers too
    EXPECT_TRUE(list.items()[1].isDict());
    EXPECT_TRUE(list.items()[2].isArray());

    // Typed access of the wrong type gives the fallback.
    EXPECT_EQ(root.find("name")->number(-1), -1);
    // The conversion goes one way: an integer reads as a number, but a real does not read as an
    // integer, even -25.0, which is whole.
    EXPECT_EQ(root.find("real")->integer(3), 3);
    // The integer 7 is not taken as true; without an argument the fallback is false.
    EXPECT_FALSE(root.find("count")->boolean());
}

// The limit counted the value inside the deepest container as one more
// level, so 32 nested containers holding a value (the fuzz seed nested.plist)
// were refused.
TEST(Plist, AcceptsNestingUpToTheLimit) {
    EXPECT_TRUE(parseString(nested(engine::plist::kMaxDepth)).ok());
    // Builds one array less than the limit, because the dict in the middle is the last container
    // allowed. With a limit of 32 that is 31 arrays and the dict, and the <real> inside must not
    // count as level 33.
    std::string open, close;
    for (int i = 1; i < engine::plist::kMaxDepth; ++i) {
        open += "<array>";
        close += "</array>";
    }
    auto doc = parseString(wrap(open + "<dict><key>k</key><real>1</real></dict>" + close));
    ASSERT_TRUE(doc.ok()) << doc.error;
    const Value* v = &doc.root;
    // Steps down through the same number of arrays as were opened above, starting at the
    // outermost, and so ends on the dict. The pointer leads into doc, which has to stay alive
    // meanwhile.
    for (int i = 1; i < engine::plist::kMaxDepth; ++i) v = &v->items().at(0);
    EXPECT_EQ(v->find("k")->number(), 1.0);
}

// Text of whitespace alone was dropped, and text split by a comment, a
// processing instruction or a CDATA section kept only its first piece: values
// came out wrong in silence. Every value must read exactly as written.
TEST(Plist, ReadsEveryValueExactlyAsWritten) {
    struct Case {
        const char* what;
        std::string body;  // a dict
        const char* key;
        std::string expected;  // the string, or the number as printed by %g
    };
    // The rows are built so that a lost piece changes the result: 1.5 without its e3 would print
    // 1.5 instead of 1500, and 1, 2 and 3 must join to 123. The two whitespace keys share one
    // dict, so trimming either would make them collide.
    const Case cases[] = {
        {"a key of one space",
         "<dict><key> </key><string>one</string>"
         "<key>  </key><string>two</string></dict>",
         " ", "one"},
        {"a key of two spaces",
         "<dict><key> </key><string>one</string>"
         "<key>  </key><string>two</string></dict>",
         "  ", "two"},
        {"a string of whitespace", "<dict><key>s</key><string> \t </string></dict>", "s", " \t "},
        {"a real split by a comment", "<dict><key>r</key><real>1.5<!---->e3</real></dict>", "r",
         "1500"},
        {"a key split by a comment",
         "<dict><key>max<!---->Particles</key><integer>7</integer></dict>", "maxParticles", "7"},
        {"a string split by a processing instruction",
         "<dict><key>s</key><string>ab<?x y?>cd</string></dict>", "s", "abcd"},
        {"a string with a CDATA section",
         "<dict><key>s</key><string>a<![CDATA[<&>]]>b</string></dict>", "s", "a<&>b"},
        {"an integer split by CDATA", "<dict><key>i</key><integer>1<![CDATA[2]]>3</integer></dict>",
         "i", "123"},
        {"character references", "<dict><key>s</key><string>&#x41;&#66;&lt;&amp;</string></dict>",
         "s", "AB<&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = parseString(wrap(c.body));
        // Ends the whole test at the first text that does not parse, so later rows go unchecked
        // until that one is mended.
        ASSERT_TRUE(doc.ok()) << doc.error;
        const Value* v = doc.root.find(c.key);
        ASSERT_NE(v, nullptr);
        if (v->isNumber()) {
            char printed[32];
            // %g keeps six significant digits, enough for 1500, 7 and 123. A new row with a longer
            // number would print rounded, 1234567 as 1.23457e+06.
            std::snprintf(printed, sizeof printed, "%g", v->number());
            EXPECT_EQ(printed, c.expected);
        } else {
            EXPECT_EQ(v->string(), c.expected);
        }
    }
}

TEST(Plist, RefusesMalformedInputWithAReason) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // part of the error
    };
    // "truncated" keeps 50 bytes: the 42 of the opening, <dict> and "<k", so the text ends inside
    // a tag. 1e999 overflows a double to infinity, and twenty nines do not fit in 64 bits. The
    // 200000 arrays make about three million bytes; a reader that went all the way down by
    // recursion before checking the depth could run out of stack.
    const Case cases[] = {
        {"nothing", "", "not well-formed XML"},
        {"binary garbage", std::string("\x00\xff\x13<\x01", 5), "not well-formed XML"},
        {"truncated", wrap("<dict><key>a</key><real>1</real>").substr(0, 50),
         "not well-formed XML"},
        {"unclosed", "<plist><dict><key>a</key>", "not well-formed XML"},
        {"other root", "<dict/>", "root element is not <plist>"},
        {"empty plist", wrap(""), "<plist> is empty"},
        {"two values", wrap("<dict/><dict/>"), "more than one value"},
        {"key without value", wrap("<dict><key>a</key></dict>"), "key \"a\" has no value"},
        {"value without key", wrap("<dict><string>x</string></dict>"), "where a <key> belongs"},
        {"key outside a dict", wrap("<array><key>a</key></array>"), "<key> outside a <dict>"},
        {"unknown element", wrap("<dict><key>a</key><float>1</float></dict>"),
         "unexpected <float>"},
        {"bad real", wrap("<real>1.2.3</real>"), "<real> \"1.2.3\""},
        {"empty real", wrap("<real/>"), "<real> \"\""},
        {"nan", wrap("<real>nan</real>"), "not a finite number"},
        {"huge real", wrap("<real>1e999</real>"), "not a finite number"},
        {"bad integer", wrap("<integer>12x</integer>"), "<integer> \"12x\""},
        {"huge integer", wrap("<integer>99999999999999999999</integer>"), "not an integer"},
        {"one level too deep", nested(engine::plist::kMaxDepth + 1),
         "nested deeper than 32 levels"},
        {"very deep", nested(200000), "nested deeper than 32 levels"},
        // pugixml lets these through; a property list must not.
        {"a bare ampersand", wrap("<string>a & b</string>"), "a bare '&'"},
        {"an unknown entity", wrap("<string>&nbsp;</string>"), "unknown entity"},
        {"a reference to NUL", wrap("<string>a&#0;b</string>"), "\"&#0;\" is no character"},
        {"a reference past Unicode", wrap("<string>&#x110000;</string>"), "is no character"},
        {"a raw NUL", wrap(std::string("<string>a\0b</string>", 18)), "a control character"},
        {"text after the root", wrap("<dict/>") + "junk", "text outside the root element"},
        {"an element after the root", wrap("<dict/>") + "<plist/>", "more than one root"},
        {"text before the root", "junk" + wrap("<dict/>"), "text outside the root element"},
        {"an internal DTD subset", "<!DOCTYPE plist [<!ENTITY e \"x\">]>" + wrap("<dict/>"),
         "internal subset"},
        {"text between dict entries", wrap("<dict>x<key>a</key><true/></dict>"),
         "text in a <dict>"},
        {"text between array items", wrap("<array><true/>x</array>"), "text in a <array>"},
        {"text beside the value", wrap("<dict/>x"), "text in <plist>"},
        {"an element in a string", wrap("<string>a<b/>c</string>"), "<string> holds <b>"},
        {"an element in a key", wrap("<dict><key>a<b/></key><true/></dict>"), "<key> holds <b>"},
        {"text in a boolean", wrap("<true>no</true>"), "<true> holds text"},
        {"UTF-16", std::string("\xFF\xFE<\0p\0", 6), "not well-formed XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = parseString(c.text);
        EXPECT_FALSE(doc.ok());
        // Values read before the error must be dropped too: in "key without value" the dict was
        // already open when the fault was met.
        EXPECT_TRUE(doc.root.isNone());
        EXPECT_NE(doc.error.find(c.reason), std::string::npos) << doc.error;
    }
}

// The bytes as an encoding's units: `text` as UTF-16, with or without its
// byte-order mark.
std::string utf16(const std::u16string& text, bool bigEndian, bool bom) {
    std::string out;
    // Writes one 16-bit unit as two bytes: U+00E9 becomes 00 E9 big-endian and E9 00
    // little-endian. The braces make a string of exactly two characters, so a zero byte is kept.
    auto unit = [&](char16_t u) {
        char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    // The mark goes through the same path as the text and so takes its byte order: FE FF or FF FE.
    if (bom) unit(0xFEFF);
    // Goes by units, not characters: U+1F600 is already the pair D83D DE00 in the input, and a
    // lone surrogate passes through unchanged for the reader to refuse.
    for (char16_t u : text) unit(u);
    return out;
}

// Only names the encoding; the body's bytes are not converted. That lets a row declare one
// encoding and hold another, as with the byte E9 under US-ASCII.
std::string declaring(const std::string& encoding, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?><plist>" + body + "</plist>";
}

// A differential check against another reader found these read wrong: a
// declared encoding was ignored (the raw byte came out), invalid UTF-8 and a
// hexadecimal real were taken, a DOCTYPE with a quoted '>' or '[' and a
// reference with many leading zeros were refused, and UTF-16 was refused as
// "text outside the root element". Each file is read as written, or refused
// with one line saying what is wrong with it.
TEST(Plist, ReadsTextExactlyInItsEncodingOrSaysWhyNot) {
    // Each row sets one of value and reason and leaves the other null; a null value is what sends
    // the loop to the refusal checks.
    struct Case {
        const char* what;
        std::string text;
        const char* value;   // the string read (UTF-8), when it is read
        const char* reason;  // part of the one log line, when it is refused
    };
    const std::string apple =
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
    // C0 BC would decode to '<' if overlong forms were taken, and ED A0 80 to the surrogate
    // U+D800. The UTF-32 row opens with FF FE, the same as little-endian UTF-16, so the two zeros
    // after it must be looked at as well. References go by value, not length: 000000000065 is 'A',
    // while 1114112 is 0x110000, already one past the last Unicode character before its further
    // zeros.
    const Case cases[] = {
        {"ISO-8859-1 as declared", declaring("ISO-8859-1", "<string>caf\xe9</string>"),
         "caf\xc3\xa9", nullptr},
        {"US-ASCII as declared", declaring("us-ascii", "<string>car</string>"), "car", nullptr},
        {"UTF-8 as declared", declaring("UTF-8", "<string>caf\xc3\xa9</string>"), "caf\xc3\xa9",
         nullptr},
        {"UTF-8 declared in lower case", declaring("utf-8", "<string>caf\xc3\xa9</string>"),
         "caf\xc3\xa9", nullptr},
        {"a byte past US-ASCII", declaring("US-ASCII", "<string>caf\xe9</string>"), nullptr,
         "a byte outside US-ASCII at byte"},
        {"an encoding not read", declaring("windows-1252", "<string>caf\xe9</string>"), nullptr,
         "the encoding \"windows-1252\" is not read"},
        {"a declaration against UTF-8's byte-order mark",
         "\xEF\xBB\xBF" + declaring("ISO-8859-1", "<string>x</string>"), nullptr,
         "\"ISO-8859-1\" but the text starts with UTF-8's byte-order mark"},
        {"a byte that is no UTF-8", wrap("<string>\xff</string>"), nullptr,
         "invalid UTF-8 at byte"},
        {"UTF-8 cut short", wrap("<string>\xe2\x82</string>"), nullptr, "invalid UTF-8"},
        {"an overlong UTF-8 form", wrap("<string>\xc0\xbc</string>"), nullptr, "invalid UTF-8"},
        {"a surrogate in UTF-8", wrap("<string>\xed\xa0\x80</string>"), nullptr, "invalid UTF-8"},
        {"a hexadecimal real", wrap("<real>0x10</real>"), nullptr,
         "<real> \"0x10\" is not a finite number in decimal notation"},
        {"an infinite real", wrap("<real>inf</real>"), nullptr, "not a finite number"},
        {"the usual DOCTYPE", apple + wrap("<string>x</string>"), "x", nullptr},
        {"a quoted '>' in the DOCTYPE",
         "<!DOCTYPE plist SYSTEM \"a>b\">" + wrap("<string>x</string>"), "x", nullptr},
        {"a quoted '[' in the DOCTYPE",
         "<!DOCTYPE plist PUBLIC '[id' \"x[y\">" + wrap("<string>x</string>"), "x", nullptr},
        {"UTF-16 little-endian", utf16(u"<plist><string>caf\u00e9</string></plist>", false, true),
         "caf\xc3\xa9", nullptr},
        {"UTF-16 big-endian, declared",
         utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><string>x</string></plist>",
               true, true),
         "x", nullptr},
        {"UTF-16 without a byte-order mark",
         utf16(u"<?xml version=\"1.0\"?><plist><string>x</string></plist>", false, false), "x",
         nullptr},
        {"UTF-16 declared as another",
         utf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist/>", false, true), nullptr,
         "\"UTF-8\" but the text is UTF-16"},
        {"UTF-16 with a character past U+FFFF, a surrogate pair",
         utf16(u"<plist><string>\U0001F600</string></plist>", true, true), "\xF0\x9F\x98\x80",
         nullptr},
        {"UTF-16 with a lone surrogate", utf16(u"<plist>\xd800</plist>", false, true), nullptr,
         "invalid UTF-16 at byte"},
        {"UTF-16 of an odd length", utf16(u"<plist/>", true, true) + "x", nullptr,
         "invalid UTF-16 (an odd number of bytes)"},
        {"UTF-32", std::string("\xFF\xFE\0\0<\0\0\0", 8), nullptr,
         "UTF-32 text, which is not read"},
        {"a reference with many leading zeros", wrap("<string>&#000000000065;</string>"), "A",
         nullptr},
        {"a hexadecimal reference with many leading zeros",
         wrap("<string>&#x00000000000042;</string>"), "B", nullptr},
        {"a reference of many digits past Unicode", wrap("<string>&#1114112000000000;</string>"),
         nullptr, "is no character XML allows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each row, so the line count below belongs to that row alone.
        engine::LogCapture log;
        Value root = engine::plist::parseText(c.text, "case.plist");
        if (c.value) {
            EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
            EXPECT_EQ(root.string(), c.value);
        } else {
            EXPECT_TRUE(root.isNone());
            // EXPECT and continue in place of ASSERT: the remaining rows still run, and lines()[0]
            // is not touched when nothing was logged.
            EXPECT_EQ(log.lines().size(), 1u);
            if (log.lines().size() != 1) continue;
            // rfind() with position 0 can match only at the start, so a result of 0 means the line
            // begins with this prefix.
            EXPECT_EQ(log.lines()[0].rfind("plist \"case.plist\": ", 0), 0u) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        }
    }
}

TEST(Plist, LogsOneLineNamingTheFile) {
    // One capture takes both calls, so their order decides which line is which below.
    engine::LogCapture log;
    EXPECT_TRUE(engine::plist::parseText("<plist><dict>", "broken.plist").isNone());
    EXPECT_TRUE(engine::plist::parseFile("/nonexistent/folder/missing.plist").isNone());
    ASSERT_EQ(log.lines().size(), 2u);
    // Compared by its beginning only, leaving the detail after the reason free; the line for the
    // file that cannot be opened is compared whole.
    EXPECT_EQ(log.lines()[0].rfind("plist \"broken.plist\": not well-formed XML", 0), 0u)
        << log.lines()[0];
    EXPECT_EQ(log.lines()[1], "plist \"/nonexistent/folder/missing.plist\": cannot open the file");
}

}  // namespace
