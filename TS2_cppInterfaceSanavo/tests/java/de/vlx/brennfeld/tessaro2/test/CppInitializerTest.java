package de.vlx.brennfeld.tessaro2.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonChecks;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppSolidChecks;
import de.vlx.brennfeld.tessaro2.util.CreateCppHeaderFiles4TS;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class CppInitializerTest {
    @BeforeAll
    static void load() {
        NativeLibrary.loadFromProperty();
    }

    @Test
    void initialisesTwice() {
        assertTrue(CppInitializer.initCppLibrary());
        assertTrue(CppInitializer.initCppLibrary());
    }

    @Test
    void equalTagsPassWhateverTheRuntimeText() {
        assertTrue(CppInitializer.checkVersions("anything"));
        assertTrue(CppInitializer.checkVersions(null));
    }

    @Test
    void aFailingTagMethodEndsTheCheckWithItsException() {
        CreateCppHeaderFiles4TS.failTagForTesting(CppFeature.class);
        try {
            IllegalStateException e = assertThrows(IllegalStateException.class,
                    () -> CppInitializer.checkVersions("17"));
            assertEquals("no tag for " + CppFeature.class.getName(), e.getMessage());
            CreateCppHeaderFiles4TS.failTagForTesting(CppPolygonChecks.REL_EPS_FUNCTION_TYPE.class);
            CreateCppHeaderFiles4TS.overrideTagForTesting(CppFeature.class, null);
            assertThrows(IllegalStateException.class, () -> CppInitializer.checkVersions("17"),
                    "an enum's tag method too");
        } finally {
            CreateCppHeaderFiles4TS.overrideTagForTesting(CppFeature.class, null);
            CreateCppHeaderFiles4TS.overrideTagForTesting(CppPolygonChecks.REL_EPS_FUNCTION_TYPE.class, null);
        }
        assertTrue(CppInitializer.checkVersions("17"));
    }

    @Test
    void aClassDifferenceIsReportedAndRaised() throws Exception {
        ChildJvm child = ChildJvm.run("class-mismatch");
        assertEquals("RESULT java.lang.IllegalArgumentException: C++ interface differs from JNI\n", child.out);
        String[] lines = child.err.split("\n");
        assertEquals(4, lines.length, child.err);
        assertEquals("Version check failed for class de/vlx/brennfeld/tessaro2/connect/kelvo/CppFeature", lines[0]);
        assertTrue(lines[1].matches("Got version: 42 // expected: -?[0-9]+"), lines[1]);
        assertEquals("This might be a result of different JRE's. The native interface was build", lines[2]);
        assertEquals("with version: 1.8.0_201// you got: 17.0.99-host", lines[3]);
    }

    @Test
    void everyEnumDifferenceIsReportedOnce() throws Exception {
        ChildJvm child = ChildJvm.run("enum-mismatch");
        assertEquals("RESULT java.lang.IllegalArgumentException: C++ interface differs from JNI\n", child.out);
        assertEquals("Checking version of enum: "
                        + "de/vlx/brennfeld/tessaro/datastructure/BoundarySurface$boundarySurfaceType - failed\n"
                        + "Checking version of enum: "
                        + "de/vlx/brennfeld/tessaro2/connect/kelvo/CppPolygonChecks$REL_EPS_FUNCTION_TYPE - failed\n",
                child.err);
    }

    @Test
    void aMissingClassEndsTheCheckWithoutAnExceptionOfItsOwn(@TempDir Path dir) throws Exception {
        Path classes = dir.resolve("classes");
        String missing = CppSolidChecks.class.getName().replace('.', '/') + ".class";
        copyJarWithout(jarOf(CppInitializer.class), classes, missing);
        String testClasses = jarOf(ChildJvm.class).toString();
        ChildJvm child = ChildJvm.run(classes + java.io.File.pathSeparator + testClasses, "missing-class");
        assertEquals("RESULT java.lang.NoClassDefFoundError: de/vlx/brennfeld/tessaro2/connect/kelvo/CppSolidChecks\n",
                child.out);
        assertEquals("", child.err);
    }

    @Test
    void handlesFailBeforeTheLibraryStarts() throws Exception {
        ChildJvm child = ChildJvm.run("handle-before-init");
        assertEquals("RESULT de.vlx.brennfeld.tessaro2.connect.kelvo.NativePointerCastException: "
                        + "Wrong class type ID for casted object; this may caused by a missing C++ sided initClass class\n",
                child.out);
    }

    @Test
    void aNullRuntimeTextAfterADifferenceIsRefused() throws Exception {
        ChildJvm child = ChildJvm.run("class-mismatch-null-jre");
        assertEquals("RESULT java.lang.IllegalArgumentException: jreVersion is null\n", child.out);
        assertTrue(child.err.startsWith("Version check failed for class "), child.err);
    }

    static Path jarOf(Class<?> c) throws Exception {
        return Path.of(c.getProtectionDomain().getCodeSource().getLocation().toURI());
    }

    static void copyJarWithout(Path jar, Path target, String skipped) throws IOException {
        try (JarFile jf = new JarFile(jar.toFile())) {
            for (JarEntry e : java.util.Collections.list(jf.entries())) {
                if (e.isDirectory() || e.getName().equals(skipped) || e.getName().startsWith("META-INF")) {
                    continue;
                }
                Path out = target.resolve(e.getName());
                Files.createDirectories(out.getParent());
                try (InputStream in = jf.getInputStream(e); OutputStream os = Files.newOutputStream(out)) {
                    in.transferTo(os);
                }
            }
        }
    }
}
