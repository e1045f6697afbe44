// The desktop game on a machine whose sound device cannot be opened.
#include <string>

#include "DesktopGameRun.h"

namespace {

class DesktopSoundTest : public DesktopGameRun {};

// Without a sound card ALSA wrote eight lines of its own to the terminal at
// every start. A device name that does not exist fails the same way anywhere.
TEST_F(DesktopSoundTest, WithoutASoundDeviceTheTerminalGetsOneLineAndTheLogGetsAlsasOwn) {
    const int code = run("--seconds 0.2", "SDL_AUDIODRIVER=alsa AUDIODEV=pinwheel_no_such_device");

    ASSERT_EQ(code, 0) << output();
    EXPECT_EQ(occurrences(output(), "no sound device: playing silently"), 1u) << output();
    EXPECT_EQ(output().find("ALSA lib"), std::string::npos) << output();
    const std::string log = gameLog();
    EXPECT_EQ(occurrences(log, "\nno sound device: playing silently\n"), 1u) << log;
#if defined(PINWHEEL_HAVE_ALSA)
    EXPECT_NE(log.find("audio: ALSA "), std::string::npos) << log;
#endif
}

}  // namespace
