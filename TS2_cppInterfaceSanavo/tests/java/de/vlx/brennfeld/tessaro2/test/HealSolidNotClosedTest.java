package de.vlx.brennfeld.tessaro2.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppHealResult;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonHealing;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Closing the holes of a feature's solid through CppPolygonHealing.healSolidNotClosed. */
class HealSolidNotClosedTest {
    @BeforeAll
    static void start() {
        NativeLibrary.loadFromProperty();
        CppInitializer.initCppLibrary();
    }

    /** A healed feature's result, read into Java and freed. */
    static final class Healed {
        final int[] polygonIds;
        final List<int[]> streams = new ArrayList<>();
        final int[] vertexIds;

        Healed(long result) {
            polygonIds = CppHealResult.getChangedOrAddedPolygonIds(result);
            for (int id : polygonIds) {
                streams.add(CppHealResult.getChangedOrAddedPolygon(result, id));
            }
            vertexIds = CppHealResult.getChangedOrAddedVertexIds(result);
            CppHealResult.delete(result);
        }
    }

    static Healed heal(Solids.Geometry g) {
        long feature = g.feature("DEBY_HOLES");
        try {
            return new Healed(CppPolygonHealing.healSolidNotClosed(feature));
        } finally {
            CppFeature.disposeCppFeature(feature);
        }
    }

    /** Newell normal of a stream's outer ring. */
    static double[] normal(Solids.Geometry g, int[] stream) {
        Map<Integer, double[]> points = new HashMap<>();
        for (int i = 0; i < g.pointIds.length; i++) {
            points.put(g.pointIds[i], new double[] {g.points[3 * i], g.points[3 * i + 1], g.points[3 * i + 2]});
        }
        double[] n = new double[3];
        int count = stream.length - 1;
        for (int k = 0; k < count; k++) {
            double[] p = points.get(stream[1 + k]);
            double[] q = points.get(stream[1 + (k + 1) % count]);
            n[0] += (p[1] - q[1]) * (p[2] + q[2]);
            n[1] += (p[2] - q[2]) * (p[0] + q[0]);
            n[2] += (p[0] - q[0]) * (p[1] + q[1]);
        }
        return n;
    }

    @Test
    void aClosedCubeChangesNothing() {
        Healed h = heal(Solids.cube(Set.of(), 0, 0));
        assertEquals(0, h.polygonIds.length);
        assertEquals(0, h.vertexIds.length);
    }

    @Test
    void aCubeWithoutItsTopGetsOnePolygonFacingOutwardsOverTheRim() {
        Solids.Geometry g = Solids.cube(Set.of(Solids.TOP), 0, 0);
        Healed h = heal(g);
        assertArrayEquals(new int[] {106}, h.polygonIds, "the next identifier above the largest");
        assertArrayEquals(new int[] {-1, 15, 16, 17, 14}, h.streams.get(0));
        assertTrue(normal(g, h.streams.get(0))[2] > 0, "the new polygon faces away from the box");
        assertEquals(0, h.vertexIds.length, "no point moves");
    }

    @Test
    void aRimCornerLiftedBeyondTheToleranceGivesTwoTriangles() {
        Solids.Geometry lifted = Solids.cube(Set.of(Solids.TOP), 16, 0.002);
        Healed h = heal(lifted);
        assertArrayEquals(new int[] {106, 107}, h.polygonIds);
        Set<Integer> corners = new TreeSet<>();
        for (int[] stream : h.streams) {
            assertEquals(4, stream.length, "a triangle");
            assertEquals(-1, stream[0]);
            assertTrue(normal(lifted, stream)[2] > 0);
            for (int k = 1; k < stream.length; k++) {
                corners.add(stream[k]);
            }
        }
        assertEquals(Set.of(14, 15, 16, 17), corners);

        Healed within = heal(Solids.cube(Set.of(Solids.TOP), 16, 0.001));
        assertArrayEquals(new int[] {106}, within.polygonIds, "0.001 off the plane counts as in it");
        assertEquals(5, within.streams.get(0).length);
    }

    @Test
    void twoHolesGetTwoPolygonsInShellOrder() {
        Solids.Geometry g = Solids.cube(Set.of(Solids.BOTTOM, Solids.TOP), 0, 0);
        Healed h = heal(g);
        assertArrayEquals(new int[] {106, 107}, h.polygonIds);
        assertTrue(normal(g, h.streams.get(0))[2] < 0, "the bottom rim comes first");
        assertTrue(normal(g, h.streams.get(1))[2] > 0);
    }

    @Test
    void aRimOfTwoCoEdgesStaysOpen() {
        Healed h = heal(Solids.cubesOnOneEdge());
        assertEquals(0, h.polygonIds.length);
    }

    @Test
    void theMethodsLinesGoToStandardError() throws Exception {
        ChildJvm child = ChildJvm.run("heal-solid-not-closed");
        assertEquals("RESULT 0\nRESULT 0\n", child.out.replaceAll("(?m)^(?!RESULT ).*\n", ""));
        String warning = "WARNING : healingmethod_fixhole::Kelvo::HealingMethod_FixHole::apply\\(\\) : [0-9]+ : ";
        String error = "ERROR : healingmethod_fixhole::Kelvo::HealingMethod_FixHole::createCounterPartLoop\\(\\) : "
                + "[0-9]+ : ";
        String expected = warning + "INFO ---------- Number of CoEdges with no Partner at Beginning = 0\n"
                + warning + "INFO ---------- Number of CoEdges with no Partner at Beginning = 2\n"
                + error + " coEdgesWithNoPartner size < 3\n"
                + warning + "\n"
                + warning + "INFO ---------- NULL == pNewLoop --> continue \n";
        assertTrue(child.err.matches(expected), child.err);
    }
}
