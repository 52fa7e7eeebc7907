package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Heals one feature with one method and returns its heal result, which the caller frees with CppHealResult.delete. */
public final class CppPolygonHealing {
    private CppPolygonHealing() {}

    /** Makes nothing; the value 1 is not a handle. */
    public static native long createCppPolygonHealing();

    /** Frees nothing. */
    public static native void disposeCppPolygonHealing(long healing);

    /** Makes the listed polygons of the feature planar; the heal result lists the moved and new points. */
    public static native long healPlanarity(long feature, int[] polygonIds);

    /** Closes the holes of the feature's solid. */
    public static native long healSolidNotClosed(long feature);
}
