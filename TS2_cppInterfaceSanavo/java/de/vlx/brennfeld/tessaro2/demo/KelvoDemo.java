package de.vlx.brennfeld.tessaro2.demo;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;

/**
 * Drives the native library as the host application does: start, version check, features
 * built from the sample buildings, identifier look-ups, points read back and the meshes
 * written as Open Inventor files.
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
        for (Path file : files) {
            SampleBuilding b = SampleBuilding.read(file);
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
            CppFeature.disposeCppFeature(feature);
        }
    }
}
