package de.vlx.brennfeld.tessaro2.test;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/** Runs a scenario in a fresh virtual machine and collects what it wrote. */
final class ChildJvm {
    final int exitCode;
    final String out;
    final String err;

    private ChildJvm(int exitCode, String out, String err) {
        this.exitCode = exitCode;
        this.out = out;
        this.err = err;
    }

    static ChildJvm run(String classPath, String scenario) throws IOException, InterruptedException {
        String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
        List<String> cmd = new ArrayList<>();
        cmd.add(java);
        cmd.add("-Xcheck:jni");
        cmd.add("-Dkelvo.library=" + System.getProperty("kelvo.library"));
        cmd.add("-Dkelvo.samples=" + System.getProperty("kelvo.samples"));
        cmd.add("-cp");
        cmd.add(classPath);
        cmd.add(Scenarios.class.getName());
        cmd.add(scenario);
        Process p = new ProcessBuilder(cmd).start();
        p.getOutputStream().close();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        Thread outPump = pump(p.getInputStream(), out);
        Thread errPump = pump(p.getErrorStream(), err);
        if (!p.waitFor(120, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            throw new IOException("scenario " + scenario + " timed out");
        }
        outPump.join();
        errPump.join();
        return new ChildJvm(p.exitValue(), out.toString(StandardCharsets.UTF_8),
                err.toString(StandardCharsets.UTF_8));
    }

    static ChildJvm run(String scenario) throws IOException, InterruptedException {
        return run(System.getProperty("kelvo.classpath"), scenario);
    }

    private static Thread pump(InputStream in, ByteArrayOutputStream sink) {
        Thread t = new Thread(() -> {
            try {
                in.transferTo(sink);
            } catch (IOException e) {
                // the child is gone; what was read stays
            }
        });
        t.start();
        return t;
    }
}
