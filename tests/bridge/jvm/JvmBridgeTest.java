import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

// Starts the bridge checks inside a class loader of their own, as an Android
// app's classes live in theirs: args are the host classes directory, the
// checks class, libpinwheel_jni and the probe library.
public final class JvmBridgeTest {
    public static void main(String[] args) throws Exception {
        URL hostClasses = new File(args[0]).toURI().toURL();
        try (URLClassLoader loader =
                 new URLClassLoader(new URL[] {hostClasses}, ClassLoader.getPlatformClassLoader())) {
            Class<?> checks = Class.forName(args[1], true, loader);
            int failures = (Integer) checks.getMethod("run", String.class, String.class)
                                   .invoke(null, args[2], args[3]);
            System.exit(failures == 0 ? 0 : 1);
        }
    }
}
