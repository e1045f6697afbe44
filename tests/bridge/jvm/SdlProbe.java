package pinwheel.jvmtest;

// Test-only reach into SDL, liblog and the store around the shipped library
// (libpinwheel_sdlmain_probe).
public final class SdlProbe {
    private SdlProbe() {}

    // Loads both libraries through this class's loader, like the host app does.
    public static void load(String mainLibrary, String probeLibrary) {
        System.load(mainLibrary);
        System.load(probeLibrary);
    }

    public static native void captureLog();
    public static native void clearLog();
    public static native String logLines();
    public static native boolean awaitLog(String line, long milliseconds);
    public static native int runMain();
    public static native void pushFinger(int phase, long finger, float x, float y);
    public static native void pushBackButton(boolean down);
    public static native void pushLifecycle(int what);
    public static native String readStore(String path);
    public static native boolean setStoreValue(String path, String key, int value);
    public static native boolean onTheLastMainThreadsId();
}
