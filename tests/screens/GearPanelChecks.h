#pragma once

// What both settings panels are checked for: they are one gear panel in two
// styles.
#include <gtest/gtest.h>

#include <array>

#include "engine/audio/RecordingAudio.h"
#include "screens/GearPanel.h"

// The five buttons, tags 1 to 5 with `images` in that order: each shows its
// picture pressed or not, and its menu is drawn above the panel's other children.
inline void expectButtons(const GearPanel* panel, const std::array<const char*, 5>& images) {
    for (int tag = 1; tag <= 5; ++tag) {
        SCOPED_TRACE(tag);
        const char* image = images[static_cast<size_t>(tag - 1)];
        EXPECT_EQ(panel->button(tag)->getTag(), tag);
        EXPECT_EQ(panel->button(tag)->getNormalImage(), image);
        EXPECT_EQ(panel->button(tag)->getSelectedImage(), image);
        EXPECT_EQ(panel->menu(tag)->getLocalZOrder(), 100);
    }
}

// Sound off as a panel shows it and leaves it: the sound button's off picture,
// both volumes at 0.
inline void expectSoundOff(const GearPanel* panel, engine::RecordingAudio& audio) {
    const engine::MenuItemImage* sound = panel->button(GearPanel::kSound);
    EXPECT_EQ(sound->getNormalImage(), "Setting_Sound-Off.png");
    EXPECT_EQ(sound->getSelectedImage(), "Setting_Sound-Off.png");
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
}

// Sound on as a panel turns it on: the on picture, effects at full volume and
// the music at its quiet 0.3.
inline void expectSoundOn(const GearPanel* panel, engine::RecordingAudio& audio) {
    const engine::MenuItemImage* sound = panel->button(GearPanel::kSound);
    EXPECT_EQ(sound->getNormalImage(), "Setting_Sound-On.png");
    EXPECT_EQ(sound->getSelectedImage(), "Setting_Sound-On.png");
    EXPECT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.3f);
}
