package de.vlx.brennfeld.tessaro2;

/** The one place that loads the native library. */
public final class NativeLibrary {
    private static boolean loaded;

    private NativeLibrary() {}

    /** Loads the library from an absolute path; later calls do nothing. */
    public static synchronized void load(String absolutePath) {
        if (loaded) {
            return;
        }
        System.load(absolutePath);
        loaded = true;
    }

    /** Loads the library named by the system property "kelvo.library". */
    public static void loadFromProperty() {
        String path = System.getProperty("kelvo.library");
        if (path == null || path.isEmpty()) {
            throw new IllegalStateException("system property kelvo.library is not set");
        }
        load(path);
    }
}
