package org.pinwheel.carwash;

import android.util.Log;
import org.libsdl.app.SDLActivity;

// The host activity: SDL's activity loads the native libraries and runs the
// game's SDL_main on its own thread ("SDLThread"). The static methods below
// are the host services the game calls by name through JNI, always on that
// thread; the ad networks, dialogs and links behind them are this app's
// choice. Each one here only logs: put the real services in their place.
public class AppActivity extends SDLActivity {
    private static final String TAG = "pinwheel host";

    // The game's reward call back and timer hook. Call them on the game's
    // thread (from a host method, or queue them there); the game also hands a
    // call from another thread over to its own.
    public static native void callCppMethod();
    public static native void TimerStart();
    // The grown-ups' gate before rating, sharing, more games and the promoted
    // games: off until switched on here, then kept by the game across
    // restarts until switched again. Any thread, any time (also before the
    // game runs: it takes the setting at its next frame).
    public static native void setGrownUpGate(boolean on);

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "main"};
    }

    // The share of the screen height the game may use, above the banner;
    // exactly 1.0 means "not known yet" and the game asks again next frame.
    public static float getScaleLevel() {
        return 1.0f;
    }

    public static void showFullAd() { Log.d(TAG, "showFullAd"); }
    public static void AppLovin_FullAd() { Log.d(TAG, "AppLovin_FullAd"); }

    // A rewarded video; call callCppMethod() once it has been watched.
    public static void displayVideoAds() { Log.d(TAG, "displayVideoAds"); }

    public static void extiDialog() { Log.d(TAG, "extiDialog"); }
    public static void shareApp() { Log.d(TAG, "shareApp"); }
    public static void rateUs() { Log.d(TAG, "rateUs"); }
    public static void moreGames() { Log.d(TAG, "moreGames"); }
    public static void Game_1_clicked() { Log.d(TAG, "Game_1_clicked"); }
    public static void Game_2_clicked() { Log.d(TAG, "Game_2_clicked"); }
    public static void Game_3_clicked() { Log.d(TAG, "Game_3_clicked"); }
    public static void Game_4_clicked() { Log.d(TAG, "Game_4_clicked"); }
}
