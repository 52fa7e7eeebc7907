package de.vlx.brennfeld.tessaro2.test;

import de.vlx.brennfeld.tessaro2.connect.kelvo.CppHealResult;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/** What the host does with a building's arrays and a heal result, without the library. */
final class HostGeometry {
    private HostGeometry() {}

    /** The polygons of the arrays, identifier -> its own stream (-1, outer ring, -2 and each inner ring). */
    static LinkedHashMap<Integer, int[]> polygons(Solids.Geometry g) {
        LinkedHashMap<Integer, int[]> polygons = new LinkedHashMap<>();
        int k = 0;
        for (int start = 0; start < g.stream.length; k++) {
            int end = start + 1;
            while (end < g.stream.length && g.stream[end] != -1) {
                end++;
            }
            polygons.put(g.polygonIds[k], Arrays.copyOfRange(g.stream, start, end));
            start = end;
        }
        return polygons;
    }

    /**
     * The heal result applied as a host applies it: each reported point takes its new coordinates (a new
     * identifier adds a point), each reported polygon its new stream, an empty stream deletes it, a new
     * identifier adds one at the end.
     */
    static Solids.Geometry apply(Solids.Geometry g, long result) {
        LinkedHashMap<Integer, double[]> points = new LinkedHashMap<>();
        for (int i = 0; i < g.pointIds.length; i++) {
            points.put(g.pointIds[i], Arrays.copyOfRange(g.points, 3 * i, 3 * i + 3));
        }
        int[] vertexIds = CppHealResult.getChangedOrAddedVertexIds(result);
        double[] values = CppHealResult.getChangedOrAddedVertexValues(result);
        for (int i = 0; i < vertexIds.length; i++) {
            points.put(vertexIds[i], Arrays.copyOfRange(values, 3 * i, 3 * i + 3));
        }
        LinkedHashMap<Integer, int[]> polygons = polygons(g);
        for (int id : CppHealResult.getChangedOrAddedPolygonIds(result)) {
            int[] stream = CppHealResult.getChangedOrAddedPolygon(result, id);
            if (stream.length == 0) {
                polygons.remove(id);
            } else {
                polygons.put(id, stream);
            }
        }
        double[] xyz = new double[3 * points.size()];
        int[] pointIds = new int[points.size()];
        int i = 0;
        for (Map.Entry<Integer, double[]> p : points.entrySet()) {
            pointIds[i] = p.getKey();
            System.arraycopy(p.getValue(), 0, xyz, 3 * i, 3);
            i++;
        }
        List<Integer> stream = new ArrayList<>();
        int[] polygonIds = new int[polygons.size()];
        i = 0;
        for (Map.Entry<Integer, int[]> p : polygons.entrySet()) {
            polygonIds[i++] = p.getKey();
            for (int entry : p.getValue()) {
                stream.add(entry);
            }
        }
        return new Solids.Geometry(xyz, pointIds, stream.stream().mapToInt(Integer::intValue).toArray(),
                polygonIds);
    }

    /** The rings of a stream, each without its leading -1 or -2. */
    static List<int[]> rings(int[] stream) {
        List<int[]> rings = new ArrayList<>();
        int start = 0;
        for (int i = 1; i <= stream.length; i++) {
            if (i == stream.length || stream[i] < 0) {
                rings.add(Arrays.copyOfRange(stream, start + 1, i));
                start = i;
            }
        }
        return rings;
    }

    /** The ring without points repeated next to each other (around the end too). */
    static int[] distinctInOrder(int[] ring) {
        List<Integer> out = new ArrayList<>();
        for (int p : ring) {
            if (out.isEmpty() || out.get(out.size() - 1) != p) {
                out.add(p);
            }
        }
        while (out.size() > 1 && out.get(0).equals(out.get(out.size() - 1))) {
            out.remove(out.size() - 1);
        }
        return out.stream().mapToInt(Integer::intValue).toArray();
    }

    /**
     * How many edges of the arrays are not used by exactly two polygon rings (edges by point identifiers,
     * repeated points and rings of fewer than three distinct points left out); -1 when no ring is left. A
     * closed solid has none.
     */
    static int openEdges(Solids.Geometry g) {
        Map<Long, Integer> uses = new HashMap<>();
        for (int[] ring : rings(g.stream)) {
            int[] r = distinctInOrder(ring);
            if (r.length < 3) {
                continue;
            }
            for (int k = 0; k < r.length; k++) {
                int a = Math.min(r[k], r[(k + 1) % r.length]);
                int b = Math.max(r[k], r[(k + 1) % r.length]);
                uses.merge(((long) a << 32) | (b & 0xffffffffL), 1, Integer::sum);
            }
        }
        if (uses.isEmpty()) {
            return -1;
        }
        return (int) uses.values().stream().filter(n -> n != 2).count();
    }

    /** The identifiers of the polygons with a ring of fewer than three points, which setGeometry refuses. */
    static List<Integer> shortRingPolygons(Solids.Geometry g) {
        List<Integer> ids = new ArrayList<>();
        for (Map.Entry<Integer, int[]> p : polygons(g).entrySet()) {
            for (int[] ring : rings(p.getValue())) {
                if (ring.length < 3) {
                    ids.add(p.getKey());
                    break;
                }
            }
        }
        return ids;
    }

    /** min x, y, z then max x, y, z of the points the polygons use; null when there are none. */
    static double[] box(Solids.Geometry g) {
        Map<Integer, Integer> index = new HashMap<>();
        for (int i = 0; i < g.pointIds.length; i++) {
            index.put(g.pointIds[i], i);
        }
        double[] box = null;
        for (int entry : g.stream) {
            Integer i = entry < 0 ? null : index.get(entry);
            if (i == null) {
                continue;
            }
            if (box == null) {
                box = new double[] {Double.MAX_VALUE, Double.MAX_VALUE, Double.MAX_VALUE, -Double.MAX_VALUE,
                    -Double.MAX_VALUE, -Double.MAX_VALUE};
            }
            for (int c = 0; c < 3; c++) {
                box[c] = Math.min(box[c], g.points[3 * i + c]);
                box[3 + c] = Math.max(box[3 + c], g.points[3 * i + c]);
            }
        }
        return box;
    }

    /** Whether {@code outer} grown by {@code tolerance} holds {@code inner}. */
    static boolean boxHolds(double[] outer, double[] inner, double tolerance) {
        if (outer == null || inner == null) {
            return false;
        }
        for (int c = 0; c < 3; c++) {
            if (inner[c] < outer[c] - tolerance || inner[3 + c] > outer[3 + c] + tolerance) {
                return false;
            }
        }
        return true;
    }

    /** Whether {@code after} has a polygon identifier that {@code before} lacks. */
    static boolean hasNewPolygons(Solids.Geometry before, Solids.Geometry after) {
        Set<Integer> known = new HashSet<>();
        for (int id : before.polygonIds) {
            known.add(id);
        }
        for (int id : after.polygonIds) {
            if (!known.contains(id)) {
                return true;
            }
        }
        return false;
    }
}
