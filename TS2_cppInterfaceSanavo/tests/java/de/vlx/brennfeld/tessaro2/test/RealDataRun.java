package de.vlx.brennfeld.tessaro2.test;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppHealResult;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonHealing;
import de.vlx.brennfeld.tessaro2.connect.kelvo.Sanavo;
import java.io.IOException;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * One real city file through the host in one mode, in a virtual machine of its own (a run may crash the
 * process or not end). Arguments: the mode, the file, how many of its features (-1: all), the report file.
 *
 * <p>The report gets one line per finding, written at once so that a crash keeps what came before:
 * "BUILDINGS n", "SECONDS s" (the library's time for the district), per building "EMPTIED", "ABSORBED",
 * "NOT_LOADED", "OPENED", "NO_RESULT", "INPUT_REFUSED" with the building's name and what happened, "EXCEPTION"
 * and last "DONE".
 */
public final class RealDataRun {
    /** Repair with the district settings, union off. */
    static final String REPAIR = "repair";
    /** The same with the union. */
    static final String REPAIR_UNION = "repair-union";
    /** healSolidNotClosed on every feature as it comes. */
    static final String HEAL = "heal";
    /** Repair (union off), the applied result loaded again and healed. */
    static final String REPAIR_HEAL = "repair-heal";
    /** Repair with every method off. */
    static final String REPAIR_OFF = "repair-off";

    static final List<String> MODES = List.of(REPAIR, REPAIR_UNION, HEAL, REPAIR_HEAL, REPAIR_OFF);

    private final PrintWriter report;
    private final List<Long> features = new ArrayList<>();
    private final List<Long> results = new ArrayList<>();
    private long nanos;

    private RealDataRun(PrintWriter report) {
        this.report = report;
    }

    public static void main(String[] args) throws IOException {
        String mode = args[0];
        List<CityFiles.Feature> all = CityFiles.read(Path.of(args[1]));
        int limit = Integer.parseInt(args[2]);
        List<CityFiles.Feature> buildings = limit >= 0 && limit < all.size() ? all.subList(0, limit) : all;
        NativeLibrary.loadFromProperty();
        CppInitializer.initCppLibrary();
        try (PrintWriter report = new PrintWriter(Files.newBufferedWriter(Path.of(args[3]), StandardCharsets.UTF_8),
                true)) {
            RealDataRun run = new RealDataRun(report);
            run.line("BUILDINGS", "-", Integer.toString(buildings.size()));
            try {
                run.run(mode, buildings);
                run.line("SECONDS", "-", String.format("%.3f", run.nanos / 1e9));
                run.line("DONE", "-", "");
            } catch (Throwable t) {
                run.line("EXCEPTION", "-", t.toString());
            } finally {
                run.release();
            }
        }
    }

    private void line(String kind, String building, String what) {
        report.println(kind + " " + building + " " + what);
    }

    private void release() {
        for (long r : results) {
            CppHealResult.delete(r);
        }
        for (long f : features) {
            CppFeature.disposeCppFeature(f);
        }
    }

    /** A feature of the arrays, or 0 when setGeometry refuses them. */
    private long load(String name, Solids.Geometry g) {
        long f = CppFeature.createCppFeature(name);
        features.add(f);
        return CppFeature.setGeometry(f, 1, g.points, g.pointIds, g.stream, g.polygonIds) ? f : 0;
    }

    private void run(String mode, List<CityFiles.Feature> buildings) {
        switch (mode) {
            case REPAIR:
                repair(buildings, Repairs.district(false), false, false, false);
                break;
            case REPAIR_UNION:
                repair(buildings, Repairs.district(true), true, false, false);
                break;
            case REPAIR_HEAL:
                repair(buildings, Repairs.district(false), false, true, false);
                break;
            case REPAIR_OFF:
                repair(buildings, Repairs.allOff(false, 0, 0, 0), false, false, true);
                break;
            case HEAL:
                for (CityFiles.Feature b : buildings) {
                    long f = load(b.name, b.geometry);
                    if (f == 0) {
                        line("INPUT_REFUSED", b.name, "setGeometry refused the file's arrays");
                        continue;
                    }
                    Solids.Geometry healed = heal(b.name, f, b.geometry);
                    if (healed != null) {
                        checkClosed(b, healed);
                    }
                }
                break;
            default:
                throw new IllegalArgumentException("unknown mode " + mode);
        }
    }

    /** Heals the loaded feature and applies the result to {@code g}; null when that does not load. */
    private Solids.Geometry heal(String name, long feature, Solids.Geometry g) {
        long start = System.nanoTime();
        long result = CppPolygonHealing.healSolidNotClosed(feature);
        nanos += System.nanoTime() - start;
        results.add(result);
        Solids.Geometry healed = HostGeometry.apply(g, result);
        return loadBack(name, healed, "healed") != 0 ? healed : null;
    }

    /** The applied result loaded as a new feature, or 0 (reported) when setGeometry refuses it. */
    private long loadBack(String name, Solids.Geometry g, String which) {
        long f = load(name, g);
        if (f == 0) {
            List<Integer> shortRings = HostGeometry.shortRingPolygons(g);
            line("NOT_LOADED", name, which + " result refused by setGeometry"
                    + (shortRings.isEmpty() ? "" : "; rings of fewer than three points in polygons " + shortRings));
        }
        return f;
    }

    private void checkClosed(CityFiles.Feature b, Solids.Geometry after) {
        int open = HostGeometry.openEdges(after);
        if (HostGeometry.openEdges(b.geometry) == 0 && open != 0) {
            line("OPENED", b.name, "closed solid, " + (open < 0 ? "no polygon" : open + " edges") + " left without "
                    + "exactly two polygons");
        }
    }

    /** A district after its repair: the buildings that loaded, their features and applied results. */
    private static final class District {
        final List<CityFiles.Feature> buildings = new ArrayList<>();
        final List<Long> features = new ArrayList<>();
        /** Null for a building without a heal result. */
        final List<Solids.Geometry> repaired = new ArrayList<>();
    }

    /** Loads the buildings, repairs them as one district and applies each heal result. */
    private District repairDistrict(List<CityFiles.Feature> buildings, long repair, boolean report) {
        District d = new District();
        for (CityFiles.Feature b : buildings) {
            long f = load(b.name, b.geometry);
            if (f == 0) {
                if (report) {
                    line("INPUT_REFUSED", b.name, "setGeometry refused the file's arrays");
                }
                continue;
            }
            d.buildings.add(b);
            d.features.add(f);
            Sanavo.addFeature(repair, f);
        }
        long start = System.nanoTime();
        Sanavo.applySanavoMethods(repair);
        if (report) {
            nanos += System.nanoTime() - start;
        }
        for (int i = 0; i < d.buildings.size(); i++) {
            long result = Sanavo.getHealResult(repair, d.features.get(i));
            if (result == 0) {
                if (report) {
                    line("NO_RESULT", d.buildings.get(i).name, "getHealResult gave no heal result");
                }
                d.repaired.add(null);
                continue;
            }
            results.add(result);
            d.repaired.add(HostGeometry.apply(d.buildings.get(i).geometry, result));
        }
        return d;
    }

    private void repair(List<CityFiles.Feature> buildings, long repair, boolean union, boolean thenHeal,
            boolean checkClosed) {
        // Without the union a run is what the union sees: the buildings emptied there were lost before it.
        Set<String> lostBeforeUnion = new HashSet<>();
        if (union) {
            District before = repairDistrict(buildings, Repairs.district(false), false);
            for (int i = 0; i < before.buildings.size(); i++) {
                Solids.Geometry g = before.repaired.get(i);
                if (g != null && g.polygonIds.length == 0) {
                    lostBeforeUnion.add(before.buildings.get(i).name);
                }
            }
        }
        District d = repairDistrict(buildings, repair, true);
        for (int i = 0; i < d.buildings.size(); i++) {
            CityFiles.Feature b = d.buildings.get(i);
            Solids.Geometry g = d.repaired.get(i);
            if (g == null) {
                continue;
            }
            if (g.polygonIds.length == 0) {
                String absorber = union && !lostBeforeUnion.contains(b.name) ? absorber(d, i) : null;
                if (absorber != null) {
                    line("ABSORBED", b.name, "by " + absorber);
                } else {
                    line("EMPTIED", b.name, "all " + b.geometry.polygonIds.length + " polygons deleted"
                            + (lostBeforeUnion.contains(b.name) ? " before the union" : ""));
                }
                continue;
            }
            long again = loadBack(b.name, g, "repaired");
            if (again == 0) {
                continue;
            }
            if (checkClosed) {
                checkClosed(b, g);
            }
            if (thenHeal) {
                heal(b.name, again, g);
            }
        }
    }

    /**
     * The building that took in building {@code i}, whose polygons were all deleted although it outlived the
     * passes before the union: one the union rebuilt (new polygon identifiers) whose result covers the place of
     * building i, give or take what the sweeps after the union may move. Null when there is none: the building
     * was lost.
     */
    private static String absorber(District d, int i) {
        double[] place = HostGeometry.box(d.buildings.get(i).geometry);
        for (int k = 0; k < d.buildings.size(); k++) {
            Solids.Geometry g = d.repaired.get(k);
            if (k != i && g != null && g.polygonIds.length > 0
                    && HostGeometry.hasNewPolygons(d.buildings.get(k).geometry, g)
                    && HostGeometry.boxHolds(HostGeometry.box(g), place, Repairs.DISTRICT_MAX_MOVEMENT + 0.01)) {
                return d.buildings.get(k).name;
            }
        }
        return null;
    }
}
