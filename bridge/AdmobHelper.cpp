/*
 * Turns each game request into a call of a static host method by name. The host is looked up anew
 * for every call, so one installed later is used from then on.
 */
#include "bridge/AdmobHelper.h"

#include "app/Globals.h"
#include "bridge/HostLookup.h"
#include "engine/base/Log.h"

namespace {

void callHost(const char* method) {
    currentHost().callStaticVoid(HostActivityClassName, method);
}

}  // namespace

// The answer lands in a local first: when the call fails, scale_view keeps its value, and a screen
// still polling at 1.0 asks again in the next frame.
void AdmobHelper::getScale_View() {
    float factor = 0.0f;
    if (!currentHost().callStaticFloat(HostActivityClassName, "getScaleLevel", &factor)) return;
    scale_view = factor;
    engine::log("Get Scale Height %f", scale_view);
}

// The log lines below are written whether or not the host has the method.
void AdmobHelper::showAdFullScreen() {
    callHost("showFullAd");
    engine::log("Android full screen called");
}

void AdmobHelper::AppLovin_FullAd() {
    callHost("AppLovin_FullAd");
    engine::log("AppLovin_FullAd CALLED");
}

void AdmobHelper::showVideo() {
    callHost("displayVideoAds");
    engine::log("showVideo");
}

// "extiDialog" is the host's spelling.
void AdmobHelper::exitDialog() {
    callHost("extiDialog");
}
void AdmobHelper::shareApp() {
    callHost("shareApp");
}
void AdmobHelper::rateUs() {
    callHost("rateUs");
}
void AdmobHelper::moreGames() {
    callHost("moreGames");
}
void AdmobHelper::game1_link() {
    callHost("Game_1_clicked");
}
void AdmobHelper::game2_link() {
    callHost("Game_2_clicked");
}
void AdmobHelper::game3_link() {
    callHost("Game_3_clicked");
}
void AdmobHelper::game4_link() {
    callHost("Game_4_clicked");
}
