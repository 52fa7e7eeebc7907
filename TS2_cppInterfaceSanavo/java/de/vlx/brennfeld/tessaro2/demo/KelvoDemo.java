package de.vlx.brennfeld.tessaro2.demo;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppHealResult;
import de.vlx.brennfeld.tessaro2.connect.kelvo.Sanavo;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsAdvancedSweep;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsBool;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsExport;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsGeneral;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsMerge;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.stream.Stream;

/**
 * Drives the native library as the host application does: start, version check, features
 * built from the sample buildings, identifier look-ups, points read back, the meshes
 * written as Open Inventor files, and a repair of all samples with every method on that
 * writes the run's files (the meshes, and the bodies before and after the repair as Open
 * Inventor and STEP files) and reports per building what changed.
 *
 * <p>Arguments: the library's absolute path, the samples directory, the output directory.
 */
public final class KelvoDemo {
    private KelvoDemo() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: KelvoDemo <library path> <samples dir> <output dir>");
            System.exit(2);
        }
        NativeLibrary.load(Path.of(args[0]).toAbsolutePath().toString());
        Path samples = Path.of(args[1]);
        Path output = Path.of(args[2]);
        Files.createDirectories(output);

        System.out.println("initCppLibrary: " + CppInitializer.initCppLibrary());
        System.out.println("checkVersions: " + CppInitializer.checkVersions(System.getProperty("java.version")));

        List<Path> files = new ArrayList<>();
        try (Stream<Path> s = Files.list(samples)) {
            s.filter(p -> p.toString().endsWith(".txt")).sorted().forEach(files::add);
        }
        List<SampleBuilding> buildings = new ArrayList<>();
        List<Long> features = new ArrayList<>();
        for (Path file : files) {
            SampleBuilding b = SampleBuilding.read(file);
            buildings.add(b);
            long feature = CppFeature.createCppFeature(b.name);
            boolean built = CppFeature.setGeometry(feature, 1, b.coordinates, b.pointIds, b.polygonStream,
                    b.polygonIds);
            CppFeature.setLoD(feature, 2);
            System.out.println();
            System.out.println("Feature " + b.name + ": " + b.pointIds.length + " points, "
                    + b.polygonIds.length + " polygons, mesh built: " + built);
            StringBuilder ids = new StringBuilder("  point ids (java -> native):");
            for (int id : b.pointIds) {
                ids.append(' ').append(id).append("->").append(CppFeature.getCppPointId(feature, id));
            }
            System.out.println(ids);
            ids = new StringBuilder("  polygon ids (java -> native):");
            for (int id : b.polygonIds) {
                ids.append(' ').append(id).append("->").append(CppFeature.getCppPolygonId(feature, id));
            }
            System.out.println(ids);
            double[] points = CppFeature.getPoints(feature);
            System.out.println("  points read back: " + points.length / 3 + " (first: " + points[0] + " "
                    + points[1] + " " + points[2] + ")");
            Path iv = output.resolve(b.name + ".iv").toAbsolutePath();
            CppFeature.writeMeshToInventor(feature, iv.toString());
            System.out.println("  Open Inventor mesh written to " + iv);
            features.add(feature);
        }

        repairAll(buildings, features, output.resolve("repair"));
        for (long feature : features) {
            CppFeature.disposeCppFeature(feature);
        }
    }

    /**
     * Repairs every sample with planarity, merge and collapse, both sweeps, the union and the hole
     * closing on, writes the run's files below {@code files} and
     * prints what changed in each building.
     */
    static void repairAll(List<SampleBuilding> buildings, List<Long> features, Path files)
            throws Exception {
        // The library creates no directories: the host makes them.
        Path mesh = Files.createDirectories(files.resolve("mesh"));
        Path iv = Files.createDirectories(files.resolve("iv"));
        Path step = Files.createDirectories(files.resolve("step"));
        long sanavo = Sanavo.createCppSanavo();
        Sanavo.setSettingsExport(sanavo, SanavoSettingsExport.createCppClass(true, "MeshObject",
                mesh.toAbsolutePath() + "/", true, "IVObject", iv.toAbsolutePath() + "/", true, "STEPObject",
                step.toAbsolutePath() + "/", false, "", "", false, false, false, true, 0, 0, 0));
        Sanavo.setSettingsGeneral(sanavo,
                SanavoSettingsGeneral.createCppClass(false, false, false, false, 0, false, false, 0, false, false));
        Sanavo.setSettingsBool(sanavo, SanavoSettingsBool.createCppClass(true, false, false, false, false, 0, false));
        Sanavo.setSettingsMerge(sanavo, SanavoSettingsMerge.createCppClass(true, false, false, 0.01, 1.0));
        Sanavo.setSettingsAdvancedSweep(sanavo, SanavoSettingsAdvancedSweep.createCppClass(false, false, false,
                0.5, 0.5, 0.001, true, true, 0.0001, true, false, false, false, false, false, true, 5.0, false,
                false, false));
        for (long feature : features) {
            Sanavo.addFeature(sanavo, feature);
        }
        // The run's own progress lines go to standard output before the summary.
        boolean ran = Sanavo.applySanavoMethods(sanavo);
        System.out.println();
        System.out.println("Repair: " + (ran ? "done" : "failed"));
        System.out.println("  meshes: " + mesh.resolve("MeshObject.iv").toAbsolutePath());
        String[][] states = {{"before", "_Start"}, {"after", "_End"}};
        for (String[] state : states) {
            System.out.println("  bodies " + state[0] + ": " + iv.resolve("IVObject" + state[1] + ".iv").toAbsolutePath()
                    + ", " + step.resolve("STEPObject" + state[1] + ".stp").toAbsolutePath());
        }
        for (int i = 0; i < features.size(); i++) {
            SampleBuilding b = buildings.get(i);
            long result = Sanavo.getHealResult(sanavo, features.get(i));
            if (result == 0) {
                System.out.println("  " + b.name + ": no heal result");
                continue;
            }
            System.out.println("  " + b.name + ": " + summary(b, result));
            CppHealResult.delete(result);
        }
        Sanavo.disposeCppSanavo(sanavo);
    }

    static String summary(SampleBuilding b, long result) {
        Map<Integer, double[]> input = new HashMap<>();
        for (int i = 0; i < b.pointIds.length; i++) {
            input.put(b.pointIds[i], new double[] {b.coordinates[3 * i], b.coordinates[3 * i + 1],
                                                   b.coordinates[3 * i + 2]});
        }
        int[] vertexIds = CppHealResult.getChangedOrAddedVertexIds(result);
        double[] values = CppHealResult.getChangedOrAddedVertexValues(result);
        int moved = 0;
        int newVertices = 0;
        for (int i = 0; i < vertexIds.length; i++) {
            double[] before = input.get(vertexIds[i]);
            if (before == null) {
                newVertices++;
                continue;
            }
            for (int k = 0; k < 3; k++) {
                if (Math.abs(before[k] - values[3 * i + k]) > 1e-9) {
                    moved++;
                    break;
                }
            }
        }
        Set<Integer> known = new HashSet<>();
        for (int id : b.polygonIds) {
            known.add(id);
        }
        int changed = 0;
        int added = 0;
        int deleted = 0;
        for (int id : CppHealResult.getChangedOrAddedPolygonIds(result)) {
            if (CppHealResult.getChangedOrAddedPolygon(result, id).length == 0) {
                deleted++;
            } else if (known.contains(id)) {
                changed++;
            } else {
                added++;
            }
        }
        return vertexIds.length + " vertices reported (" + moved + " moved, " + newVertices + " new); polygons "
                + changed + " changed, " + added + " added, " + deleted + " deleted";
    }
}
