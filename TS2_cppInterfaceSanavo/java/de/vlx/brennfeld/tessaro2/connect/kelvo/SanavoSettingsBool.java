package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Settings of the union of buildings. */
public final class SanavoSettingsBool {
    private SanavoSettingsBool() {}

    public static native long createCppClass(boolean useUnion, boolean verbose, boolean writeDebugIV,
            boolean useMinkowski, boolean printNefMap, double minkowskiCubeSize, boolean rotateMinkowskiCube);

    public static native void disposeCppClass(long settings);
}
