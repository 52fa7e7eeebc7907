package de.vlx.brennfeld.tessaro2.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppHealResult;
import de.vlx.brennfeld.tessaro2.connect.kelvo.Sanavo;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The union of buildings as the host sees it: through the repair natives and the heal results. */
class UnionTest {
    @BeforeAll
    static void start() {
        NativeLibrary.loadFromProperty();
        CppInitializer.initCppLibrary();
    }

    final List<Long> features = new ArrayList<>();
    final List<Long> results = new ArrayList<>();

    @AfterEach
    void dispose() {
        for (long r : results) {
            CppHealResult.delete(r);
        }
        for (long f : features) {
            CppFeature.disposeCppFeature(f);
        }
    }

    long add(long repair, long feature) {
        features.add(feature);
        assertTrue(Sanavo.addFeature(repair, feature));
        return feature;
    }

    long result(long repair, long feature) {
        long r = Sanavo.getHealResult(repair, feature);
        assertTrue(r != 0, "a heal result");
        results.add(r);
        return r;
    }

    /** The result's vertices, id -> x y z (no assertions: the scenarios run without JUnit). */
    static Map<Integer, double[]> points(long result) {
        int[] ids = CppHealResult.getChangedOrAddedVertexIds(result);
        double[] values = CppHealResult.getChangedOrAddedVertexValues(result);
        Map<Integer, double[]> byId = new HashMap<>();
        for (int i = 0; i < ids.length; i++) {
            byId.put(ids[i], Arrays.copyOfRange(values, 3 * i, 3 * i + 3));
        }
        return byId;
    }

    /** The volume the result's new and changed polygons enclose, over its vertices. */
    static double volume(long result) {
        Map<Integer, double[]> points = points(result);
        double six = 0;
        for (int id : CppHealResult.getChangedOrAddedPolygonIds(result)) {
            for (List<double[]> ring : rings(CppHealResult.getChangedOrAddedPolygon(result, id), points)) {
                double[] a = ring.get(0);
                for (int i = 1; i + 1 < ring.size(); i++) {
                    double[] b = ring.get(i);
                    double[] c = ring.get(i + 1);
                    six += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                            + a[2] * (b[0] * c[1] - b[1] * c[0]);
                }
            }
        }
        return six / 6;
    }

    static List<List<double[]>> rings(int[] stream, Map<Integer, double[]> points) {
        List<List<double[]>> rings = new ArrayList<>();
        for (int entry : stream) {
            if (entry < 0) {
                rings.add(new ArrayList<>());
            } else {
                rings.get(rings.size() - 1).add(points.get(entry));
            }
        }
        return rings;
    }

    /** Every polygon of the result comes back deleted and no vertex is reported. */
    static void assertAllDeleted(long result) {
        int[] polygons = CppHealResult.getChangedOrAddedPolygonIds(result);
        assertEquals(CppFeatureTest.CUBE_POLYGON_IDS.length, polygons.length);
        for (int id : polygons) {
            assertEquals(0, CppHealResult.getChangedOrAddedPolygon(result, id).length, "polygon " + id);
        }
        assertEquals(0, CppHealResult.getChangedOrAddedVertexIds(result).length);
    }

    static int nonEmptyPolygons(long result) {
        int n = 0;
        for (int id : CppHealResult.getChangedOrAddedPolygonIds(result)) {
            if (CppHealResult.getChangedOrAddedPolygon(result, id).length > 0) {
                n++;
            }
        }
        return n;
    }

    @Test
    void twoCubesSharingAFaceBecomeOneBuildingOfVolumeTwo() {
        long s = Repairs.unionOnly(false, false, 0);
        long a = add(s, Repairs.unitBox("A", 0, 0, 0, 0));
        long b = add(s, Repairs.unitBox("B", 1, 0, 0, 1000));
        assertTrue(Sanavo.applySanavoMethods(s));
        long kept = result(s, a);
        assertEquals(2.0, volume(kept), 1e-12);
        assertEquals(6, nonEmptyPolygons(kept), "one box of six faces");
        assertAllDeleted(result(s, b));
    }

    @Test
    void cubesSharingOnlyAnEdgeOrACornerUnite() {
        double[][] others = {{1, 1, 0}, {1, 1, 1}};
        for (double[] at : others) {
            long s = Repairs.unionOnly(false, false, 0);
            long a = add(s, Repairs.unitBox("A", 0, 0, 0, 0));
            long b = add(s, Repairs.unitBox("B", at[0], at[1], at[2], 1000));
            assertTrue(Sanavo.applySanavoMethods(s));
            long kept = result(s, a);
            assertEquals(16, CppHealResult.getChangedOrAddedVertexIds(kept).length, "each cube keeps its corners");
            assertEquals(12, nonEmptyPolygons(kept));
            assertEquals(2.0, volume(kept), 1e-12);
            assertAllDeleted(result(s, b));
        }
    }

    @Test
    void aChainUnitesInListOrder() throws Exception {
        ChildJvm child = ChildJvm.run("union-chain");
        Matcher tries = Pattern.compile("  try to unify building (\\w+) \\(feature \\d+\\)  with building (\\w+)")
                .matcher(child.out);
        List<String> pairs = new ArrayList<>();
        while (tries.find()) {
            pairs.add(tries.group(1) + tries.group(2));
        }
        assertEquals(List.of("AE", "AB", "AE"), pairs, child.out);
        assertTrue(child.out.contains("RESULT 3.0 deleted deleted\n"), child.out);
    }

    @Test
    void theMinkowskiClosingFillsANarrowGapAndKeepsAnIsolatedCube() {
        long s = Repairs.unionOnly(false, true, 1.0);
        long a = add(s, Repairs.unitBox("A", 0, 0, 0, 0));
        long b = add(s, Repairs.unitBox("B", 1.5, 0, 0, 1000));
        long alone = add(s, Repairs.unitBox("ALONE", 10, 0, 0, 2000));
        assertTrue(Sanavo.applySanavoMethods(s));
        assertEquals(2.5, volume(result(s, a)), 1e-9);
        assertAllDeleted(result(s, b));
        long isolated = result(s, alone);
        assertEquals(1.0, volume(isolated), 1e-9);
        assertEquals(8, CppHealResult.getChangedOrAddedVertexIds(isolated).length, "rebuilt from its polyhedron");
    }

    @Test
    void aBuildingFailingValidityReportsItselfAndStaysApart() throws Exception {
        ChildJvm child = ChildJvm.run("union-invalid");
        String err = child.err.replaceAll("\\(\\) : [0-9]+ : ", "() : LINE : ");
        String failed = "  ERROR : cgalunionoperation::CGALUnionOperation::createFeatureIDNefMap() : LINE : ";
        assertTrue(err.startsWith(failed + "building B_OPEN is not closed\n" + failed + "cgal polyhedron is not valid \n"
                + failed + "\nOFF\n8 5 0\n"), err);
        assertTrue(err.contains("canFeaturesBeUnified() : LINE : Element not found\n"), err);
        assertTrue(child.out.contains("RESULT 2.0 kept deleted\n"), child.out);
    }

    @Test
    void aFacetOffItsPlaneByANanometreStillUnites() {
        long s = Repairs.unionOnly(false, false, 0);
        double[] bent = CppFeatureTest.CUBE_POINTS.clone();
        bent[3 * 6 + 2] += 1e-9;
        long a = CppFeature.createCppFeature("BENT");
        features.add(a);
        CppFeature.setGeometry(a, 1, bent, CppFeatureTest.CUBE_POINT_IDS, CppFeatureTest.CUBE_STREAM,
                CppFeatureTest.CUBE_POLYGON_IDS);
        Sanavo.addFeature(s, a);
        long b = add(s, Repairs.unitBox("B", 1, 0, 0, 1000));
        assertTrue(Sanavo.applySanavoMethods(s));
        assertEquals(2.0, volume(result(s, a)), 1e-8);
        assertAllDeleted(result(s, b));
    }

    @Test
    void aSliverCubeStaysOutAndTheOthersStillUnite() throws Exception {
        // In a child: before the polyhedron builder refused it, the sliver crashed the virtual machine.
        ChildJvm child = ChildJvm.run("union-sliver");
        assertEquals(0, child.exitCode, child.out + child.err);
        String err = child.err.replaceAll("\\(\\) : [0-9]+ : ", "() : LINE : ").replaceAll("0x[0-9a-f]+", "ADDR");
        String builder = "  ERROR : cgalunionoperation::CGALUnionOperation::polyhedron_builder::operator()() : LINE : ";
        String failed = "  ERROR : cgalunionoperation::CGALUnionOperation::createFeatureIDNefMap() : LINE : ";
        assertTrue(err.startsWith(builder + "face ADDR has no area (its exact normal is zero)\n"
                + failed + "building SLIVER has a face the polyhedron builder refused\n"
                + failed + "cgal polyhedron is not valid \n" + failed + "\nOFF\n"), err);
        assertTrue(child.out.contains("RESULT 2.0 kept deleted\n"), child.out);
    }

    /** A closed unit cube whose bottom edge y = z = 0 is split by a triangle without area. */
    static long sliverCube(String name) {
        double[] points = Arrays.copyOf(CppFeatureTest.CUBE_POINTS, CppFeatureTest.CUBE_POINTS.length + 3);
        points[points.length - 3] = 0.5;
        int[] pointIds = Arrays.copyOf(CppFeatureTest.CUBE_POINT_IDS, CppFeatureTest.CUBE_POINT_IDS.length + 1);
        pointIds[pointIds.length - 1] = 18;
        // The bottom runs 11 -> 18 -> 10, the triangle 10 -> 18 -> 11 and back along the front's edge 10 -> 11.
        int[] stream = {
            -1, 10, 13, 12, 11, 18, -1, 14, 15, 16, 17, -1, 10, 11, 15, 14,
            -1, 11, 12, 16, 15, -1, 12, 13, 17, 16, -1, 13, 10, 14, 17, -1, 10, 18, 11,
        };
        long f = CppFeature.createCppFeature(name);
        if (!CppFeature.setGeometry(f, 1, points, pointIds, stream, new int[] {100, 101, 102, 103, 104, 105, 106})) {
            throw new IllegalStateException("sliver cube did not build");
        }
        return f;
    }

    /** Runs in a child: the sliver cube, B touching it and C touching B. */
    static void sliverScenario() {
        long s = Repairs.unionOnly(false, false, 0);
        long sliver = sliverCube("SLIVER");
        long b = Repairs.unitBox("B", 1, 0, 0, 1000);
        long c = Repairs.unitBox("C", 2, 0, 0, 2000);
        for (long f : new long[] {sliver, b, c}) {
            Sanavo.addFeature(s, f);
        }
        Sanavo.applySanavoMethods(s);
        System.out.flush();
        System.out.println("RESULT " + volume(Sanavo.getHealResult(s, b)) + " " + state(s, sliver) + " " + state(s, c));
    }

    /** Runs in a child: the chain A, E, B with the union's verbose lines. */
    static void chainScenario() {
        long s = Repairs.unionOnly(true, false, 0);
        long a = Repairs.unitBox("A", 0, 0, 0, 0);
        long e = Repairs.unitBox("E", 2, 0, 0, 1000);
        long b = Repairs.unitBox("B", 1, 0, 0, 2000);
        runAndReport(s, a, e, b);
    }

    /** Runs in a child: A, an open B touching it, and C touching A. */
    static void invalidScenario() {
        long s = Repairs.unionOnly(false, false, 0);
        long a = Repairs.unitBox("A", 0, 0, 0, 0);
        int[] stream = CppFeatureTest.CUBE_STREAM;
        int[] open = new int[stream.length - 5];
        System.arraycopy(stream, 0, open, 0, 5);
        System.arraycopy(stream, 10, open, 5, stream.length - 10);
        double[] points = CppFeatureTest.CUBE_POINTS.clone();
        for (int i = 0; i < points.length; i += 3) {
            points[i] += 1;
        }
        long b = CppFeature.createCppFeature("B_OPEN");
        CppFeature.setGeometry(b, 1, points, CppFeatureTest.CUBE_POINT_IDS, open, new int[] {100, 102, 103, 104, 105});
        long c = Repairs.unitBox("C", 0, 1, 0, 1000);
        runAndReport(s, a, b, c);
    }

    /** Repairs the three features and prints the first one's volume and the others' states. */
    static void runAndReport(long repair, long first, long second, long third) {
        for (long f : new long[] {first, second, third}) {
            Sanavo.addFeature(repair, f);
        }
        Sanavo.applySanavoMethods(repair);
        System.out.flush();
        System.out.println("RESULT " + volume(Sanavo.getHealResult(repair, first)) + " " + state(repair, second) + " "
                + state(repair, third));
    }

    /** "deleted" when every polygon of the feature's result is deleted, else "kept". */
    static String state(long repair, long feature) {
        long r = Sanavo.getHealResult(repair, feature);
        for (int id : CppHealResult.getChangedOrAddedPolygonIds(r)) {
            if (CppHealResult.getChangedOrAddedPolygon(r, id).length > 0) {
                return "kept";
            }
        }
        return "deleted";
    }
}
