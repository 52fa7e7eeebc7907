// Natives of the five settings classes SanavoSettingsExport, ...General,
// ...Bool, ...Merge and ...AdvancedSweep.
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsAdvancedSweep.h"
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsBool.h"
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsExport.h"
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsGeneral.h"
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsMerge.h"

#include "jnisupport.h"
#include "settingsargs.h"

namespace {

using namespace Kelvo;

// One text serves all five record classes, so the message does not tell which of them failed.
const char* const kSettingsOutOfMemory = "Can't create C++ SanavoSettings, out of memory";

// A jboolean is a whole byte, so native callers can pass values other than 0 and 1. Comparing with
// JNI_FALSE makes each nonzero byte true: 0 gives false, 1 and 2 both give true.
bool on(jboolean b) { return b != JNI_FALSE; }

// Creates a record of class R and lets the callback fill it before the handle goes to Java. Being
// noexcept, it ends the process if an exception gets this far, rather than letting one unwind into
// the Java VM's frames.
template <class R, class Fill>
jlong createRecord(JNIEnv* env, Fill&& fill) noexcept {
    return issueNewObject<R>(env, kSettingsOutOfMemory, std::forward<Fill>(fill));
}

} // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsExport_createCppClass(
    JNIEnv* env, jclass, jboolean writeMesh, jstring meshFileName, jstring meshDirectory, jboolean writeIV,
    jstring ivFileName, jstring ivDirectory, jboolean writeStep, jstring stepFileName, jstring stepDirectory,
    jboolean writeOther, jstring otherFileName, jstring otherDirectory, jboolean onlyValidBuildings,
    jboolean keepTranslation, jboolean writeIntermediateIV, jboolean stepSolidPerBuilding, jdouble translationX,
    jdouble translationY, jdouble translationZ) {
    // The callback's result decides the outcome: false means that the record could not be filled.
    return createRecord<SanavoSettings_Export>(env, [&](SanavoSettings_Export& r) {
        // Three arrays run in parallel, a file name at each even index and its directory at the
        // following odd one: 0 and 1 mesh, 2 and 3 IV, 4 and 5 STEP, 6 and 7 the other format. A
        // new string needs the same place in all three.
        std::string text[8];
        const jstring given[8] = {meshFileName, meshDirectory, ivFileName, ivDirectory,
                                  stepFileName, stepDirectory, otherFileName, otherDirectory};
        const char* const names[8] = {"meshFileName", "meshDirectory", "ivFileName", "ivDirectory",
                                      "stepFileName", "stepDirectory", "otherFileName", "otherDirectory"};
        // All strings are converted before the record is touched. If ivDirectory at index 3 fails,
        // indexes 4 to 7 are not read and no argument reaches the record.
        for (int i = 0; i < 8; ++i)
            if (!javaString(env, given[i], names[i], text[i])) return false;
        // The last pair and its switch are handed on only to keep the Java order; the mapping
        // ignores them. They are converted all the same, so an otherFileName that fails conversion
        // still makes the creation fail.
        setExportArguments(r, on(writeMesh), text[0], text[1], on(writeIV), text[2], text[3], on(writeStep),
                           text[4], text[5], on(writeOther), text[6], text[7], on(onlyValidBuildings),
                           on(keepTranslation), on(writeIntermediateIV), on(stepSolidPerBuilding), translationX,
                           translationY, translationZ);
        return true;
    });
}

JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsGeneral_createCppClass(
    JNIEnv* env, jclass, jboolean verboseIntegrityCheck, jboolean verbose, jboolean compareSmallestAngle,
    jboolean compareSmallAngles, jdouble smallAngleThreshold, jboolean compareShortestEdge,
    jboolean compareShortEdges, jdouble shortEdgeThreshold, jboolean compareVolume,
    jboolean compareFacesAndVertices) {
    // No strings here, so nothing in the callback can fail and it returns true in every case. The
    // same holds for the three natives that follow.
    return createRecord<SanavoSettings_General>(env, [&](SanavoSettings_General& r) {
        // The two thresholds sit among eight flags. C++ converts silently between double and bool,
        // so an argument in the wrong place compiles without an error; compare the order with the
        // Java signature after each change.
        setGeneralArguments(r, on(verboseIntegrityCheck), on(verbose), on(compareSmallestAngle),
                            on(compareSmallAngles), smallAngleThreshold, on(compareShortestEdge),
                            on(compareShortEdges), shortEdgeThreshold, on(compareVolume),
                            on(compareFacesAndVertices));
        return true;
    });
}

JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsBool_createCppClass(
    JNIEnv* env, jclass, jboolean useUnion, jboolean verbose, jboolean writeDebugIV, jboolean useMinkowski,
    jboolean printNefMap, jdouble minkowskiCubeSize, jboolean rotateMinkowskiCube) {
    return createRecord<SanavoSettings_Bool>(env, [&](SanavoSettings_Bool& r) {
        // The cube size is passed on even when useMinkowski is off; no argument is dropped because
        // of another.
        setBoolArguments(r, on(useUnion), on(verbose), on(writeDebugIV), on(useMinkowski), on(printNefMap),
                         minkowskiCubeSize, on(rotateMinkowskiCube));
        return true;
    });
}

JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsMerge_createCppClass(
    JNIEnv* env, jclass, jboolean useMerge, jboolean unused, jboolean verbose, jdouble minEdgeLength,
    jdouble angleTolerance) {
    return createRecord<SanavoSettings_Merge>(env, [&](SanavoSettings_Merge& r) {
        // The unused second argument is stored in the record's unusedSwitch, whereas the export
        // native's unused ones go nowhere. Leaving it out would move verbose into its place.
        setMergeArguments(r, on(useMerge), on(unused), on(verbose), minEdgeLength, angleTolerance);
        return true;
    });
}

JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsAdvancedSweep_createCppClass(
    JNIEnv* env, jclass, jboolean verbose, jboolean printFilterDetails, jboolean writeDebugIV,
    jdouble maxMinEdgeLength, jdouble maxMovementDistance, jdouble closeToZeroDistance, jboolean usePlanarity,
    jboolean useSimplePlane, jdouble planarityTolerance, jboolean useSweepPlane, jboolean pushOnly,
    jboolean pullOnly, jboolean sortPlaneByMinEdgeLength, jboolean sortPlaneByFaceArea,
    jboolean sortPlaneByDistance, jboolean useSweepRotate, jdouble maxRotationAngle,
    jboolean sortRotateByMovementDistance, jboolean sortRotateByAngle, jboolean sortRotateByFaceArea) {
    return createRecord<SanavoSettings_AdvancedSweep>(env, [&](SanavoSettings_AdvancedSweep& r) {
        // Twenty arguments, of which numbers 4, 5, 6, 9 and 17 are doubles and the rest flags.
        // Those positions are a quick check when the list changes, as swapped neighbours of one
        // type go unnoticed by the compiler.
        setAdvancedSweepArguments(r, on(verbose), on(printFilterDetails), on(writeDebugIV), maxMinEdgeLength,
                                  maxMovementDistance, closeToZeroDistance, on(usePlanarity), on(useSimplePlane),
                                  planarityTolerance, on(useSweepPlane), on(pushOnly), on(pullOnly),
                                  on(sortPlaneByMinEdgeLength), on(sortPlaneByFaceArea), on(sortPlaneByDistance),
                                  on(useSweepRotate), maxRotationAngle, on(sortRotateByMovementDistance),
                                  on(sortRotateByAngle), on(sortRotateByFaceArea));
        return true;
    });
}

// The records stay alive: a host may attach one record to several repairs.
JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsExport_disposeCppClass(JNIEnv*,
                                                                                                         jclass,
                                                                                                         jlong) {}
// The body is empty but the function has to exist: a native method without an implementation
// throws UnsatisfiedLinkError when Java calls it. The parameters are unnamed because none is read,
// so a zero or repeated handle makes no difference here.
JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsGeneral_disposeCppClass(JNIEnv*,
                                                                                                          jclass,
                                                                                                          jlong) {}
JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsBool_disposeCppClass(JNIEnv*, jclass,
                                                                                                       jlong) {}
JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsMerge_disposeCppClass(JNIEnv*,
                                                                                                        jclass, jlong) {}
JNIEXPORT void JNICALL
Java_de_vlx_brennfeld_tessaro2_connect_kelvo_SanavoSettingsAdvancedSweep_disposeCppClass(JNIEnv*, jclass, jlong) {}

} // extern "C"
