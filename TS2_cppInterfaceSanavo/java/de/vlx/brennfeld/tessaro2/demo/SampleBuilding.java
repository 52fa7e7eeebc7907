package de.vlx.brennfeld.tessaro2.demo;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** A building read from the project's small sample format, in the arrays the natives take. */
public final class SampleBuilding {
    public final String name;
    public final double[] coordinates;
    public final int[] pointIds;
    public final int[] polygonStream;
    public final int[] polygonIds;

    private SampleBuilding(String name, double[] coordinates, int[] pointIds, int[] polygonStream,
            int[] polygonIds) {
        this.name = name;
        this.coordinates = coordinates;
        this.pointIds = pointIds;
        this.polygonStream = polygonStream;
        this.polygonIds = polygonIds;
    }

    /** Reads "feature", "v id x y z" and "p id ids... [| ids...]" lines; "#" starts a comment. */
    public static SampleBuilding read(Path file) throws IOException {
        String name = file.getFileName().toString();
        List<Double> coords = new ArrayList<>();
        List<Integer> points = new ArrayList<>();
        List<Integer> stream = new ArrayList<>();
        List<Integer> polygons = new ArrayList<>();
        for (String raw : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            String line = raw.strip();
            if (line.isEmpty() || line.startsWith("#")) {
                continue;
            }
            String[] f = line.split("\\s+");
            switch (f[0]) {
                case "feature":
                    name = f[1];
                    break;
                case "v":
                    points.add(Integer.parseInt(f[1]));
                    for (int i = 2; i < 5; i++) {
                        coords.add(Double.parseDouble(f[i]));
                    }
                    break;
                case "p":
                    polygons.add(Integer.parseInt(f[1]));
                    stream.add(-1);
                    for (int i = 2; i < f.length; i++) {
                        stream.add(f[i].equals("|") ? -2 : Integer.parseInt(f[i]));
                    }
                    break;
                default:
                    throw new IOException(file + ": unknown line: " + line);
            }
        }
        return new SampleBuilding(name, coords.stream().mapToDouble(Double::doubleValue).toArray(),
                points.stream().mapToInt(Integer::intValue).toArray(),
                stream.stream().mapToInt(Integer::intValue).toArray(),
                polygons.stream().mapToInt(Integer::intValue).toArray());
    }
}
