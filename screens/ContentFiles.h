// Every content file the game can ask for, by name: the one list that the generator writes,
// the content tests check and the desktop looks for before it opens a window.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "screens/CarLayouts.h"

namespace content {

// Bounds the paint, tyre, thumbnail and sticker loops in files(). With eight cars, one more item
// adds 20 names: two for each car, three thumbnails and one sticker.
inline constexpr int kRowItems = 10;  // items in each decoration row

// Takes up to three ints for the %d places in the format; printf ignores surplus arguments, so
// "Bird-%d.png" with 3 gives "Bird-3.png" and the two zeros go unused.
inline std::string formatName(const char* format, int a, int b = 0, int c = 0) {
    // Holds 127 characters and the terminator; snprintf cuts a longer name short without any sign
    // here.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

// Particle files and the texture each one names.
struct ParticleFile {
    const char* plist;
    // Kept in step with the plist by hand, as nothing in this header opens the plist to read it.
    const char* texture;
};
inline const std::vector<ParticleFile>& particleFiles() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ParticleFile> files = {
        {"toolSuccessShine.plist", "particle_shine.png"},
        {"shower_particle.plist", "particle_water.png"},
        {"Drayer.plist", "particle_puff.png"},
        {"toolSuccessDiamonds.plist", "particle_diamond.png"},
    };
    return files;
}

// Builds a fresh list on each call: the fixed names first, then the numbered runs, then the
// particle files. Nothing removes duplicates, so a name added twice is listed twice.
inline std::vector<std::string> files() {
    std::vector<std::string> names = {"level_screen_bg.jpg",
                                      "main-scrn_BG.jpg",
                                      "road.jpg",
                                      "Loading_Background.png",
                                      "Loding_Tessaly_Title.png",
                                      "green_btn.png",
                                      "wash_bubble.png",
                                      "Water_Drop.png",
                                      "Setting_Setting.png",
                                      "Setting_Menu.png",
                                      "Setting_Sound-On.png",
                                      "Setting_Sound-Off.png",
                                      "Setting_More.png",
                                      "Setting_Share.png",
                                      "Setting_Rate-Us.png",
                                      "Setting_Home.png",
                                      "Setting_Close_new.png",
                                      "next_level.png",
                                      "prev_level.png",
                                      "Getfree.png",
                                      "Next-Button.png",
                                      "Stand.png",
                                      "Stand_copy.png",
                                      "PopUp_Close.png",
                                      "popup.png",
                                      "black_bg.png",
                                      "Multi_Button.png",
                                      "Main_scren_Play.png",
                                      "Gate_spot.png",
                                      "Gate_pip.png",
                                      "Gate_trail.png",
                                      "Gate_goal.png",
                                      "Gate_hand.png",
                                      "Game_frame.png",
                                      "Tap.mp3",
                                      "Particle_sound.mp3",
                                      "lumora_mainsound.mp3"};
    // The bounds of these runs are plain literals: a picture with a higher number stays off the
    // list until its bound is raised.
    for (int i = 1; i <= 3; ++i) {
        names.push_back(formatName("Cloud-%d.png", i));
        names.push_back(formatName("Tree-%d.png", i));
    }
    for (int i = 1; i <= 5; ++i) names.push_back(formatName("Bird-%d.png", i));
    for (int i = 1; i <= 4; ++i) {
        names.push_back(formatName("Loading-%d.png", i));
        names.push_back(formatName("Game_%d.jpg", i));
    }
    // This ten is separate from kRowItems, so a longer decoration row leaves these pictures as
    // they are.
    for (int i = 1; i <= 10; ++i) {
        names.push_back(formatName("boy%d.png", i));
        names.push_back(formatName("girl%d.png", i));
    }
    for (int i = 1; i <= 11; ++i) {
        names.push_back(formatName("Language_title_%d.png", i));
        names.push_back(formatName("Language_%d.png", i));
    }
    for (int i = 1; i <= 6; ++i) names.push_back(formatName("Dress_up_btn_%d.png", i));
    // A new row in kCarLayouts adds its 23 names by itself, but the patterns are spelled out here
    // again, so a renamed picture must change in both places.
    for (int car = 1; car <= cars::kCars; ++car) {
        names.push_back(formatName("Level_screen_car_%d.png", car));
        names.push_back(formatName("dust_car_%d.png", car));
        names.push_back(formatName("dust_%d-2.png", car));
        for (int n = 1; n <= kRowItems; ++n) {
            names.push_back(formatName("carcolor_%d_btn_3_decorate_%d.png", car, n));
            names.push_back(formatName("cartire_%d_btn_1_decorate_%d.png", car, n));
        }
    }
    // The thumbnails of the decoration panel, one set shared by all cars, hence the fixed car_1.
    for (int category = 1; category <= 3; ++category)
        for (int n = 1; n <= kRowItems; ++n)
            names.push_back(formatName("car_1_btn_%d_decorate_%d.png", category, n));
    for (int n = 1; n <= kRowItems; ++n)
        names.push_back(formatName("carstiker_1_btn_2_decorate_%d.png", n));
    // Taken from particleFiles(), so a new effect needs only a row there to have both its files
    // listed.
    for (const ParticleFile& file : particleFiles()) {
        names.push_back(file.plist);
        names.push_back(file.texture);
    }
    return names;
}

}  // namespace content
