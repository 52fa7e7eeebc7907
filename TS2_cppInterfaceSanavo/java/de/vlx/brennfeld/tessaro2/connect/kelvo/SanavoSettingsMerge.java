package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Settings of merge and collapse; the second switch is not used. */
public final class SanavoSettingsMerge {
    private SanavoSettingsMerge() {}

    public static native long createCppClass(boolean useMerge, boolean unused, boolean verbose,
            double minEdgeLength, double angleTolerance);

    public static native void disposeCppClass(long settings);
}
