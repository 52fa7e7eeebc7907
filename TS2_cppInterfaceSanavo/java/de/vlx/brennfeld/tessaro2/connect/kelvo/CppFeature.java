package de.vlx.brennfeld.tessaro2.connect.kelvo;

/** Natives that create and fill one building feature. */
public final class CppFeature {
    private CppFeature() {}

    public static native long createCppFeature(String id);

    public static native void disposeCppFeature(long feature);

    public static native boolean setGeometry(long feature, int geometryNumber, double[] coordinates,
            int[] pointIds, int[] polygonStream, int[] polygonIds);

    public static native boolean setLoD(long feature, int lod);

    public static native int getCppPointId(long feature, int javaPointId);

    public static native int getCppPolygonId(long feature, int javaPolygonId);

    public static native double[] getPoints(long feature);

    public static native void printMesh(long feature);

    public static native void writeMeshToInventor(long feature, String path);
}
