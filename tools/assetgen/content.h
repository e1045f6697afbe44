// Everything that is not a car: backgrounds, the loading screen's figures, buttons, the
// washing tools, text pictures, particle files and sounds.
#pragma once

#include <string>

#include "tools/assetgen/draw.h"

namespace assetgen {

void writeBackgrounds(Output& out);
void writeLoadingScreen(Output& out);
void writeButtons(Output& out);
void writeWashing(Output& out);
void writeParticles(Output& out);
void writeText(Output& out);
void writeMusic(Output& out);
void writeEffects(Output& out);
// A full-size picture of a car as the wash bay, the drive-in and the drive-off place it,
// with its wash points and wheel centres marked, for review only.
void writeFitSheet(const std::string& dir, int car);
// The finished files put together as the screens place them, for review only.
void writeScreenPreviews(const std::string& assets, const std::string& dir);

}  // namespace assetgen
