package de.vlx.brennfeld.tessaro2.test;

import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import java.util.ArrayList;
import java.util.List;

/**
 * Buildings for the healing tests: a unit cube (points 101..108, polygons 201..206, top 202) whose corner 107
 * (1, 1, 1) is moved, with walls split into triangles at that corner so that more faces meet there.
 */
final class Heals {
    private Heals() {}

    static final int TOP = 202;

    private static final int[] BOTTOM = {101, 104, 103, 102};
    private static final int[] TOP_RING = {105, 106, 107, 108};
    private static final int[] WALL_Y0 = {101, 102, 106, 105};
    private static final int[] WALL_Y1 = {103, 104, 108, 107};
    private static final int[] WALL_X0 = {101, 105, 108, 104};
    private static final int[] WALL_X1 = {102, 103, 107, 106};

    /** A feature of the cube with 107 at height z and the given polygons, numbered from 201. */
    static long cube(String name, double z107, int[]... polygons) {
        double[] xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, z107, 0, 1, 1};
        int[] pointIds = {101, 102, 103, 104, 105, 106, 107, 108};
        List<Integer> stream = new ArrayList<>();
        int[] polygonIds = new int[polygons.length];
        for (int i = 0; i < polygons.length; i++) {
            stream.add(-1);
            for (int p : polygons[i]) {
                stream.add(p);
            }
            polygonIds[i] = 201 + i;
        }
        long f = CppFeature.createCppFeature(name);
        if (!CppFeature.setGeometry(f, 1, xyz, pointIds, stream.stream().mapToInt(Integer::intValue).toArray(),
                polygonIds)) {
            throw new IllegalStateException("cube " + name + " did not build");
        }
        return f;
    }

    /** Every top corner has one edge leaving the top. */
    static long liftedCorner(String name, double h) {
        return cube(name, 1 + h, BOTTOM, TOP_RING, WALL_Y0, WALL_Y1, WALL_X0, WALL_X1);
    }

    /** 107 lowered, four faces there (wall x = 1 split: 206, 207); both edges leaving the top grow. */
    static long pulledCorner(String name, double h) {
        return cube(name, 1 - h, BOTTOM, TOP_RING, WALL_Y0, WALL_Y1, WALL_X0, new int[] {102, 103, 107},
                new int[] {102, 107, 106});
    }

    /** 107 raised, five faces there (walls split: 204 and 207, 206 and 208); its three edges shorten. */
    static long cutCorner(String name, double h) {
        return cube(name, 1 + h, BOTTOM, TOP_RING, WALL_Y0, new int[] {103, 104, 107}, WALL_X0,
                new int[] {102, 103, 107}, new int[] {104, 108, 107}, new int[] {102, 107, 106});
    }
}
