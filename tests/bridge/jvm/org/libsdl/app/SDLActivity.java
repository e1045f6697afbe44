package org.libsdl.app;

// Test-only stand-in for SDL's activity, so the host double compiles as the
// real host does. On a device SDL's own class loads the libraries and starts
// SDL_main on its "SDLThread"; the JVM tests do that themselves.
public class SDLActivity {
    private volatile boolean finishing = false;

    // SDL's native: a hint's value as the game set it (the test's probe
    // library stands in for SDL's Android glue here).
    public static native boolean nativeGetHintBoolean(String name, boolean defaultValue);

    // As SDL's activity does: the back button is left to the game when it has
    // SDL trap it, and finishes the activity otherwise.
    public void onBackPressed() {
        if (nativeGetHintBoolean("SDL_ANDROID_TRAP_BACK_BUTTON", false)) return;
        if (!isFinishing()) finish();
    }

    public boolean isFinishing() { return finishing; }

    public void finish() { finishing = true; }
}
