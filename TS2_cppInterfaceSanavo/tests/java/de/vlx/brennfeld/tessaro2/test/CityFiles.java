package de.vlx.brennfeld.tessaro2.test;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The real city models of the project's testdata/cities (folder in the system property "kelvo.cities"): one
 * feature after another as "feature", "coords", "points", "stream", "polygons" lines and "end", the arrays
 * the host hands to CppFeature.setGeometry.
 */
final class CityFiles {
    private CityFiles() {}

    static final String EXTENSION = ".features";

    /** One feature of a file. */
    static final class Feature {
        final String name;
        final Solids.Geometry geometry;

        Feature(String name, Solids.Geometry geometry) {
            this.name = name;
            this.geometry = geometry;
        }
    }

    static Path folder() {
        String dir = System.getProperty("kelvo.cities");
        if (dir == null || dir.isEmpty()) {
            throw new IllegalStateException("system property kelvo.cities is not set");
        }
        return Path.of(dir);
    }

    /** The file of that name (without extension) in the city data folder. */
    static Path path(String file) {
        return folder().resolve(file + EXTENSION);
    }

    /** Every feature of the file, in file order. */
    static List<Feature> read(Path file) throws IOException {
        List<Feature> features = new ArrayList<>();
        String name = null;
        double[] coords = null;
        int[] points = null;
        int[] stream = null;
        int[] polygons = null;
        int lineNumber = 0;
        for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            lineNumber++;
            String[] f = line.strip().split("\\s+");
            if (f[0].isEmpty()) {
                continue;
            }
            String[] values = Arrays.copyOfRange(f, 1, f.length);
            switch (f[0]) {
                case "feature":
                    name = f[1];
                    break;
                case "coords":
                    coords = Arrays.stream(values).mapToDouble(Double::parseDouble).toArray();
                    break;
                case "points":
                    points = ints(values);
                    break;
                case "stream":
                    stream = ints(values);
                    break;
                case "polygons":
                    polygons = ints(values);
                    break;
                case "end":
                    if (name == null || coords == null || points == null || stream == null || polygons == null
                            || coords.length != 3 * points.length) {
                        throw new IOException(file + ":" + lineNumber + ": incomplete feature " + name);
                    }
                    features.add(new Feature(name, new Solids.Geometry(coords, points, stream, polygons)));
                    name = null;
                    coords = null;
                    points = null;
                    stream = null;
                    polygons = null;
                    break;
                default:
                    throw new IOException(file + ":" + lineNumber + ": unknown line \"" + f[0] + "\"");
            }
        }
        if (name != null) {
            throw new IOException(file + ": last feature without end");
        }
        return features;
    }

    private static int[] ints(String[] values) {
        return Arrays.stream(values).mapToInt(Integer::parseInt).toArray();
    }
}
