package de.vlx.brennfeld.tessaro2;

/** Start-up natives of the native library. */
public final class CppInitializer {
    private CppInitializer() {}

    /** Registers every native class; call once before any other native. */
    public static native boolean initCppLibrary();

    /** Compares the interface tags of the Java side with those the library was built against. */
    public static native boolean checkVersions(String jreVersion);
}
