package de.vlx.brennfeld.tessaro2.test;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonChecks;
import de.vlx.brennfeld.tessaro2.util.CreateCppHeaderFiles4TS;

/**
 * Cases that need a fresh virtual machine. Each prints "RESULT " and what it observed on
 * standard output; the native side's own lines go to the standard streams.
 */
public final class Scenarios {
    private Scenarios() {}

    public static void main(String[] args) {
        NativeLibrary.loadFromProperty();
        switch (args[0]) {
            case "class-mismatch":
                CreateCppHeaderFiles4TS.overrideTagForTesting(CppFeature.class, 42L);
                report(() -> CppInitializer.checkVersions("17.0.99-host"));
                break;
            case "class-mismatch-null-jre":
                CreateCppHeaderFiles4TS.overrideTagForTesting(CppFeature.class, 42L);
                report(() -> CppInitializer.checkVersions(null));
                break;
            case "enum-mismatch":
                CreateCppHeaderFiles4TS.overrideTagForTesting(
                        CppPolygonChecks.REL_EPS_FUNCTION_TYPE.class, 1L);
                CreateCppHeaderFiles4TS.overrideTagForTesting(
                        de.vlx.brennfeld.tessaro.datastructure.BoundarySurface.boundarySurfaceType.class, 2L);
                report(() -> CppInitializer.checkVersions("17"));
                break;
            case "missing-class":
                report(() -> CppInitializer.checkVersions("17"));
                break;
            case "print-and-unwritable-path": {
                CppInitializer.initCppLibrary();
                long f = CppFeature.createCppFeature("printed");
                double[] xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
                CppFeature.setGeometry(f, 1, xyz, new int[] {1, 2, 3}, new int[] {-1, 1, 2, 3}, new int[] {9});
                System.out.flush();
                CppFeature.printMesh(f);
                CppFeature.writeMeshToInventor(f, "/nonexistent-directory/mesh.iv");
                CppFeature.disposeCppFeature(f);
                break;
            }
            case "handle-before-init":
                report(() -> CppFeature.setLoD(CppFeature.createCppFeature("early"), 2));
                break;
            default:
                System.out.println("RESULT unknown scenario");
        }
        System.out.flush();
    }

    interface Call {
        boolean run();
    }

    private static void report(Call call) {
        try {
            System.out.println("RESULT " + call.run());
        } catch (Throwable t) {
            System.out.println("RESULT " + t.getClass().getName() + ": " + t.getMessage());
        }
    }
}
