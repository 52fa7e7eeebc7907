package de.vlx.brennfeld.tessaro2.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppHealResult;
import de.vlx.brennfeld.tessaro2.connect.kelvo.NativePointerCastException;
import de.vlx.brennfeld.tessaro2.connect.kelvo.NativeUnknownErrorException;
import de.vlx.brennfeld.tessaro2.connect.kelvo.Sanavo;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsAdvancedSweep;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsExport;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsGeneral;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsMerge;
import de.vlx.brennfeld.tessaro2.demo.SampleBuilding;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.HashMap;
import java.util.Map;
import java.util.function.LongConsumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class SanavoTest {
    @BeforeAll
    static void start() {
        NativeLibrary.loadFromProperty();
        CppInitializer.initCppLibrary();
    }

    static SampleBuilding read(String file) throws Exception {
        return SampleBuilding.read(Path.of(System.getProperty("kelvo.samples"), file));
    }

    /** The heal result's vertices, id -> x y z. */
    static Map<Integer, double[]> vertices(long result) {
        int[] ids = CppHealResult.getChangedOrAddedVertexIds(result);
        double[] values = CppHealResult.getChangedOrAddedVertexValues(result);
        assertEquals(3 * ids.length, values.length, "three values per vertex");
        Map<Integer, double[]> byId = new HashMap<>();
        for (int i = 0; i < ids.length; i++) {
            byId.put(ids[i], Arrays.copyOfRange(values, 3 * i, 3 * i + 3));
        }
        return byId;
    }

    /** Every point and polygon of the sample changed, the points moved by (dx, dy, dz). */
    static void assertAllChanged(long result, SampleBuilding b, double dx, double dy, double dz) {
        Map<Integer, double[]> got = vertices(result);
        assertEquals(b.pointIds.length, got.size(), "every vertex once");
        assertEquals(b.pointIds.length, CppHealResult.getChangedOrAddedVertexIds(result).length);
        for (int i = 0; i < b.pointIds.length; i++) {
            double[] expected = {b.coordinates[3 * i] + dx, b.coordinates[3 * i + 1] + dy,
                                 b.coordinates[3 * i + 2] + dz};
            assertArrayEquals(expected, got.get(b.pointIds[i]), 1e-12, "point " + b.pointIds[i]);
        }
        assertArrayEquals(b.polygonIds, CppHealResult.getChangedOrAddedPolygonIds(result), "every polygon in order");
    }

    @Test
    void allMethodsOffChangesEveryVertexAndPolygonOfEachBuildingWithAMesh() throws Exception {
        SampleBuilding house = read("gable_house.txt");
        SampleBuilding block = read("courtyard_block.txt");
        long s = Repairs.allOff(false, 0, 0, 0);
        long f1 = Repairs.sample("gable_house.txt");
        long none = CppFeature.createCppFeature("NO_MESH");
        long f3 = Repairs.sample("courtyard_block.txt");
        assertEquals(0, Sanavo.getHealResult(s, f1), "no result before a run");
        for (long f : new long[] {f1, none, f3}) {
            assertTrue(Sanavo.addFeature(s, f));
        }
        assertTrue(Sanavo.applySanavoMethods(s));
        assertEquals(0, Sanavo.getHealResult(s, none), "the feature without a mesh has no result");

        long r1 = Sanavo.getHealResult(s, f1);
        long r3 = Sanavo.getHealResult(s, f3);
        assertNotEquals(0, r1);
        assertNotEquals(0, r3);
        assertEquals(r1, Sanavo.getHealResult(s, f1), "one result per feature");
        assertAllChanged(r1, house, 0, 0, 0);
        assertAllChanged(r3, block, 0, 0, 0);
        assertArrayEquals(new int[] {-1, 101, 104, 103, 102}, CppHealResult.getChangedOrAddedPolygon(r1, 501));
        assertArrayEquals(new int[] {-1, 1, 4, 3, 2, -2, 11, 12, 13, 14},
                CppHealResult.getChangedOrAddedPolygon(r3, 900), "outer ring, then the courtyard");
        assertEquals(0, CppHealResult.getChangedOrAddedPolygon(r3, 4242).length, "an unknown polygon is empty");
        assertEquals(block.polygonIds.length, CppHealResult.getChangedOrAddedPolygonIds(r3).length,
                "asking for it adds no identifier");

        // A second run keeps the first results.
        assertTrue(Sanavo.applySanavoMethods(s));
        assertEquals(r1, Sanavo.getHealResult(s, f1));
        CppHealResult.delete(r1);
        CppHealResult.delete(r3);
        assertEquals(0, Sanavo.getHealResult(s, f1), "a deleted result is not handed out again");
        assertTrue(Sanavo.applySanavoMethods(s));
        assertEquals(0, Sanavo.getHealResult(s, f1), "not even after another run");
        Sanavo.disposeCppSanavo(s);
        for (long f : new long[] {f1, none, f3}) {
            CppFeature.disposeCppFeature(f);
        }
    }

    /** The points of one polygon of a heal result, looked up among its vertices. */
    static double[][] polygonPoints(long result, int polygon) {
        Map<Integer, double[]> byId = vertices(result);
        int[] stream = CppHealResult.getChangedOrAddedPolygon(result, polygon);
        assertEquals(-1, stream[0], "an outer ring");
        double[][] points = new double[stream.length - 1][];
        for (int i = 1; i < stream.length; i++) {
            points[i - 1] = byId.get(stream[i]);
            assertTrue(points[i - 1] != null, "point " + stream[i] + " of polygon " + polygon + " is reported");
        }
        return points;
    }

    @Test
    void planarityAndMergeFlattenALiftedRoofAndCollapseAShortEdge() throws Exception {
        long s = Repairs.allOff(true, 0, 0, 0);
        Sanavo.setSettingsMerge(s, SanavoSettingsMerge.createCppClass(true, false, false, 0.01, 1.0));
        Sanavo.setSettingsAdvancedSweep(s, SanavoSettingsAdvancedSweep.createCppClass(false, false, false, 0, 0,
                0, true, false, 0.0001, false, false, false, false, false, false, false, 0, false, false, false));
        long lifted = Repairs.sample("lifted_roof_house.txt");
        long shortEdge = Repairs.sample("short_edge_house.txt");
        Sanavo.addFeature(s, lifted);
        Sanavo.addFeature(s, shortEdge);
        assertTrue(Sanavo.applySanavoMethods(s));

        // The back roof lies in one plane again: the fourth corner on the
        // plane of the first three.
        long r = Sanavo.getHealResult(s, lifted);
        double[][] roof = polygonPoints(r, 507);
        assertEquals(4, roof.length);
        double[] u = minus(roof[1], roof[0]);
        double[] v = minus(roof[2], roof[0]);
        double[] n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        double[] w = minus(roof[3], roof[0]);
        double length = Math.sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        assertEquals(0, (n[0] * w[0] + n[1] * w[1] + n[2] * w[2]) / length, 1e-9, "the roof is planar");
        assertEquals(7, CppHealResult.getChangedOrAddedPolygonIds(r).length, "no face went");

        // The 3 mm eave edge from 111 to 107 became one new vertex at 111's
        // place, in every face that had either.
        long q = Sanavo.getHealResult(s, shortEdge);
        assertArrayEquals(new int[] {-1, 103, 104, 108, 112}, CppHealResult.getChangedOrAddedPolygon(q, 504));
        assertArrayEquals(new int[] {-1, 112, 108, 109, 110}, CppHealResult.getChangedOrAddedPolygon(q, 507));
        assertArrayEquals(new double[] {39.997, 38, 6}, vertices(q).get(112), 1e-12);
        assertFalse(vertices(q).containsKey(107) || vertices(q).containsKey(111), "the two old vertices are gone");
        for (long result : new long[] {r, q}) {
            CppHealResult.delete(result);
        }
        Sanavo.disposeCppSanavo(s);
        CppFeature.disposeCppFeature(lifted);
        CppFeature.disposeCppFeature(shortEdge);
    }

    static double[] minus(double[] a, double[] b) {
        return new double[] {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    }

    @Test
    void aTranslationMovesTheResultsBackButNotTheFeatures() throws Exception {
        SampleBuilding house = read("gable_house.txt");
        for (boolean keep : new boolean[] {false, true}) {
            long s = Repairs.allOff(keep, 1000.5, -2000.25, 3);
            long f = Repairs.sample("gable_house.txt");
            double[] before = CppFeature.getPoints(f);
            Sanavo.addFeature(s, f);
            assertTrue(Sanavo.applySanavoMethods(s));
            long r = Sanavo.getHealResult(s, f);
            if (keep) {
                assertAllChanged(r, house, 0, 0, 0);
            } else {
                assertAllChanged(r, house, 1000.5, -2000.25, 3);
            }
            assertArrayEquals(before, CppFeature.getPoints(f), "the feature's own points stay");
            CppHealResult.delete(r);
            Sanavo.disposeCppSanavo(s);
            CppFeature.disposeCppFeature(f);
        }
    }

    @Test
    void badHealResultHandlesRaise() {
        long s = Repairs.allOff(false, 0, 0, 0);
        long f = Repairs.tetrahedron("T");
        Sanavo.addFeature(s, f);
        Sanavo.applySanavoMethods(s);
        long deleted = Sanavo.getHealResult(s, f);
        CppHealResult.delete(deleted);
        CppHealResult.delete(0); // nothing

        String[][] cases = {{"0", CppFeatureTest.CAST_FAILED}, {Long.toString(deleted), CppFeatureTest.WRONG_CLASS},
                            {Long.toString(f), CppFeatureTest.WRONG_CLASS}};
        for (String[] c : cases) {
            long handle = Long.parseLong(c[0]);
            LongConsumer[] natives = {
                h -> CppHealResult.getChangedOrAddedVertexIds(h),
                h -> CppHealResult.getChangedOrAddedVertexValues(h),
                h -> CppHealResult.getChangedOrAddedPolygonIds(h),
                h -> CppHealResult.getChangedOrAddedPolygon(h, 11),
                h -> CppHealResult.delete(h),
            };
            for (LongConsumer call : natives) {
                if (handle == 0 && call == natives[4]) {
                    continue;
                }
                NativePointerCastException e = assertThrows(NativePointerCastException.class,
                        () -> call.accept(handle), "handle " + c[0]);
                assertEquals(c[1], e.getMessage());
            }
        }
        assertEquals(0, Sanavo.getHealResult(s, f));
        CppFeature.disposeCppFeature(f);
    }

    @Test
    void settingsAreCheckedBeforeTheyAreKept() {
        long s = Sanavo.createCppSanavo();
        long general = Repairs.generalRecord(false);
        NativePointerCastException e = assertThrows(NativePointerCastException.class,
                () -> Sanavo.setSettingsMerge(s, general));
        assertEquals(CppFeatureTest.WRONG_CLASS, e.getMessage());
        assertEquals(CppFeatureTest.CAST_FAILED,
                assertThrows(NativePointerCastException.class, () -> Sanavo.setSettingsBool(s, 0)).getMessage());
        assertEquals(CppFeatureTest.WRONG_CLASS,
                assertThrows(NativePointerCastException.class, () -> Sanavo.setSettings(s, general)).getMessage());
        assertEquals(CppFeatureTest.WRONG_CLASS, assertThrows(NativePointerCastException.class,
                () -> Sanavo.setSettingsGeneral(general, general)).getMessage(), "the repair object is checked first");

        IllegalArgumentException missing = assertThrows(IllegalArgumentException.class,
                () -> Sanavo.applySanavoMethods(s), "no record attached yet");
        assertTrue(missing.getMessage().startsWith("Not all five SanavoSettings records are set"),
                missing.getMessage());
        assertThrows(IllegalArgumentException.class, () -> SanavoSettingsExport.createCppClass(false, null, "d",
                false, "n", "d", false, "n", "d", false, "", "", false, false, false, false, 0, 0, 0));
        assertThrows(IllegalArgumentException.class, () -> SanavoSettingsExport.createCppClass(false, "n", "d",
                false, "n", "d", false, "n", "d", false, null, "", false, false, false, false, 0, 0, 0),
                "unused strings too");
        SanavoSettingsGeneral.disposeCppClass(general);
        assertTrue(Sanavo.setSettingsGeneral(s, general), "a disposed record stays usable");
        Sanavo.disposeCppSanavo(s);
        assertTrue(Sanavo.setSettingsMerge(s, Repairs.mergeRecord(false)), "so does a disposed repair");
    }

    @Test
    void aFeatureDisposedWhileListedStopsTheRun() {
        long s = Repairs.allOff(false, 0, 0, 0);
        long kept = Repairs.tetrahedron("KEPT");
        long gone = Repairs.tetrahedron("GONE");
        Sanavo.addFeature(s, kept);
        Sanavo.addFeature(s, gone);
        CppFeature.disposeCppFeature(gone);
        NativeUnknownErrorException e = assertThrows(NativeUnknownErrorException.class,
                () -> Sanavo.applySanavoMethods(s));
        assertEquals("The repair stopped early: a feature of the run is null or was disposed", e.getMessage());
        assertEquals(0, Sanavo.getHealResult(s, kept));
        assertThrows(NativePointerCastException.class, () -> Sanavo.addFeature(s, gone));
        CppFeature.disposeCppFeature(kept);
    }

    static String text(Path file) throws Exception {
        return Files.readString(file, StandardCharsets.ISO_8859_1);
    }

    static int count(String text, String part) {
        int n = 0;
        for (int at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) {
            n++;
        }
        return n;
    }

    @Test
    void theRunWritesTheMeshAndTheBodiesBeforeAndAfterAsInventorAndStepFiles() throws Exception {
        Path out = Path.of("repair-output");
        if (Files.exists(out)) {
            try (Stream<Path> old = Files.walk(out)) {
                old.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        ChildJvm child = ChildJvm.run("repair-files");
        assertTrue(child.out.endsWith("RESULT true\n"), child.out);
        assertTrue(child.out.contains("\nWRITE MESH START\nWRITE MESH END\nWRITE IV START\n"), child.out);
        assertTrue(child.out.contains("\nWRITE IV END\nWRITE STEP START\nWRITE STEP END\n"),
                "nothing of OpenCASCADE's between the STEP lines: " + child.out);
        assertTrue(child.out.contains(" Comparative compilation of all buildings \n"), child.out);
        assertEquals("", child.err);

        String[] inventor = {"mesh/Mesh.iv", "iv/Bodies_Start.iv", "iv/Bodies_End.iv"};
        for (String name : inventor) {
            String read = CppFeatureTest.readWithCoin(out.resolve(name));
            assertTrue(read.startsWith("OK "), name + ": " + read);
        }
        assertTrue(CppFeatureTest.readWithCoin(Path.of("_ivFiles/randomBuilding_comparison__.iv")).startsWith("OK "));
        // One solid per building; with every method off both states hold the same faces.
        String start = text(out.resolve("step/Bodies_Start.stp"));
        String end = text(out.resolve("step/Bodies_End.stp"));
        for (String step : new String[] {start, end}) {
            assertTrue(step.startsWith("ISO-10303-21;"), step);
            assertEquals(2, count(step, "MANIFOLD_SOLID_BREP"));
        }
        assertTrue(count(start, "ADVANCED_FACE") > 0);
        assertEquals(count(start, "ADVANCED_FACE"), count(end, "ADVANCED_FACE"));
    }

    @Test
    void theRunWritesItsHeadingsAndKeepsAMergeRecordAWrongRecordWouldReplace() throws Exception {
        ChildJvm child = ChildJvm.run("repair-headings");
        String out = child.out.replaceAll("0x[0-9a-f]+", "ADDR")
                .replaceAll("\\(\\) : [0-9]+ : ", "() : LINE : ");
        assertEquals(Scenarios.EXPECTED_REPAIR_OUTPUT, out);
        assertTrue(child.err.matches("  WARNING : sanavoclass::Kelvo::SanavoClass::startSanavoMethod\\(\\) : [0-9]+ : "
                + "There is no mesh for this feature!\n"), child.err);
    }
}
