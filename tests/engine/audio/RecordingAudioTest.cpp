/*
 * Drives RecordingAudio through plays, volume changes, pauses and stops, then reads back what it
 * kept. A play is stored with the volumes and the time of its start, so later calls do not alter
 * it. Next to the plays the object holds the current music and effects state and a text list of
 * the calls made, and the tests compare these three views. Failed plays are checked through a
 * LogCapture that must be alive while they happen.
 */
#include <gtest/gtest.h>

#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"

namespace {

using engine::RecordingAudio;

TEST(RecordingAudio, KeepsEveryPlayInOrderWithTheVolumesAndTimeOfThatMoment) {
    double clock = 0.0;
    // The lambda reads clock by reference, so an assignment to it below sets the time stamped on
    // the plays that follow.
    RecordingAudio audio([&] { return clock; });
    audio.playBackgroundMusic("music.mp3", true);
    audio.setBackgroundMusicVolume(0.5f);
    clock = 1.5;
    audio.playEffect("Tap.mp3");
    audio.setEffectsVolume(0.0f);
    clock = 2.0;
    audio.playEffect("Particle_sound.mp3", false, 1.0f, -0.5f, 0.8f);
    audio.setEffectsVolume(1.0f);
    clock = 3.25;
    audio.playEffect("Tap.mp3");

    // Music and effects share one list in call order: one music play and three effects. The volume
    // changes add no entry.
    ASSERT_EQ(audio.plays().size(), 4u);
    const auto& music = audio.plays()[0];
    EXPECT_TRUE(music.music);
    EXPECT_TRUE(music.loop);
    EXPECT_EQ(music.musicVolume, 1.0f);  // the volume was lowered only after it started

    auto effects = audio.effects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0].time, 1.5);
    EXPECT_EQ(effects[0].musicVolume, 0.5f);
    EXPECT_EQ(effects[1].file, "Particle_sound.mp3");
    EXPECT_EQ(effects[1].effectsVolume, 0.0f);
    EXPECT_EQ(effects[1].pan, -0.5f);
    EXPECT_EQ(effects[1].gain, 0.8f);
    EXPECT_EQ(effects[2].time, 3.25);
    EXPECT_NE(effects[0].id, effects[2].id);

    EXPECT_EQ(audio.effectCount("Tap.mp3"), 2);
    // This play began while the effects volume was 0, so it stays inaudible although the volume is
    // back at 1 by now.
    EXPECT_EQ(audio.audibleEffectCount("Particle_sound.mp3"), 0);
    EXPECT_EQ(audio.audibleEffectCount("Tap.mp3"), 2);
    EXPECT_EQ(audio.lastEffect()->file, "Tap.mp3");
}

TEST(RecordingAudio, StampsWithACounterWithoutAClock) {
    RecordingAudio audio;
    audio.playEffect("a.mp3");
    audio.playEffect("b.mp3");
    // The comparison is strict: two plays in direct succession must still get different, rising
    // times.
    EXPECT_LT(audio.effects()[0].time, audio.effects()[1].time);
}

TEST(RecordingAudio, FollowsMusicAndEffectsStateThroughPauseAndResume) {
    RecordingAudio audio;
    EXPECT_FALSE(audio.musicPaused());
    audio.pauseBackgroundMusic();  // nothing playing: nothing to pause
    EXPECT_FALSE(audio.musicPaused());

    audio.playBackgroundMusic("music.mp3", true);
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    // Pausing keeps the file name, so musicFile() alone does not tell whether music is sounding;
    // stopping clears it.
    EXPECT_EQ(audio.musicFile(), "music.mp3");
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_TRUE(audio.musicPaused());
    EXPECT_TRUE(audio.effectsPaused());

    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_FALSE(audio.effectsPaused());

    audio.stopBackgroundMusic();
    EXPECT_EQ(audio.musicFile(), "");
    EXPECT_FALSE(audio.musicPlaying());

    std::vector<std::string> expected{"pauseBackgroundMusic",  "playBackgroundMusic music.mp3 loop",
                                      "pauseBackgroundMusic",  "pauseAllEffects",
                                      "resumeBackgroundMusic", "resumeAllEffects",
                                      "stopBackgroundMusic"};
    // The first pause is listed although it found nothing to pause: the list holds the requests,
    // whatever their outcome.
    EXPECT_EQ(audio.calls(), expected);
}

TEST(RecordingAudio, ClampsVolumesToZeroToOne) {
    RecordingAudio audio;
    audio.setBackgroundMusicVolume(1.5f);
    audio.setEffectsVolume(-0.2f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
}

TEST(RecordingAudio, AMissingFilePlaysNothingAndLogsOnce) {
    engine::LogCapture log;
    RecordingAudio audio;
    audio.setMissing("gone.mp3");
    EXPECT_EQ(audio.playEffect("gone.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("gone.mp3"), 0u);
    audio.playBackgroundMusic("gone.mp3", true);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_EQ(audio.musicFile(), "");
    // Three attempts, two as effect and one as music, share a single log line for the name.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("audio: cannot play \"gone.mp3\": not found"));
}

}  // namespace
