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

enum class Sound { OFF, ON };

// The sound as a panel shows it and leaves it: the sound button's picture, and
// the volumes (off: both 0; on: effects at full volume, the music at its quiet 0.3).
inline void expectSound(const GearPanel* panel, engine::RecordingAudio& audio, Sound sound) {
    const bool on = sound == Sound::ON;
    const char* image = on ? "Setting_Sound-On.png" : "Setting_Sound-Off.png";
    const engine::MenuItemImage* button = panel->button(GearPanel::kSound);
    EXPECT_EQ(button->getNormalImage(), image);
    EXPECT_EQ(button->getSelectedImage(), image);
    EXPECT_EQ(audio.getEffectsVolume(), on ? 1.0f : 0.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), on ? 0.3f : 0.0f);
}
