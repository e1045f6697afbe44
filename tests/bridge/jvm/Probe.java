package pinwheel.jvmtest;

// Test-only reach into the native side (libpinwheel_jvmprobe).
public final class Probe {
    private Probe() {}

    // Loads both libraries through this class's loader, like the host app does.
    public static void load(String jniLibrary, String probeLibrary) {
        System.load(jniLibrary);
        System.load(probeLibrary);
    }

    public static native void markMainThread();
    public static native void drainMainThread();
    public static native void useMemoryStore();
    public static native String journal();
    public static native void clearJournal();
    public static native void setVideo(int car, int value);
    public static native float scaleView();
    public static native void setScaleView(float value);
    public static native void startLogCapture();
    public static native String logLines();
    public static native boolean gameAppCreated();
    public static native boolean callBridge(String bridgeMethod);
    public static native boolean callBridgeOnNativeThread(String[] bridgeMethods, int repeat);
    public static native boolean callBridgeWithoutReturning(String[] bridgeMethods, int total);
    public static native int callBridgeOnManyNativeThreads(String[] bridgeMethods, int threads,
                                                           int together);
    public static native boolean lookupVoid(String className, String method);
    public static native float lookupFloat(String className, String method);
    public static native int lookupVoidOnNativeThread(String className, String method, int repeat);
    public static native boolean findClassOnNativeThread(String className);
}
