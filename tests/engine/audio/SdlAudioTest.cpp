#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/SdlAudio.h"
#include "engine/base/Log.h"
#include "support/FileText.h"
#include "support/ScopedEnv.h"

namespace {

// tone.mp3: a quarter second of a 660 Hz tone (see tests/data/README.md).
class SdlAudioTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

TEST_F(SdlAudioTest, PlaysAnMp3AsMusicAndAsEffectOnTheDummyDevice) {
    engine::LogCapture log;
    engine::SdlAudio audio(PINWHEEL_TEST_DATA_DIR "/audio");
    ASSERT_TRUE(audio.deviceOpen());

    // Looping, so a slow machine cannot let them end before the checks.
    audio.playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio.musicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.musicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.musicPaused());
    audio.setBackgroundMusicVolume(0.5f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.5f);

    EXPECT_NE(audio.playEffect("tone.mp3", true, 1.0f, 0.5f, 0.5f), 0u);
    EXPECT_NE(audio.playEffect("tone.mp3", true), 0u);  // cached chunk, second channel
    EXPECT_EQ(audio.effectsPlaying(), 2);
    audio.setEffectsVolume(0.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
    audio.pauseAllEffects();
    audio.resumeAllEffects();

    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(SdlAudioTest, AMissingOrCorruptFilePlaysNothingAndLogsOneLineForEachName) {
    auto corrupt = std::filesystem::temp_directory_path() / "pinwheel-corrupt-sound.mp3";
    std::ofstream(corrupt) << "this is not an mp3 at all";

    engine::LogCapture log;
    engine::SdlAudio audio(PINWHEEL_TEST_DATA_DIR "/audio");
    ASSERT_TRUE(audio.deviceOpen());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.playEffect("missing.mp3"), 0u);
        EXPECT_EQ(audio.playEffect(corrupt.string()), 0u);
        audio.playBackgroundMusic("missing-music.mp3", true);
    }
    EXPECT_EQ(audio.effectsPlaying(), 0);
    EXPECT_FALSE(audio.musicPlaying());
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_NE(log.lines()[0].find("\"missing.mp3\""), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find(corrupt.string()), std::string::npos) << log.lines()[1];
    EXPECT_NE(log.lines()[2].find("\"missing-music.mp3\""), std::string::npos) << log.lines()[2];
    std::filesystem::remove(corrupt);
}

// Effects are read as MP3 only: left to guess, the mixer also hands damaged
// bytes to every other reader it has. A valid WAV shows the guess is gone.
TEST_F(SdlAudioTest, AnEffectInAnotherFormatIsRefusedWithALogLine) {
    auto wav = std::filesystem::temp_directory_path() / "pinwheel-sound.wav";
    {
        const unsigned char header[44] = {
            'R', 'I', 'F', 'F', 36 + 8, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
            ' ', 16,  0,   0,   0,      1, 0,   1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58,
            1,   0,   2,   0,   16,     0, 'd', 'a', 't', 'a',  8,    0,   0,   0};
        std::ofstream out(wav, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write("\0\0\0\0\0\0\0\0", 8);
    }
    engine::LogCapture log;
    engine::SdlAudio audio(PINWHEEL_TEST_DATA_DIR "/audio");
    ASSERT_TRUE(audio.deviceOpen());
    EXPECT_EQ(audio.playEffect(wav.string()), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("not an MP3 sound"), std::string::npos) << log.lines()[0];
    std::filesystem::remove(wav);
}

// On a machine without a sound card ALSA wrote eight lines of its own to
// standard error at every start. They go to the log now, and the game says once
// that it plays silently. A device name that does not exist fails the same way
// on any machine.
TEST_F(SdlAudioTest, WithoutASoundDeviceItSaysSoOnceAndAlsasOwnLinesGoToTheLog) {
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    ScopedEnv device("AUDIODEV", "pinwheel_no_such_device");
    auto stderrFile = std::filesystem::temp_directory_path() /
                      ("pinwheel-audio-stderr-" + std::to_string(::getpid()));
    engine::LogCapture log;
    bool open = true;
    {
        std::fflush(stderr);
        const int saved = ::dup(2);
        FILE* capture = std::fopen(stderrFile.c_str(), "w");
        ASSERT_NE(capture, nullptr);
        ::dup2(::fileno(capture), 2);
        {
            engine::SdlAudio audio(PINWHEEL_TEST_DATA_DIR "/audio");
            open = audio.deviceOpen();
            EXPECT_EQ(audio.playEffect("tone.mp3"), 0u);
            audio.playBackgroundMusic("tone.mp3", true);
            EXPECT_FALSE(audio.musicPlaying());
        }
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        std::fclose(capture);
    }

    EXPECT_FALSE(open);
    EXPECT_EQ(log.count("no sound device: playing silently"), 1);
    const std::string written = fileText(stderrFile);
    EXPECT_EQ(written.find("ALSA"), std::string::npos) << written;
    std::filesystem::remove(stderrFile);
#if defined(PINWHEEL_HAVE_ALSA)
    bool alsaSaid = false;
    for (const std::string& line : log.lines())
        alsaSaid = alsaSaid || (line.rfind("audio: ALSA ", 0) == 0 &&
                                line.find("pinwheel_no_such_device") != std::string::npos);
    EXPECT_TRUE(alsaSaid) << testing::PrintToString(log.lines());
#endif
}

}  // namespace
