package de.vlx.brennfeld.tessaro2.test;

import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.Sanavo;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsAdvancedSweep;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsBool;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsExport;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsGeneral;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsMerge;
import de.vlx.brennfeld.tessaro2.demo.SampleBuilding;
import java.io.IOException;
import java.nio.file.Path;

/** Repair objects and features as the host makes them, for the tests and their scenarios. */
final class Repairs {
    private Repairs() {}

    // A tetrahedron: points 1..4, triangles 11..14, outward rings.
    static final double[] TETRA_POINTS = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    static final int[] TETRA_POINT_IDS = {1, 2, 3, 4};
    static final int[] TETRA_STREAM = {-1, 1, 3, 2, -1, 1, 2, 4, -1, 2, 3, 4, -1, 3, 1, 4};
    static final int[] TETRA_POLYGON_IDS = {11, 12, 13, 14};

    static long sample(String file) throws IOException {
        SampleBuilding b = SampleBuilding.read(Path.of(System.getProperty("kelvo.samples"), file));
        long f = CppFeature.createCppFeature(b.name);
        if (!CppFeature.setGeometry(f, 1, b.coordinates, b.pointIds, b.polygonStream, b.polygonIds)) {
            throw new IllegalStateException("sample " + file + " did not build");
        }
        return f;
    }

    static long tetrahedron(String name) {
        return tetrahedron(name, 1);
    }

    /** The tetrahedron with its points scaled by {@code scale}. */
    static long tetrahedron(String name, double scale) {
        long f = CppFeature.createCppFeature(name);
        double[] points = TETRA_POINTS.clone();
        for (int i = 0; i < points.length; i++) {
            points[i] *= scale;
        }
        CppFeature.setGeometry(f, 1, points, TETRA_POINT_IDS, TETRA_STREAM, TETRA_POLYGON_IDS);
        return f;
    }

    /**
     * The unit cube of {@link CppFeatureTest} stretched to the box from (x0, y0, z0) to (x1, y1, z1),
     * its point and polygon identifiers raised by {@code idOffset}.
     */
    static long box(String name, double x0, double y0, double z0, double x1, double y1, double z1, int idOffset) {
        double[] points = CppFeatureTest.CUBE_POINTS.clone();
        double[] low = {x0, y0, z0};
        double[] high = {x1, y1, z1};
        for (int i = 0; i < points.length; i++) {
            points[i] = points[i] == 0 ? low[i % 3] : high[i % 3];
        }
        int[] pointIds = CppFeatureTest.CUBE_POINT_IDS.clone();
        for (int i = 0; i < pointIds.length; i++) {
            pointIds[i] += idOffset;
        }
        int[] stream = CppFeatureTest.CUBE_STREAM.clone();
        for (int i = 0; i < stream.length; i++) {
            if (stream[i] >= 0) {
                stream[i] += idOffset;
            }
        }
        int[] polygonIds = CppFeatureTest.CUBE_POLYGON_IDS.clone();
        for (int i = 0; i < polygonIds.length; i++) {
            polygonIds[i] += idOffset;
        }
        long f = CppFeature.createCppFeature(name);
        if (!CppFeature.setGeometry(f, 1, points, pointIds, stream, polygonIds)) {
            throw new IllegalStateException("box " + name + " did not build");
        }
        return f;
    }

    /** A unit cube with its lower corner at (x, y, z). */
    static long unitBox(String name, double x, double y, double z, int idOffset) {
        return box(name, x, y, z, x + 1, y + 1, z + 1, idOffset);
    }

    /** A repair object with every method off but the union (and the Minkowski closing when asked). */
    static long unionOnly(boolean verbose, boolean minkowski, double cubeSize) {
        long s = allOff(false, 0, 0, 0);
        Sanavo.setSettingsBool(s, SanavoSettingsBool.createCppClass(true, verbose, false, minkowski, false, cubeSize,
                false));
        return s;
    }

    static long exportRecord(boolean keepTranslation, double x, double y, double z) {
        return SanavoSettingsExport.createCppClass(false, "MeshObject", "./_meshFiles/", false, "IVObject",
                "./_ivFiles/", false, "STEPObject", "./_stepFiles/", false, "", "", false, keepTranslation,
                false, false, x, y, z);
    }

    static long generalRecord(boolean verbose) {
        return SanavoSettingsGeneral.createCppClass(false, verbose, false, false, 0, false, false, 0, false, false);
    }

    static long mergeRecord(boolean useMerge) {
        return SanavoSettingsMerge.createCppClass(useMerge, false, false, 0.1, 5.0);
    }

    /**
     * A repair object with the settings a new user picks for a district: planarity (tolerance 0.001), merge
     * (shortest edge 0.01, angle tolerance 0.1), both sweeps (0.5, 0.5, 0.0001, at most 5 degrees), the union
     * when asked; no output files.
     */
    static long district(boolean union) {
        long s = allOff(false, 0, 0, 0);
        Sanavo.setSettingsBool(s, SanavoSettingsBool.createCppClass(union, false, false, false, false, 0, false));
        Sanavo.setSettingsMerge(s, SanavoSettingsMerge.createCppClass(true, false, false, 0.01, 0.1));
        Sanavo.setSettingsAdvancedSweep(s, SanavoSettingsAdvancedSweep.createCppClass(false, false, false, 0.5,
                DISTRICT_MAX_MOVEMENT, 0.0001, true, true, 0.001, true, false, false, false, false, false, true, 5.0,
                false, false, false));
        return s;
    }

    /** How far the sweeps of {@link #district} may move a face. */
    static final double DISTRICT_MAX_MOVEMENT = 0.5;

    /** A repair object with all five records attached, every method off. */
    static long allOff(boolean keepTranslation, double x, double y, double z) {
        long s = Sanavo.createCppSanavo();
        Sanavo.setSettingsExport(s, exportRecord(keepTranslation, x, y, z));
        Sanavo.setSettingsGeneral(s, generalRecord(false));
        Sanavo.setSettingsBool(s, SanavoSettingsBool.createCppClass(false, false, false, false, false, 0, false));
        Sanavo.setSettingsMerge(s, mergeRecord(false));
        Sanavo.setSettingsAdvancedSweep(s, SanavoSettingsAdvancedSweep.createCppClass(false, false, false, 0, 0,
                0, false, false, 0, false, false, false, false, false, false, false, 0, false, false, false));
        return s;
    }
}
