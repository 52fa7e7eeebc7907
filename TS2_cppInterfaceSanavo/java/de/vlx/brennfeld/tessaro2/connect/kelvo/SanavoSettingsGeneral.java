package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** General switches and body comparisons of a repair run. */
public final class SanavoSettingsGeneral {
    private SanavoSettingsGeneral() {}

    public static native long createCppClass(boolean verboseIntegrityCheck, boolean verbose,
            boolean compareSmallestAngle, boolean compareSmallAngles, double smallAngleThreshold,
            boolean compareShortestEdge, boolean compareShortEdges, double shortEdgeThreshold,
            boolean compareVolume, boolean compareFacesAndVertices);

    public static native void disposeCppClass(long settings);
}
