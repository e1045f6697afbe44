// The desktop game's command line: every option as the help text gives it, and a one-line
// reason for each kind of bad one.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/Options.h"
#include "support/FileText.h"

namespace {

// The options that differ from the defaults, in a fixed order, for readable cases.
std::string describe(const Options& o) {
    // Values are compared with a default-constructed Options, so an option given its default value
    // leaves no trace: "--scale-factor=1" gives an empty description, like an empty command line.
    // A field without a line below makes no difference to the text, and the GoodLine cases cannot
    // notice what it holds.
    const Options defaults;
    std::ostringstream out;
    if (o.assets != defaults.assets) out << " assets=" << o.assets;
    if (!o.store.empty()) out << " store=" << o.store;
    if (o.scaleFactor != defaults.scaleFactor) out << " scale=" << o.scaleFactor;
    // The test is whether the gate was given at all, and only then is its value read, so an
    // explicit "off" shows as "gate=off" while an absent option shows nothing.
    if (o.grownUpGate) out << " gate=" << (*o.grownUpGate ? "on" : "off");
    if (!o.language.empty()) out << " language=" << o.language;
    // Presence counts here too, not the number: "--seed=0" has to come out as "seed=0".
    if (o.seed) out << " seed=" << *o.seed;
    if (o.headless) out << " headless";
    if (o.frames != defaults.frames) out << " frames=" << o.frames;
    if (o.frameRate != defaults.frameRate) out << " frame-rate=" << o.frameRate;
    if (o.seconds != defaults.seconds) out << " seconds=" << o.seconds;
    // Every request is written in the order stored, so a repeated --screenshot must add to the
    // list rather than replace the one before.
    for (const Options::Screenshot& s : o.screenshots)
        out << " shot=" << s.file << "@" << s.seconds;
    if (!o.screenshotDir.empty()) out << " screenshot-dir=" << o.screenshotDir;
    if (!o.record.empty()) out << " record=" << o.record;
    if (!o.replay.empty()) out << " replay=" << o.replay;
    if (o.demo) out << " demo";
    if (o.drawOnlyScreenshots) out << " draw-only-screenshots";
    if (o.verbose) out << " verbose";
    if (o.help) out << " help";
    // Each part brings its own leading space, and the first one is cut off here: " headless
    // frames=120" becomes "headless frames=120". The empty case is handled apart because substr(1)
    // on an empty string throws.
    return out.str().empty() ? "" : out.str().substr(1);
}

struct Line {
    std::vector<std::string> args;  // after the program name
    std::string want;               // describe() of the result, or the error
};

// GoogleTest finds this by the namespace of Line, so the two must stay together; without it a
// failing case would be shown as raw bytes. Arguments are not quoted, so an empty one shows only
// as an extra space.
void PrintTo(const Line& line, std::ostream* os) {
    *os << "pinwheel";
    for (const std::string& a : line.args) *os << " " << a;
}

// Builds what main would get, with the program name first, so {"--frames", "120"} arrives as a
// count of 3. The words live only until this returns, so whatever is put into options and error
// must own its text.
bool parse(const Line& line, Options& options, std::string& error) {
    std::vector<std::string> words = {"pinwheel"};
    words.insert(words.end(), line.args.begin(), line.args.end());
    // The pointers are taken only once words is complete: adding a word later could move the
    // strings and leave the earlier pointers dangling.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), options, &error);
}

// A TEST_P body runs for every case instantiated for its fixture, so accepted and refused lines
// need a fixture each.
class GoodLine : public ::testing::TestWithParam<Line> {};
class BadLine : public ::testing::TestWithParam<Line> {};

// A refused line stops the test at the assertion, with the parser's reason, since describing
// half-read options would only add a confusing second failure.
TEST_P(GoodLine, GivesTheseOptions) {
    Options options;
    std::string error;
    ASSERT_TRUE(parse(GetParam(), options, error)) << error;
    EXPECT_EQ(describe(options), GetParam().want);
}

// The whole message is compared, so rewording an error means changing its cases here. What a
// refused line leaves in options is not checked.
TEST_P(BadLine, IsRefusedWithItsReason) {
    Options options;
    std::string error;
    EXPECT_FALSE(parse(GetParam(), options, error));
    EXPECT_EQ(error, GetParam().want);
}

// The expected text follows the order of describe(), not that of the command line. Cases are
// numbered by position in the test names, so one inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Options, GoodLine,
                         ::testing::ValuesIn(std::vector<Line>{
                             {{}, ""},
                             {{"--headless", "--frames", "120"}, "headless frames=120"},
                             {{"--frames=120", "--seconds=2.5"}, "frames=120 seconds=2.5"},
                             {{"--scale-factor", "0.5"}, "scale=0.5"},
                             // The smallest the float the game uses holds in full.
                             {{"--scale-factor", "1.2e-38"}, "scale=1.2e-38"},
                             {{"--scale-factor=1"}, ""},
                             {{"--seed", "42"}, "seed=42"},
                             {{"--grown-up-gate"}, "gate=on"},
                             {{"--grown-up-gate=on"}, "gate=on"},
                             {{"--grown-up-gate=off"}, "gate=off"},
                             // Not a value of its own: the next word is the next option.
                             {{"--grown-up-gate", "--headless"}, "gate=on headless"},
                             {{"--seed=0"}, "seed=0"},
                             {{"--frame-rate", "120"}, "frame-rate=120"},
                             {{"--seed", "4294967295"}, "seed=4294967295"},
                             {{"--assets", "/a", "--store", "s.db", "--language", "pt_BR",
                               "--screenshot-dir", "d", "--record", "r.txt"},
                              "assets=/a store=s.db language=pt_BR screenshot-dir=d record=r.txt"},
                             {{"--replay", "r.txt", "-v", "-h"}, "replay=r.txt verbose help"},
                             {{"--demo", "--verbose", "--help"}, "demo verbose help"},
                             {{"--headless", "--demo", "--draw-only-screenshots"},
                              "headless demo draw-only-screenshots"},
                             // The time follows the last @, so a file name may hold one.
                             {{"--screenshot", "a@b.png@2", "--screenshot=c.png@0"},
                              "shot=a@b.png@2 shot=c.png@0"},
                         }));

// Where a case combines options, only the rule under test may be broken: the --frame-times case
// also passes --headless, or the missing --headless could be the reason reported instead.
INSTANTIATE_TEST_SUITE_P(
    Options, BadLine,
    ::testing::ValuesIn(std::vector<Line>{
        {{"--bogus"}, "unknown option --bogus"},
        {{"extra"}, "unknown option extra"},
        {{"--assets"}, "--assets needs a folder"},
        {{"--store"}, "--store needs a file"},
        {{"--replay"}, "--replay needs a file"},
        {{"--frames"}, "--frames needs a whole number of frames"},
        {{"--frames", "0"}, "--frames needs a whole number of frames"},
        {{"--frames", "1.5"}, "--frames needs a whole number of frames"},
        {{"--frame-rate", "0"}, "--frame-rate needs a whole number of frames a second, 1 to 1000"},
        {{"--frame-rate", "2000"},
         "--frame-rate needs a whole number of frames a second, 1 to 1000"},
        {{"--frames", "12x"}, "--frames needs a whole number of frames"},
        // Too large or not a number: once taken, and turned into a long out of range.
        {{"--frames", "1e30"}, "--frames needs a whole number of frames"},
        {{"--frames", "nan"}, "--frames needs a whole number of frames"},
        {{"--seconds", "0"}, "--seconds needs a time"},
        {{"--seconds", "-1"}, "--seconds needs a time"},
        // "nan" and "inf" were once taken as times and scale factors.
        {{"--seconds", "nan"}, "--seconds needs a time"},
        {{"--seconds", "inf"}, "--seconds needs a time"},
        {{"--scale-factor", "0"}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--scale-factor", "1.5"}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--scale-factor", "nan"}, "--scale-factor needs a number above 0 and at most 1"},
        // Once checked as a double before the cast to float: these became 0, or a
        // denormal, and the screen was black.
        {{"--scale-factor", "1e-50"}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--scale-factor", "1e-40"}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--scale-factor", "4.9e-324"}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--scale-factor", "-0"}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--scale-factor", "-0.5"}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--scale-factor", ""}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--scale-factor", "0.5x"}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--scale-factor"}, "--scale-factor needs a number above 0 and at most 1"},
        {{"--seed"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "1.5"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "0x10"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--screenshot", "out.png"}, "--screenshot needs FILE@SECONDS, e.g. out.png@2"},
        {{"--screenshot", "@2"}, "--screenshot needs FILE@SECONDS, e.g. out.png@2"},
        {{"--screenshot", "out.png@"}, "--screenshot needs FILE@SECONDS, e.g. out.png@2"},
        {{"--screenshot", "out.png@-1"}, "--screenshot needs FILE@SECONDS, e.g. out.png@2"},
        {{"--screenshot", "out.png@nan"}, "--screenshot needs FILE@SECONDS, e.g. out.png@2"},
        // A flag given a value once took it as on, whatever the value said.
        {{"--headless=no"}, "--headless takes no value"},
        {{"--verbose=0"}, "--verbose takes no value"},
        {{"--demo", "--replay", "r.txt"}, "--demo and --replay exclude each other"},
        {{"--draw-only-screenshots", "--demo"}, "--draw-only-screenshots needs --headless"},
        {{"--headless", "--draw-only-screenshots", "--frame-times", "f.txt"},
         "--draw-only-screenshots and --frame-times exclude each other"},
        {{"--draw-only-screenshots=1"}, "--draw-only-screenshots takes no value"},
        {{"--grown-up-gate=yes"}, "--grown-up-gate takes on or off, e.g. --grown-up-gate=off"},
        {{"--grown-up-gate="}, "--grown-up-gate takes on or off, e.g. --grown-up-gate=off"},
    }));

// Where `name` stands in `text` as a whole option, not as the start of a longer one.
bool namesOption(const std::string& text, const std::string& name) {
    // A longer option may come first, so the search goes on after a rejected hit: in
    // "--screenshot-dir DIR, --screenshot FILE" the first hit for "--screenshot" is followed by a
    // hyphen, the second by a space, and the second counts.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        // The end of the text counts as a space, so a name that closes the list is still found and
        // nothing is read past the end.
        const char next = at + name.size() < text.size() ? text[at + name.size()] : ' ';
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can have for non-ASCII bytes in the text.
        if (next != '-' && !std::isalnum(static_cast<unsigned char>(next))) return true;
    }
    return false;
}

// The README's options list once left out an option that only --help gave.
TEST(OptionsHelp, EveryOptionOfTheHelpIsInTheReadmesList) {
    const std::string readme = fileText(std::string(PINWHEEL_TEST_DATA_DIR) + "/../../README.md");
    // This must match the README word for word, line break included; rewording that sentence there
    // fails the assertion below.
    const std::string lead = "`build/pinwheel --help` lists the options, among them:\n";
    const size_t start = readme.find(lead);
    // Going on without a match would add to npos, which wraps round to a small offset and would
    // check the wrong part of the README.
    ASSERT_NE(start, std::string::npos) << "the README's options list";
    const size_t from = start + lead.size();
    // Only the text up to the next blank line counts, so an option mentioned elsewhere in the
    // README does not pass. Without a blank line the length is still larger than what remains, and
    // substr takes everything to the end.
    const std::string list = readme.substr(from, readme.find("\n\n", from + 1) - from);
    std::istringstream help(usageText());
    std::string line;
    int options = 0;
    while (std::getline(help, line)) {
        // Only lines that start with exactly two spaces and a long option are taken; other help
        // lines, such as indented continuations, are skipped.
        if (line.rfind("  --", 0) != 0) continue;
        // The name runs from column 2 to the first space or bracket: in "  --seed N" the space is
        // at 8, which gives the six characters "--seed".
        const std::string name = line.substr(2, line.find_first_of(" [", 2) - 2);
        ++options;
        // An expectation rather than an assertion, so one run reports every option the list lacks.
        EXPECT_TRUE(namesOption(list, name)) << name << " is not in the README's list";
    }
    // If the help's layout changed and no line matched, the loop would check nothing and the test
    // would pass; this count prevents that.
    EXPECT_GT(options, 0) << "no options found in the help text";
}

}  // namespace
