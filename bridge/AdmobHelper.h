#pragma once

// The game's only way to reach the host activity's services. Each method calls
// one static host method of HostActivityClassName by name; a host that lacks
// it is simply not called and the game goes on.
class AdmobHelper {
  public:
    AdmobHelper() = delete;

    // "getScaleLevel": the share of the screen height the game may use, kept
    // in scale_view (exactly 1.0 means the host has no answer yet).
    static void getScale_View();
    static void showAdFullScreen();
    static void AppLovin_FullAd();
    static void showVideo();
    static void exitDialog();
    static void shareApp();
    static void rateUs();
    static void moreGames();
    // The four cross-promotion tiles.
    static void game1_link();
    static void game2_link();
    static void game3_link();
    static void game4_link();
};
