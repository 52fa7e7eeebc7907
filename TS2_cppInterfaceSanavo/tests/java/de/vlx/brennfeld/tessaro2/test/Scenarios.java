package de.vlx.brennfeld.tessaro2.test;

import de.vlx.brennfeld.tessaro2.CppInitializer;
import de.vlx.brennfeld.tessaro2.NativeLibrary;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppHealResult;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonHealing;
import de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonChecks;
import de.vlx.brennfeld.tessaro2.connect.kelvo.NativePointerCastException;
import de.vlx.brennfeld.tessaro2.connect.kelvo.Sanavo;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsExport;
import de.vlx.brennfeld.tessaro2.connect.kelvo.SanavoSettingsGeneral;
import de.vlx.brennfeld.tessaro2.util.CreateCppHeaderFiles4TS;

/**
 * Cases that need a fresh virtual machine. Each prints "RESULT " and what it observed on
 * standard output; the native side's own lines go to the standard streams.
 */
public final class Scenarios {
    private Scenarios() {}

    /** Standard output of "repair-headings", addresses masked as ADDR. */
    static final String EXPECTED_REPAIR_OUTPUT = "" 
            + "RESULT Wrong class type ID for casted object; this may caused by a missing C++ sided initClass class\n"
            + "\n"
            + "CHECK INTEGRITY OF ORIGINAL BODIES \n"
            + "CHECK INTEGRITY OF ORIGINAL BODIES END\n"
            + "\n"
            + "USE MERGE ALGORITHM \n"
            + "USE MERGE ALGORITHM END \n"
            + "\n"
            + "CHECK INTEGRITY AFTER MERGE AND SWEEP \n"
            + "CHECK INTEGRITY AFTER MERGE AND SWEEP END\n"
            + "\n"
            + "CHECK INTEGRITY OF FINAL BODIES \n"
            + "CHECK INTEGRITY OF FINAL BODIES END\n"
            + "MOVE BUILDING BLOCK BACK TO ORIGINAL POSITION \n"
            + " setTrackChanges for Building T1\n"
            + "   track changes : change Vertex ADDR ( 1 ) \n"
            + "   track changes : change Vertex ADDR ( 3 ) \n"
            + "   track changes : change Vertex ADDR ( 2 ) \n"
            + "   track changes : change Vertex ADDR ( 4 ) \n"
            + "   track changes : change Face ADDR ( 11 ) \n"
            + "   track changes : change Face ADDR ( 12 ) \n"
            + "   track changes : change Face ADDR ( 13 ) \n"
            + "   track changes : change Face ADDR ( 14 ) \n"
            + " setTrackChanges for Building T2\n"
            + "   track changes : change Vertex ADDR ( 1 ) \n"
            + "   track changes : change Vertex ADDR ( 3 ) \n"
            + "   track changes : change Vertex ADDR ( 2 ) \n"
            + "   track changes : change Vertex ADDR ( 4 ) \n"
            + "   track changes : change Face ADDR ( 11 ) \n"
            + "   track changes : change Face ADDR ( 12 ) \n"
            + "   track changes : change Face ADDR ( 13 ) \n"
            + "   track changes : change Face ADDR ( 14 ) \n"
            + "\n"
            + "--------------------------- \n"
            + "--- HEAL RESULT ----------- \n"
            + "--------------------------- \n"
            + " Changes for Building : T1\n"
            + "  changed Vertex : \n"
            + "        1  ( 0, 0, 0)\n"
            + "  changed Vertex : \n"
            + "        3  ( 0, 1, 0)\n"
            + "  changed Vertex : \n"
            + "        2  ( 1, 0, 0)\n"
            + "  changed Vertex : \n"
            + "        4  ( 0, 0, 1)\n"
            + "  changed Polygon : \n"
            + "     Polygon ID : 11\n"
            + "     Vertex IDs : \n"
            + "        1  ( 0, 0, 0) ADDR\n"
            + "        3  ( 0, 1, 0) ADDR\n"
            + "        2  ( 1, 0, 0) ADDR\n"
            + "  changed Polygon : \n"
            + "     Polygon ID : 12\n"
            + "     Vertex IDs : \n"
            + "        1  ( 0, 0, 0) ADDR\n"
            + "        2  ( 1, 0, 0) ADDR\n"
            + "        4  ( 0, 0, 1) ADDR\n"
            + "  changed Polygon : \n"
            + "     Polygon ID : 13\n"
            + "     Vertex IDs : \n"
            + "        2  ( 1, 0, 0) ADDR\n"
            + "        3  ( 0, 1, 0) ADDR\n"
            + "        4  ( 0, 0, 1) ADDR\n"
            + "  changed Polygon : \n"
            + "     Polygon ID : 14\n"
            + "     Vertex IDs : \n"
            + "        3  ( 0, 1, 0) ADDR\n"
            + "        1  ( 0, 0, 0) ADDR\n"
            + "        4  ( 0, 0, 1) ADDR\n"
            + "--------------------------- \n"
            + "--------------------------- \n"
            + " Changes for Building : T2\n"
            + "  changed Vertex : \n"
            + "        1  ( 0, 0, 0)\n"
            + "  changed Vertex : \n"
            + "        3  ( 0, 2, 0)\n"
            + "  changed Vertex : \n"
            + "        2  ( 2, 0, 0)\n"
            + "  changed Vertex : \n"
            + "        4  ( 0, 0, 2)\n"
            + "  changed Polygon : \n"
            + "     Polygon ID : 11\n"
            + "     Vertex IDs : \n"
            + "        1  ( 0, 0, 0) ADDR\n"
            + "        3  ( 0, 2, 0) ADDR\n"
            + "        2  ( 2, 0, 0) ADDR\n"
            + "  changed Polygon : \n"
            + "     Polygon ID : 12\n"
            + "     Vertex IDs : \n"
            + "        1  ( 0, 0, 0) ADDR\n"
            + "        2  ( 2, 0, 0) ADDR\n"
            + "        4  ( 0, 0, 2) ADDR\n"
            + "  changed Polygon : \n"
            + "     Polygon ID : 13\n"
            + "     Vertex IDs : \n"
            + "        2  ( 2, 0, 0) ADDR\n"
            + "        3  ( 0, 2, 0) ADDR\n"
            + "        4  ( 0, 0, 2) ADDR\n"
            + "  changed Polygon : \n"
            + "     Polygon ID : 14\n"
            + "     Vertex IDs : \n"
            + "        3  ( 0, 2, 0) ADDR\n"
            + "        1  ( 0, 0, 0) ADDR\n"
            + "        4  ( 0, 0, 2) ADDR\n"
            + "--------------------------- \n"
            + "--------------------------- \n"
            + "RESULT true\n";

    /** Standard output of "heal-request", addresses masked as ADDR. */
    static final String EXPECTED_HEAL_OUTPUT = ""
            + "\n"
            + "CHECK INTEGRITY OF ORIGINAL BODY FOR BUILDING H1\n"
            + "USE HEALING METHOD HEAL PLANARITY FOR BUILDING H1\n"
            + "   track changes : change Vertex ADDR ( 105 ) \n"
            + "   track changes : change Vertex ADDR ( 106 ) \n"
            + "   track changes : change Vertex ADDR ( 107 ) \n"
            + "   track changes : change Vertex ADDR ( 108 ) \n"
            + "\n"
            + "CHECK INTEGRITY OF FINAL BODY FOR BUILDING H1\n"
            + "WRITE IV START\n"
            + "WRITE IV END\n"
            + "WRITE STEP START\n"
            + "WRITE STEP END\n"
            + "\n"
            + "--------------------------- \n"
            + "--- HEAL RESULT ----------- \n"
            + "--------------------------- \n"
            + "  changed Vertex : \n"
            + "        105  ( 0, 0, 0.974875)\n"
            + "  changed Vertex : \n"
            + "        106  ( 1, 0, 1.025)\n"
            + "  changed Vertex : \n"
            + "        107  ( 1, 1, 1.07512)\n"
            + "  changed Vertex : \n"
            + "        108  ( 0, 1, 1.025)\n"
            + "--------------------------- \n"
            + "--------------------------- \n"
            + "RESULT 4\n";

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
            case "heal-solid-not-closed":
                CppInitializer.initCppLibrary();
                for (Solids.Geometry g : new Solids.Geometry[] {Solids.cube(java.util.Set.of(), 0, 0),
                        Solids.cubesOnOneEdge()}) {
                    long f = g.feature("HOLES");
                    System.out.flush();
                    long result = CppPolygonHealing.healSolidNotClosed(f);
                    System.out.println("RESULT " + CppHealResult.getChangedOrAddedPolygonIds(result).length);
                    CppHealResult.delete(result);
                    CppFeature.disposeCppFeature(f);
                }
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
            case "repair-headings": {
                CppInitializer.initCppLibrary();
                long s = Repairs.allOff(false, 0, 0, 0);
                Sanavo.setSettingsMerge(s, Repairs.mergeRecord(true));
                try {
                    Sanavo.setSettingsMerge(s, Repairs.generalRecord(false));
                } catch (NativePointerCastException e) {
                    System.out.println("RESULT " + e.getMessage());
                }
                long t1 = Repairs.tetrahedron("T1");
                long none = CppFeature.createCppFeature("NO_MESH");
                long t2 = Repairs.tetrahedron("T2", 2);
                for (long f : new long[] {t1, none, t2}) {
                    Sanavo.addFeature(s, f);
                }
                System.out.flush();
                report(() -> Sanavo.applySanavoMethods(s));
                break;
            }
            case "heal-request": {
                CppInitializer.initCppLibrary();
                long f = Heals.liftedCorner("H1", 0.1);
                System.out.flush();
                long r = CppPolygonHealing.healPlanarity(f, new int[] {Heals.TOP, 9999});
                System.out.println("RESULT " + CppHealResult.getChangedOrAddedVertexIds(r).length);
                CppHealResult.delete(r);
                CppFeature.disposeCppFeature(f);
                break;
            }
            case "repair-files": {
                // The run's files go below ./repair-output; the comparison
                // writes its marked bodies into ./_ivFiles.
                CppInitializer.initCppLibrary();
                try {
                    for (String d : new String[] {"repair-output/mesh", "repair-output/iv", "repair-output/step",
                                                  "_ivFiles"}) {
                        java.nio.file.Files.createDirectories(java.nio.file.Path.of(d));
                    }
                    long s = Repairs.allOff(false, 0, 0, 0);
                    Sanavo.setSettingsExport(s, SanavoSettingsExport.createCppClass(true, "Mesh",
                            "repair-output/mesh/", true, "Bodies", "repair-output/iv/", true, "Bodies",
                            "repair-output/step/", false, "", "", false, false, false, true, 0, 0, 0));
                    Sanavo.setSettingsGeneral(s, SanavoSettingsGeneral.createCppClass(false, false, true, false, 0,
                            true, false, 0, true, true));
                    for (String sample : new String[] {"gable_house.txt", "courtyard_block.txt"}) {
                        Sanavo.addFeature(s, Repairs.sample(sample));
                    }
                    System.out.flush();
                    report(() -> Sanavo.applySanavoMethods(s));
                } catch (java.io.IOException e) {
                    System.out.println("RESULT " + e);
                }
                break;
            }
            case "union-chain":
                CppInitializer.initCppLibrary();
                UnionTest.chainScenario();
                break;
            case "union-invalid":
                CppInitializer.initCppLibrary();
                UnionTest.invalidScenario();
                break;
            case "union-sliver":
                CppInitializer.initCppLibrary();
                UnionTest.sliverScenario();
                break;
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
