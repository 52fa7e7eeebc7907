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
import de.vlx.brennfeld.tessaro2.connect.kelvo.NativePointerCastException;
import de.vlx.brennfeld.tessaro2.demo.SampleBuilding;
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.TimeUnit;
import java.util.function.LongConsumer;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class CppFeatureTest {
    static final String CAST_FAILED = "C++ cast failed";
    static final String WRONG_CLASS =
            "Wrong class type ID for casted object; this may caused by a missing C++ sided initClass class";

    // A unit cube: 8 points (ids 10..17), 6 quads (ids 100..105), outward rings.
    static final double[] CUBE_POINTS = {
        0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1,
    };
    static final int[] CUBE_POINT_IDS = {10, 11, 12, 13, 14, 15, 16, 17};
    static final int[] CUBE_STREAM = {
        -1, 10, 13, 12, 11, -1, 14, 15, 16, 17, -1, 10, 11, 15, 14,
        -1, 11, 12, 16, 15, -1, 12, 13, 17, 16, -1, 13, 10, 14, 17,
    };
    static final int[] CUBE_POLYGON_IDS = {100, 101, 102, 103, 104, 105};

    long feature;

    @BeforeAll
    static void start() {
        NativeLibrary.loadFromProperty();
        CppInitializer.initCppLibrary();
    }

    @BeforeEach
    void create() {
        feature = CppFeature.createCppFeature("DEBY_TEST_CUBE");
    }

    @AfterEach
    void dispose() {
        if (feature != 0) {
            CppFeature.disposeCppFeature(feature);
        }
    }

    boolean setCube(long f) {
        return CppFeature.setGeometry(f, 7, CUBE_POINTS, CUBE_POINT_IDS, CUBE_STREAM, CUBE_POLYGON_IDS);
    }

    @Test
    void identifiersAreMappedOncePerPointAndPolygon() {
        assertTrue(setCube(feature));
        assertTrue(CppFeature.setLoD(feature, 2));
        int first = CppFeature.getCppPointId(feature, 10);
        for (int i = 0; i < CUBE_POINT_IDS.length; i++) {
            assertEquals(first + i, CppFeature.getCppPointId(feature, CUBE_POINT_IDS[i]),
                    "points are numbered in input order");
        }
        int firstPolygon = CppFeature.getCppPolygonId(feature, 100);
        for (int i = 0; i < CUBE_POLYGON_IDS.length; i++) {
            assertEquals(firstPolygon + i, CppFeature.getCppPolygonId(feature, CUBE_POLYGON_IDS[i]));
        }
        assertArrayEquals(CUBE_POINTS, CppFeature.getPoints(feature));
    }

    @Test
    void pointsThatNoPolygonUsesComeBackInTheirPlace() {
        double[] points = new double[CUBE_POINTS.length + 6];
        System.arraycopy(CUBE_POINTS, 0, points, 3, CUBE_POINTS.length);
        points[0] = 5;
        points[1] = 6;
        points[2] = 7;
        points[points.length - 3] = -1;
        points[points.length - 2] = -2;
        points[points.length - 1] = -3;
        int[] ids = {99, 10, 11, 12, 13, 14, 15, 16, 17, 98};
        assertTrue(CppFeature.setGeometry(feature, 7, points, ids, CUBE_STREAM, CUBE_POLYGON_IDS));
        assertArrayEquals(points, CppFeature.getPoints(feature));
    }

    @Test
    void unknownIdentifiersAndMissingGeometryRaise() {
        IllegalArgumentException noMesh = assertThrows(IllegalArgumentException.class,
                () -> CppFeature.getCppPointId(feature, 10));
        assertEquals("No LoD 1 mesh where found, did you forget to set the geometry?", noMesh.getMessage());
        assertThrows(IllegalArgumentException.class, () -> CppFeature.getCppPolygonId(feature, 100));
        assertThrows(IllegalArgumentException.class, () -> CppFeature.getPoints(feature));

        assertTrue(setCube(feature));
        assertEquals("Unknown java point id 99", assertThrows(IllegalArgumentException.class,
                () -> CppFeature.getCppPointId(feature, 99)).getMessage());
        assertEquals("Unknown java polygon id 7", assertThrows(IllegalArgumentException.class,
                () -> CppFeature.getCppPolygonId(feature, 7)).getMessage());
    }

    @Test
    void aSecondGeometryReplacesTheFirst() {
        assertTrue(setCube(feature));
        int old = CppFeature.getCppPointId(feature, 10);
        double[] moved = CUBE_POINTS.clone();
        moved[0] = -1;
        int[] otherIds = {20, 21, 22, 23, 24, 25, 26, 27};
        int[] otherStream = CUBE_STREAM.clone();
        for (int i = 0; i < otherStream.length; i++) {
            if (otherStream[i] >= 0) {
                otherStream[i] += 10;
            }
        }
        assertTrue(CppFeature.setGeometry(feature, 8, moved, otherIds, otherStream, CUBE_POLYGON_IDS));
        assertThrows(IllegalArgumentException.class, () -> CppFeature.getCppPointId(feature, 10),
                "identifiers of the first build are gone");
        assertNotEquals(old, CppFeature.getCppPointId(feature, 20));
        assertEquals(-1.0, CppFeature.getPoints(feature)[0]);
    }

    @Test
    void malformedInputIsRefused() {
        int[] noLeadingStart = {10, 13, 12, 11};
        assertFalse(CppFeature.setGeometry(feature, 1, CUBE_POINTS, CUBE_POINT_IDS, noLeadingStart,
                new int[] {100}));
        int[] twoCorners = {-1, 10, 11};
        assertFalse(CppFeature.setGeometry(feature, 1, CUBE_POINTS, CUBE_POINT_IDS, twoCorners,
                new int[] {100}));
        assertFalse(CppFeature.setGeometry(feature, 1, CUBE_POINTS, new int[] {10, 11}, CUBE_STREAM,
                CUBE_POLYGON_IDS), "fewer point identifiers than points");
        assertFalse(CppFeature.setGeometry(feature, 1, CUBE_POINTS, CUBE_POINT_IDS, CUBE_STREAM,
                new int[] {100}), "fewer polygon identifiers than polygons");
        assertThrows(IllegalArgumentException.class,
                () -> CppFeature.setGeometry(feature, 1, null, CUBE_POINT_IDS, CUBE_STREAM, CUBE_POLYGON_IDS));
        assertThrows(IllegalArgumentException.class, () -> CppFeature.getCppPointId(feature, 10),
                "a refused build leaves no mesh");
        assertThrows(IllegalArgumentException.class, () -> CppFeature.createCppFeature(null));
    }

    @Test
    void badHandlesRaiseBeforeAnythingIsCalled() {
        long disposed = CppFeature.createCppFeature("short-lived");
        CppFeature.disposeCppFeature(disposed);
        long forged = feature + 8;
        String[][] cases = {{"0", CAST_FAILED}, {Long.toString(disposed), WRONG_CLASS},
                            {Long.toString(forged), WRONG_CLASS}};
        for (String[] c : cases) {
            long handle = Long.parseLong(c[0]);
            LongConsumer[] natives = {
                h -> CppFeature.setLoD(h, 1),
                h -> setCube(h),
                h -> CppFeature.getCppPointId(h, 10),
                h -> CppFeature.getCppPolygonId(h, 100),
                h -> CppFeature.getPoints(h),
                h -> CppFeature.printMesh(h),
                h -> CppFeature.writeMeshToInventor(h, "unused.iv"),
                h -> CppFeature.disposeCppFeature(h),
            };
            for (LongConsumer call : natives) {
                NativePointerCastException e = assertThrows(NativePointerCastException.class,
                        () -> call.accept(handle), "handle " + c[0]);
                assertEquals(c[1], e.getMessage());
            }
        }
        // The live feature is untouched by all of that.
        assertTrue(setCube(feature));
    }

    @Test
    void theMeshIsWrittenAsInventorThatAReaderAccepts(@TempDir Path dir) throws Exception {
        Path none = dir.resolve("none.iv");
        CppFeature.writeMeshToInventor(feature, none.toString());
        assertFalse(Files.exists(none), "a feature without a mesh writes no file");

        SampleBuilding house = SampleBuilding.read(Path.of(System.getProperty("kelvo.samples"), "gable_house.txt"));
        assertTrue(CppFeature.setGeometry(feature, 1, house.coordinates, house.pointIds, house.polygonStream,
                house.polygonIds));
        Path iv = dir.resolve("house.iv");
        CppFeature.writeMeshToInventor(feature, iv.toString());
        assertTrue(Files.readString(iv).startsWith("#Inventor V2.1 ascii\n#meshes\n"));
        assertEquals("OK 0 0 0 10 8 9", readWithCoin(iv));

        assertThrows(IllegalArgumentException.class, () -> CppFeature.writeMeshToInventor(feature, null));
        assertThrows(IllegalArgumentException.class, () -> CppFeature.writeMeshToInventor(feature, ""));
    }

    @Test
    void printMeshWritesOnlyTheBannerAndAnUnwritablePathIsReported() throws Exception {
        ChildJvm child = ChildJvm.run("print-and-unwritable-path");
        assertEquals("\n--------------------------------------------                 \n"
                + "--- Printing mesh                                             \n"
                + "--------------------------------------------\n\n", child.out);
        assertTrue(child.err.matches("  WARNING : cppfeature_jni::CppFeature::writeMeshToInventor\\(\\) : [0-9]+ : "
                + "cannot open file /nonexistent-directory/mesh.iv\n"), child.err);
    }

    static String readWithCoin(Path iv) throws Exception {
        Process p = new ProcessBuilder(System.getProperty("kelvo.ivcheck"), iv.toString())
                .redirectErrorStream(true).start();
        String out;
        try (BufferedReader r = new BufferedReader(new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8))) {
            out = r.lines().reduce("", (a, b) -> a.isEmpty() ? b : a + "\n" + b);
        }
        assertTrue(p.waitFor(60, TimeUnit.SECONDS));
        return out;
    }
}
