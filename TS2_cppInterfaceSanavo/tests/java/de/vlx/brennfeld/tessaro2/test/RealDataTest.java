package de.vlx.brennfeld.tessaro2.test;

import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.TestFactory;

/**
 * The real city models through the host as a new user would run them: each file as one district, repaired
 * with the union off and on, every feature healed with healSolidNotClosed, repaired and then healed, and
 * repaired with every method off; each result applied to the building's own arrays and loaded again.
 *
 * <p>Each file and mode runs in a virtual machine of its own under a time limit, so that a crash or a run
 * that does not end is reported as such and the others still run. System properties: "kelvo.realdata.files"
 * (comma-separated file names without extension, each optionally ":n" for its first n features; default every
 * file), "kelvo.realdata.modes" (default every mode), "kelvo.realdata.timeout" (seconds per run, default 300).
 */
@Tag("realdata")
class RealDataTest {
    static final Map<String, String> LABELS = Map.of(RealDataRun.REPAIR, "repair",
            RealDataRun.REPAIR_UNION, "repair with union", RealDataRun.HEAL, "healSolidNotClosed",
            RealDataRun.REPAIR_HEAL, "repair then heal", RealDataRun.REPAIR_OFF, "repair with every method off");

    // What the sanitizers and -Xcheck:jni write, and the marks of a crashed or failing virtual machine.
    static final Pattern REPORTS = Pattern.compile("ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:"
            + "|UndefinedBehaviorSanitizer|WARNING in native method|FATAL ERROR in native method|JNI local refs");
    static final Pattern KEPT = Pattern.compile(REPORTS.pattern() + "|SUMMARY: |A fatal error has been detected"
            + "|^# +(SIG[A-Z]+|Problematic frame|[CJjv] +\\[)|terminate called|what\\(\\)|Exception in thread"
            + "|StackOverflowError|OutOfMemoryError");

    /** Kinds of report lines that are faults of a building. */
    static final List<String> FAULTS = List.of("EMPTIED", "NOT_LOADED", "OPENED", "NO_RESULT", "INPUT_REFUSED");

    @TestFactory
    Stream<DynamicTest> everyFileInEveryMode() throws IOException {
        List<DynamicTest> tests = new ArrayList<>();
        for (String spec : files()) {
            String[] parts = spec.split(":");
            String file = parts[0];
            int limit = parts.length > 1 ? Integer.parseInt(parts[1]) : -1;
            for (String mode : list("kelvo.realdata.modes", RealDataRun.MODES)) {
                String name = file + (limit >= 0 ? " (first " + limit + ")" : "") + ", " + LABELS.get(mode);
                tests.add(DynamicTest.dynamicTest(name, () -> check(name, file, limit, mode)));
            }
        }
        return tests.stream();
    }

    static List<String> files() throws IOException {
        try (Stream<Path> s = Files.list(CityFiles.folder())) {
            List<String> all = s.map(p -> p.getFileName().toString()).filter(n -> n.endsWith(CityFiles.EXTENSION))
                    .map(n -> n.substring(0, n.length() - CityFiles.EXTENSION.length())).sorted()
                    .collect(Collectors.toList());
            return list("kelvo.realdata.files", all);
        }
    }

    static List<String> list(String property, List<String> fallback) {
        String value = System.getProperty(property, "");
        return value.isBlank() ? fallback : List.of(value.split(","));
    }

    static void check(String name, String file, int limit, String mode) throws Exception {
        long timeout = Long.parseLong(System.getProperty("kelvo.realdata.timeout", "300"));
        Path report = Files.createTempFile("realdata", ".txt");
        try {
            ChildJvm child = ChildJvm.runFiltered(RealDataRun.class.getName(), List.of(mode,
                    CityFiles.path(file).toString(), Integer.toString(limit), report.toString()), timeout, KEPT);
            List<String> problems = problems(name, child, timeout, Files.readAllLines(report, StandardCharsets.UTF_8));
            if (!problems.isEmpty()) {
                fail(String.join("\n", problems));
            }
        } finally {
            Files.deleteIfExists(report);
        }
    }

    /** One line per fault, each naming the run and the building; and one summary line on standard output. */
    static List<String> problems(String name, ChildJvm child, long timeout, List<String> report) {
        List<String> problems = new ArrayList<>();
        Map<String, Integer> counts = new TreeMap<>();
        String buildings = "?";
        String seconds = null;
        boolean ended = false;
        for (String line : report) {
            String[] f = line.split(" ", 3);
            switch (f[0]) {
                case "BUILDINGS":
                    buildings = f[2];
                    break;
                case "SECONDS":
                    seconds = f[2];
                    break;
                case "DONE":
                    ended = true;
                    break;
                case "EXCEPTION":
                    ended = true;
                    problems.add(name + ": exception " + f[2]);
                    break;
                default:
                    counts.merge(f[0], 1, Integer::sum);
                    if (FAULTS.contains(f[0])) {
                        problems.add(name + ": " + f[1] + ": " + f[0].toLowerCase().replace('_', ' ') + ", " + f[2]);
                    }
            }
        }
        List<String> context = new ArrayList<>();
        for (String line : (child.out + child.err).split("\n")) {
            if (REPORTS.matcher(line).find()) {
                problems.add(name + ": " + line.strip());
            } else if (!line.isBlank()) {
                String text = line.strip();
                context.add("    " + text.substring(0, Math.min(text.length(), 160)));
            }
        }
        String end;
        if (child.timedOut) {
            end = "did not finish in " + timeout + " s";
            problems.add(name + ": " + end);
        } else if (!ended || child.exitCode != 0) {
            end = "crashed (exit code " + child.exitCode + ")";
            problems.add(name + ": " + end);
            problems.addAll(context);
        } else {
            end = seconds + " s";
        }
        System.out.println("REALDATA " + name + ": " + buildings + " buildings, " + counts + ", " + end);
        return problems;
    }
}
