package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Reads a heal result into new Java arrays, and frees it. */
public final class CppHealResult {
    private CppHealResult() {}

    public static native int[] getChangedOrAddedVertexIds(long healResult);

    /** x, y, z per vertex identifier, in the same order. */
    public static native double[] getChangedOrAddedVertexValues(long healResult);

    public static native int[] getChangedOrAddedPolygonIds(long healResult);

    /** The polygon stream of one polygon; empty for a deleted one. */
    public static native int[] getChangedOrAddedPolygon(long healResult, int polygonId);

    public static native void delete(long healResult);
}
