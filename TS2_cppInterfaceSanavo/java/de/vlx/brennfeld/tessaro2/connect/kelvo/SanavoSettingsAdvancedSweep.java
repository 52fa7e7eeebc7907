package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Settings of planarity and the two sweeps. */
public final class SanavoSettingsAdvancedSweep {
    private SanavoSettingsAdvancedSweep() {}

    public static native long createCppClass(boolean verbose, boolean printFilterDetails, boolean writeDebugIV,
            double maxMinEdgeLength, double maxMovementDistance, double closeToZeroDistance,
            boolean usePlanarity, boolean useSimplePlane, double planarityTolerance, boolean useSweepPlane,
            boolean pushOnly, boolean pullOnly, boolean sortPlaneByMinEdgeLength, boolean sortPlaneByFaceArea,
            boolean sortPlaneByDistance, boolean useSweepRotate, double maxRotationAngle,
            boolean sortRotateByMovementDistance, boolean sortRotateByAngle, boolean sortRotateByFaceArea);

    public static native void disposeCppClass(long settings);
}
