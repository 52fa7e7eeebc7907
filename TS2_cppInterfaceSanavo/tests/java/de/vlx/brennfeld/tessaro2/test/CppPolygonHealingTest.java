package de.vlx.brennfeld.tessaro2.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppHealResult;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonHealing;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppTestHeal;
import de.vlx.brennfeld.tessaro2.connect.kelvo.NativePointerCastException;
import java.util.Arrays;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Collectors;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class CppPolygonHealingTest {
    @BeforeAll
    static void start() {
        NativeLibrary.loadFromProperty();
        CppInitializer.initCppLibrary();
    }

    static Set<Integer> set(int[] values) {
        return Arrays.stream(values).boxed().collect(Collectors.toCollection(TreeSet::new));
    }

    /** Signed distance of p from the plane through a, b, c. */
    static double offPlane(double[] a, double[] b, double[] c, double[] p) {
        double[] u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        double[] v = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        double[] n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        double len = Math.sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        return (n[0] * (p[0] - a[0]) + n[1] * (p[1] - a[1]) + n[2] * (p[2] - a[2])) / len;
    }

    @Test
    void aLiftedCornerMovesTheFourTopVerticesOntoTheirPlane() {
        long f = Heals.liftedCorner("lifted", 0.1);
        long r = CppPolygonHealing.healPlanarity(f, new int[] {Heals.TOP});
        assertArrayEquals(new int[] {105, 106, 107, 108}, CppHealResult.getChangedOrAddedVertexIds(r));
        assertEquals(0, CppHealResult.getChangedOrAddedPolygonIds(r).length, "no polygon changed");
        Map<Integer, double[]> moved = SanavoTest.vertices(r);
        double[][] expectedXy = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; i++) {
            double[] p = moved.get(105 + i);
            assertArrayEquals(expectedXy[i], new double[] {p[0], p[1]}, 0, "slid along its vertical edge");
        }
        assertEquals(0, offPlane(moved.get(105), moved.get(106), moved.get(107), moved.get(108)), 1e-9);
        assertTrue(Math.abs(moved.get(107)[2] - 1.1) > 0.02, "the lifted corner came down");
        CppHealResult.delete(r);
        CppFeature.disposeCppFeature(f);

        // A quarter of the lift within the tolerance: nothing moves.
        long within = Heals.liftedCorner("within", 0.0039);
        long none = CppPolygonHealing.healPlanarity(within, new int[] {Heals.TOP});
        assertEquals(0, CppHealResult.getChangedOrAddedVertexIds(none).length);
        assertEquals(0, CppHealResult.getChangedOrAddedVertexValues(none).length);
        assertEquals(0, CppHealResult.getChangedOrAddedPolygonIds(none).length);
        CppHealResult.delete(none);
        CppFeature.disposeCppFeature(within);
    }

    @Test
    void aPullAndACutReportTheirNewVerticesAndChangedPolygons() {
        long pulled = Heals.pulledCorner("pulled", 0.1);
        long r = CppPolygonHealing.healPlanarity(pulled, new int[] {Heals.TOP});
        int[] ids = CppHealResult.getChangedOrAddedVertexIds(r);
        assertEquals(109, ids[0], "the new vertex gets max + 1 and comes first");
        assertEquals(Set.of(105, 106, 108, 109), set(Arrays.copyOfRange(ids, 1, ids.length)));
        assertEquals(Set.of(202, 204, 207), set(CppHealResult.getChangedOrAddedPolygonIds(r)));
        assertArrayEquals(new int[] {-1, 105, 106, 109, 108}, CppHealResult.getChangedOrAddedPolygon(r, Heals.TOP));
        assertArrayEquals(new int[] {-1, 102, 107, 109, 106}, CppHealResult.getChangedOrAddedPolygon(r, 207));
        CppHealResult.delete(r);
        CppFeature.disposeCppFeature(pulled);

        long cut = Heals.cutCorner("cut", 0.1);
        r = CppPolygonHealing.healPlanarity(cut, new int[] {Heals.TOP});
        ids = CppHealResult.getChangedOrAddedVertexIds(r);
        assertArrayEquals(new int[] {109, 110}, Arrays.copyOfRange(ids, 0, 2), "one per face beyond three");
        assertEquals(Set.of(105, 106, 107, 108, 109, 110), set(Arrays.copyOfRange(ids, 2, ids.length)));
        int[] polygons = CppHealResult.getChangedOrAddedPolygonIds(r);
        assertEquals(4, polygons.length);
        assertTrue(set(polygons).contains(Heals.TOP));
        int[] top = CppHealResult.getChangedOrAddedPolygon(r, Heals.TOP);
        assertEquals(7, top.length, "the corner became three corners of the top");
        assertEquals(Set.of(-1, 105, 106, 107, 108, 109, 110), set(top));
        Map<Integer, double[]> moved = SanavoTest.vertices(r);
        for (int id : new int[] {107, 108, 109, 110}) {
            assertEquals(0, offPlane(moved.get(105), moved.get(106), moved.get(109), moved.get(id)), 1e-9);
        }
        CppHealResult.delete(r);
        CppFeature.disposeCppFeature(cut);
    }

    @Test
    void theTestHealResultIsFixedAndNewOnEveryCall() {
        long first = CppTestHeal.healGeometry(0);
        long second = CppTestHeal.healGeometry(12345);
        assertNotEquals(first, second);
        CppHealResult.delete(first);
        assertArrayEquals(new int[] {2, 10}, CppHealResult.getChangedOrAddedVertexIds(second));
        assertArrayEquals(new double[] {2, 7, 3, 4, 2, 6}, CppHealResult.getChangedOrAddedVertexValues(second));
        assertArrayEquals(new int[] {1, 0}, CppHealResult.getChangedOrAddedPolygonIds(second));
        assertArrayEquals(new int[] {-1, 2, 0, 10}, CppHealResult.getChangedOrAddedPolygon(second, 1));
        assertArrayEquals(new int[0], CppHealResult.getChangedOrAddedPolygon(second, 0));
        CppHealResult.delete(second);
        assertEquals(CppFeatureTest.WRONG_CLASS, assertThrows(NativePointerCastException.class,
                () -> CppHealResult.getChangedOrAddedVertexIds(second)).getMessage(), "registered, then forgotten");
    }

    @Test
    void badRequestsRaiseAndReturnNoResult() {
        assertEquals(1, CppPolygonHealing.createCppPolygonHealing());
        CppPolygonHealing.disposeCppPolygonHealing(1);

        long bare = CppFeature.createCppFeature("no geometry");
        IllegalArgumentException noMesh = assertThrows(IllegalArgumentException.class,
                () -> CppPolygonHealing.healPlanarity(bare, new int[] {1}));
        assertEquals("No LoD 1 mesh where found, did you forget to set the geometry?", noMesh.getMessage());
        assertThrows(IllegalArgumentException.class, () -> CppPolygonHealing.healSolidNotClosed(bare));
        assertEquals(CppFeatureTest.CAST_FAILED, assertThrows(NativePointerCastException.class,
                () -> CppPolygonHealing.healPlanarity(0, new int[] {1})).getMessage());
        assertEquals(CppFeatureTest.CAST_FAILED, assertThrows(NativePointerCastException.class,
                () -> CppPolygonHealing.healSolidNotClosed(0)).getMessage());
        long result = CppTestHeal.healGeometry(0);
        assertEquals(CppFeatureTest.WRONG_CLASS, assertThrows(NativePointerCastException.class,
                () -> CppPolygonHealing.healPlanarity(result, new int[0])).getMessage(), "a heal result is no feature");
        CppHealResult.delete(result);

        long cube = Heals.liftedCorner("cube", 0.1);
        IllegalArgumentException nullIds = assertThrows(IllegalArgumentException.class,
                () -> CppPolygonHealing.healPlanarity(cube, null));
        assertEquals("polygonIds is null", nullIds.getMessage());
        long nothing = CppPolygonHealing.healPlanarity(cube, new int[0]);
        assertEquals(0, CppHealResult.getChangedOrAddedVertexIds(nothing).length, "no polygon listed");
        CppHealResult.delete(nothing);
        CppFeature.disposeCppFeature(cube);
        CppFeature.disposeCppFeature(bare);
    }

    @Test
    void aRequestWritesItsStepsAndItsHealResult() throws Exception {
        ChildJvm child = ChildJvm.run("heal-request");
        String out = child.out.replaceAll("0x[0-9a-f]+", "ADDR");
        assertEquals(Scenarios.EXPECTED_HEAL_OUTPUT, out);
        assertEquals("", child.err);
    }
}
