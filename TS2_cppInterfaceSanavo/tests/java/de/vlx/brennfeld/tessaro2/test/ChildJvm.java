package de.vlx.brennfeld.tessaro2.test;

import java.io.BufferedReader;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Pattern;

/** Runs a scenario in a fresh virtual machine and collects what it wrote. */
final class ChildJvm {
    final int exitCode;
    final String out;
    final String err;
    /** The child was killed at its time limit; exitCode is then meaningless. */
    final boolean timedOut;

    private ChildJvm(int exitCode, String out, String err, boolean timedOut) {
        this.exitCode = exitCode;
        this.out = out;
        this.err = err;
        this.timedOut = timedOut;
    }

    static ChildJvm run(String classPath, String scenario) throws IOException, InterruptedException {
        ChildJvm child = run(classPath, Scenarios.class.getName(), List.of(scenario), 120, null);
        if (child.timedOut) {
            throw new IOException("scenario " + scenario + " timed out");
        }
        return child;
    }

    static ChildJvm run(String scenario) throws IOException, InterruptedException {
        return run(System.getProperty("kelvo.classpath"), scenario);
    }

    /**
     * Runs {@code mainClass} with {@code args}, killing it after {@code timeoutSeconds}. Of its output only the
     * lines that {@code keep} finds something in are kept, at most {@code MAX_KEPT_LINES} per stream: a run over
     * real city models writes megabytes of progress lines.
     */
    static ChildJvm runFiltered(String mainClass, List<String> args, long timeoutSeconds, Pattern keep)
            throws IOException, InterruptedException {
        return run(System.getProperty("kelvo.classpath"), mainClass, args, timeoutSeconds, keep);
    }

    static final int MAX_KEPT_LINES = 40;

    private static ChildJvm run(String classPath, String mainClass, List<String> args, long timeoutSeconds,
            Pattern keep) throws IOException, InterruptedException {
        String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
        List<String> cmd = new ArrayList<>();
        cmd.add(java);
        cmd.add("-Xcheck:jni");
        for (String property : new String[] {"kelvo.library", "kelvo.samples", "kelvo.cities"}) {
            cmd.add("-D" + property + "=" + System.getProperty(property, ""));
        }
        cmd.add("-cp");
        cmd.add(classPath);
        cmd.add(mainClass);
        cmd.addAll(args);
        Process p = new ProcessBuilder(cmd).start();
        p.getOutputStream().close();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        Thread outPump = pump(p.getInputStream(), out, keep);
        Thread errPump = pump(p.getErrorStream(), err, keep);
        boolean timedOut = !p.waitFor(timeoutSeconds, TimeUnit.SECONDS);
        if (timedOut) {
            p.destroyForcibly();
            p.waitFor();
        }
        outPump.join();
        errPump.join();
        return new ChildJvm(timedOut ? -1 : p.exitValue(), out.toString(StandardCharsets.UTF_8),
                err.toString(StandardCharsets.UTF_8), timedOut);
    }

    private static Thread pump(InputStream in, ByteArrayOutputStream sink, Pattern keep) {
        Thread t = new Thread(() -> {
            try {
                if (keep == null) {
                    in.transferTo(sink);
                    return;
                }
                BufferedReader lines = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
                int kept = 0;
                for (String line; (line = lines.readLine()) != null; ) {
                    if (kept < MAX_KEPT_LINES && keep.matcher(line).find()) {
                        sink.writeBytes((line + "\n").getBytes(StandardCharsets.UTF_8));
                        kept++;
                    }
                }
            } catch (IOException e) {
                // the child is gone; what was read stays
            }
        });
        t.start();
        return t;
    }
}
