/*
 * Calls the AdmobHelper methods against a recording host and checks which static host method each
 * asks for and what it logs. The void methods share one table, whose rows run through two
 * parameterised tests, with the host method present and with it missing, and once more with no
 * host at all. getScale_View() has its own fixture because it takes a float back and stores it in
 * the global scale_view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "engine/base/Log.h"
#include "support/RecordingHost.h"

namespace {

// One row of the table. The host method is looked up by its text, which need not match the C++
// name: showVideo asks for displayVideoAds.
struct VoidBridgeCase {
    const char* name;
    void (*call)();
    const char* hostMethod;
    const char* logLine;  // null: the method logs nothing
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const VoidBridgeCase& c, std::ostream* out) {
    *out << c.name;
}

const VoidBridgeCase kVoidCases[] = {
    {"showAdFullScreen", &AdmobHelper::showAdFullScreen, "showFullAd",
     "Android full screen called"},
    {"AppLovin_FullAd", &AdmobHelper::AppLovin_FullAd, "AppLovin_FullAd", "AppLovin_FullAd CALLED"},
    {"showVideo", &AdmobHelper::showVideo, "displayVideoAds", "showVideo"},
    {"exitDialog", &AdmobHelper::exitDialog, "extiDialog", nullptr},
    {"shareApp", &AdmobHelper::shareApp, "shareApp", nullptr},
    {"rateUs", &AdmobHelper::rateUs, "rateUs", nullptr},
    {"moreGames", &AdmobHelper::moreGames, "moreGames", nullptr},
    {"game1_link", &AdmobHelper::game1_link, "Game_1_clicked", nullptr},
    {"game2_link", &AdmobHelper::game2_link, "Game_2_clicked", nullptr},
    {"game3_link", &AdmobHelper::game3_link, "Game_3_clicked", nullptr},
    {"game4_link", &AdmobHelper::game4_link, "Game_4_clicked", nullptr},
};

// A null line becomes an empty list, so the comparison then demands that nothing was logged.
std::vector<std::string> expectedLog(const VoidBridgeCase& c) {
    return c.logLine ? std::vector<std::string>{c.logLine} : std::vector<std::string>{};
}

// Both members take effect on construction, so no SetUp is needed.
class VoidBridgeMethod : public ::testing::TestWithParam<VoidBridgeCase> {
  protected:
    RecordingHost host;
    engine::LogCapture log;
};

TEST_P(VoidBridgeMethod, CallsItsHostMethodOnceAndLogsItsLine) {
    const VoidBridgeCase& c = GetParam();
    c.call();
    // Comparing the whole list also rules out a second call or a call to another method. "()V" is
    // the JNI signature for no arguments and no result.
    EXPECT_EQ(host.calls(), (std::vector<HostCall>{{HostActivityClassName, c.hostMethod, "()V"}}));
    EXPECT_EQ(log.lines(), expectedLog(c));
}

TEST_P(VoidBridgeMethod, MissingHostMethodCallsNothingButStillLogs) {
    const VoidBridgeCase& c = GetParam();
    host.setMissing(c.hostMethod);
    c.call();
    // The host records a lookup even when it fails, as name and signature joined, such as
    // "rateUs()V". This shows that the method was tried once and not skipped.
    EXPECT_EQ(host.lookups(), std::vector<std::string>{std::string(c.hostMethod) + "()V"});
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(log.lines(), expectedLog(c));
}

// The row's name becomes the end of the test's name, so names in the table must be unique.
INSTANTIATE_TEST_SUITE_P(AdmobHelper, VoidBridgeMethod, ::testing::ValuesIn(kVoidCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(AdmobHelperWithoutHost, EveryMethodIsHarmlessAndStillLogs) {
    setHost(nullptr);
    engine::LogCapture log;
    std::vector<std::string> expected;
    for (const VoidBridgeCase& c : kVoidCases) {
        c.call();
        if (c.logLine) expected.push_back(c.logLine);
    }
    // With no host there is no answer to store, so this adds no line to the three expected from
    // the table.
    AdmobHelper::getScale_View();
    EXPECT_EQ(log.lines(), expected);
}

class ScaleView : public ::testing::Test {
  protected:
    // The factor is global, so it is put back to 1 on both sides of each test.
    void SetUp() override { scale_view = 1.0f; }
    void TearDown() override { scale_view = 1.0f; }
    RecordingHost host;
    engine::LogCapture log;
};

TEST_F(ScaleView, StoresAndLogsTheHostsFactor) {
    host.setScaleLevel(0.9f);
    AdmobHelper::getScale_View();
    EXPECT_EQ(host.calls(),
              (std::vector<HostCall>{{HostActivityClassName, "getScaleLevel", "()F"}}));
    EXPECT_FLOAT_EQ(scale_view, 0.9f);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Get Scale Height 0.900000"});
}

// The host answers 1 unless told otherwise. Starting from 0.8 shows that the 1 is really written
// and not merely left in place.
TEST_F(ScaleView, AnswerOfOneIsStoredAndLoggedSoTheGameAsksAgain) {
    scale_view = 0.8f;
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 1.0f);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Get Scale Height 1.000000"});
}

TEST_F(ScaleView, MissingHostMethodKeepsTheFactorAndLogsNothing) {
    host.setMissing("getScaleLevel");
    // 0.75 is neither the default nor the host's answer, so any write would show.
    scale_view = 0.75f;
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.75f);
    EXPECT_TRUE(host.calls().empty());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
