package de.vlx.brennfeld.tessaro2.test;

import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;

/** Solids with holes for the healing tests, as the host hands them over. */
final class Solids {
    private Solids() {}

    static final int BOTTOM = 100;
    static final int TOP = 101;

    /** The four arrays of CppFeature.setGeometry. */
    static final class Geometry {
        final double[] points;
        final int[] pointIds;
        final int[] stream;
        final int[] polygonIds;

        Geometry(double[] points, int[] pointIds, int[] stream, int[] polygonIds) {
            this.points = points;
            this.pointIds = pointIds;
            this.stream = stream;
            this.polygonIds = polygonIds;
        }

        long feature(String name) {
            long f = CppFeature.createCppFeature(name);
            if (!CppFeature.setGeometry(f, 1, points, pointIds, stream, polygonIds)) {
                throw new IllegalStateException("geometry refused");
            }
            return f;
        }
    }

    /**
     * The unit cube of points 10..17 (14..17 on top) and outward quads 100..105 (bottom, top, y = 0, x = 1,
     * y = 1, x = 0), without the omitted polygons, point {@code lifted} raised by {@code lift}.
     */
    static Geometry cube(Set<Integer> omitted, int lifted, double lift) {
        double[] points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
        int[] pointIds = {10, 11, 12, 13, 14, 15, 16, 17};
        for (int i = 0; i < pointIds.length; i++) {
            if (pointIds[i] == lifted) {
                points[3 * i + 2] += lift;
            }
        }
        int[][] quads = {{10, 13, 12, 11}, {14, 15, 16, 17}, {10, 11, 15, 14}, {11, 12, 16, 15},
            {12, 13, 17, 16}, {13, 10, 14, 17}};
        List<Integer> stream = new ArrayList<>();
        List<Integer> ids = new ArrayList<>();
        for (int q = 0; q < quads.length; q++) {
            if (omitted.contains(100 + q)) {
                continue;
            }
            stream.add(-1);
            for (int p : quads[q]) {
                stream.add(p);
            }
            ids.add(100 + q);
        }
        return new Geometry(points, pointIds, toArray(stream), toArray(ids));
    }

    /**
     * Two closed unit cubes that touch along the vertical edge 12-16: four faces on one edge, whose two
     * co-edges without partner are the whole rim.
     */
    static Geometry cubesOnOneEdge() {
        Geometry a = cube(Set.of(), 0, 0);
        double[] points = new double[a.points.length + 18];
        System.arraycopy(a.points, 0, points, 0, a.points.length);
        int[] pointIds = new int[14];
        System.arraycopy(a.pointIds, 0, pointIds, 0, 8);
        // The second cube's points 20..27 are the first's moved by (1, 1, 0); 20 and 24 are 12 and 16.
        int n = 8;
        for (int i = 0; i < 8; i++) {
            if (i == 0 || i == 4) {
                continue;
            }
            pointIds[n] = 20 + i;
            points[3 * n] = a.points[3 * i] + 1;
            points[3 * n + 1] = a.points[3 * i + 1] + 1;
            points[3 * n + 2] = a.points[3 * i + 2];
            n++;
        }
        int[] stream = new int[2 * a.stream.length];
        System.arraycopy(a.stream, 0, stream, 0, a.stream.length);
        for (int i = 0; i < a.stream.length; i++) {
            int p = a.stream[i];
            stream[a.stream.length + i] = p < 0 ? p : p == 10 ? 12 : p == 14 ? 16 : p + 10;
        }
        int[] polygonIds = new int[12];
        for (int i = 0; i < 6; i++) {
            polygonIds[i] = a.polygonIds[i];
            polygonIds[6 + i] = a.polygonIds[i] + 10;
        }
        return new Geometry(points, pointIds, stream, polygonIds);
    }

    private static int[] toArray(List<Integer> list) {
        int[] array = new int[list.size()];
        for (int i = 0; i < array.length; i++) {
            array[i] = list.get(i);
        }
        return array;
    }
}
