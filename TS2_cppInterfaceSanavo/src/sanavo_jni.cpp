// Natives of de.vlx.brennfeld.tessaro2.connect.kelvo.Sanavo.
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo.h"

#include "halvorfeature.h"
#include "healresult.h"
#include "jnisupport.h"
#include "kelvolog.h"
#include "sanavoclass.h"
#include "settings.h"

namespace {

using namespace Kelvo;

const char* const kSettingsIncomplete =
    "Not all five SanavoSettings records are set: attach export, general, bool, merge and advanced sweep "
    "settings before the run";
// Stands for every nonzero result of the run; the number itself is not passed on to Java.
const char* const kRunStoppedEarly =
    "The repair stopped early: a feature of the run is null or was disposed";

// Checks the repair object, then the other handle as a T, and applies the
// change; nothing changes when either check fails.
template <class T, class Apply>
jboolean changeRepair(JNIEnv* env, jlong sanavo, jlong other, Apply apply) {
    return guardNative(env, jboolean(JNI_FALSE), [&] {
        // The repair comes first: if both handles are bad, the second one is not looked at.
        SanavoClass* repair = castToSanavoClass(env, sanavo);
        if (!repair) return jboolean(JNI_FALSE);
        T* object = castTo<T>(env, other);
        if (!object) return jboolean(JNI_FALSE);
        // Reached only with two non-null pointers. What the change itself does is not reported
        // back, so JNI_TRUE means that both handles passed and the change ran without throwing.
        apply(*repair, object);
        return jboolean(JNI_TRUE);
    });
}

// Stores the record in its slot of the repair object's holder.
template <class R>
jboolean setRecord(JNIEnv* env, jlong sanavo, jlong record, R* SanavoSettings::*slot) {
    // R is deduced from the member pointer, so the record handle is checked against the very class
    // its slot holds, and a merge record can't land in the bool slot. The holder is fetched when
    // the change runs, so the record goes into the holder the repair has at that moment.
    return changeRepair<R>(env, sanavo, record, [slot](SanavoClass& repair, R* r) { repair.getSettings()->*slot = r; });
}

} // namespace

extern "C" {

// A new repair takes no arguments, so the callback that fills the object has nothing to do and
// reports success at once.
JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_createCppSanavo(JNIEnv* env, jclass) {
    return issueNewObject<SanavoClass>(env, "Can't create C++ SanavoClass, out of memory",
                                       [](SanavoClass&) { return true; });
}

JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_disposeCppSanavo(JNIEnv* env, jclass,
                                                                                           jlong sanavo) {
    // Only the state of the run is released. The object is not deleted here and its handle is not
    // withdrawn, so Java code must not take this call for the end of the C++ object.
    guardNativeVoid(env, [&] {
        SanavoClass* repair = castToSanavoClass(env, sanavo);
        if (repair) repair->releaseRunState();
    });
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_addFeature(JNIEnv* env, jclass,
                                                                                         jlong sanavo,
                                                                                         jlong feature) {
    return changeRepair<HalvorFeature>(env, sanavo, feature, [](SanavoClass& repair, HalvorFeature* f) {
        // Has to be a named local: it then lasts to the end of the lambda and covers addFeature,
        // while an unnamed temporary would be gone before that call.
        IndentGuard nested;
        repair.addFeature(f);
    });
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_setSettings(JNIEnv* env, jclass,
                                                                                          jlong sanavo,
                                                                                          jlong settings) {
    // Hands over a whole holder, where the five natives below each fill one slot of the holder
    // already in place.
    return changeRepair<SanavoSettings>(env, sanavo, settings,
                                        [](SanavoClass& repair, SanavoSettings* holder) { repair.setSettings(holder); });
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_setSettingsExport(JNIEnv* env, jclass,
                                                                                                jlong sanavo,
                                                                                                jlong record) {
    // The member pointer is the only thing that differs between these five natives; it selects
    // both the slot and the record class that is accepted.
    return setRecord(env, sanavo, record, &SanavoSettings::exportSettings);
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_setSettingsGeneral(JNIEnv* env,
                                                                                                 jclass,
                                                                                                 jlong sanavo,
                                                                                                 jlong record) {
    return setRecord(env, sanavo, record, &SanavoSettings::generalSettings);
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_setSettingsBool(JNIEnv* env, jclass,
                                                                                              jlong sanavo,
                                                                                              jlong record) {
    return setRecord(env, sanavo, record, &SanavoSettings::boolSettings);
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_setSettingsMerge(JNIEnv* env, jclass,
                                                                                               jlong sanavo,
                                                                                               jlong record) {
    return setRecord(env, sanavo, record, &SanavoSettings::mergeSettings);
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_setSettingsAdvancedSweep(
    JNIEnv* env, jclass, jlong sanavo, jlong record) {
    return setRecord(env, sanavo, record, &SanavoSettings::advancedSweepSettings);
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_applySanavoMethods(JNIEnv* env,
                                                                                                 jclass,
                                                                                                 jlong sanavo) {
    return guardNative(env, jboolean(JNI_FALSE), [&] {
        SanavoClass* repair = castToSanavoClass(env, sanavo);
        if (!repair) return jboolean(JNI_FALSE);
        // Checked before the run starts, so a missing record is reported as a wrong argument and
        // no feature is touched. With four of the five records attached, the call ends here.
        if (!repair->getSettings()->isComplete()) {
            // Raising a Java exception through JNI does not leave the native function; without the
            // return the run would start with the exception pending.
            raiseJava(env, kIllegalArgumentException, kSettingsIncomplete);
            return jboolean(JNI_FALSE);
        }
        // Zero is the one result that counts as success. Features handled before an early stop are
        // not rolled back here.
        if (repair->startSanavoMethod() != 0) {
            raiseJava(env, kNativeUnknownErrorException, kRunStoppedEarly);
            return jboolean(JNI_FALSE);
        }
        return jboolean(JNI_TRUE);
    });
}

JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_Sanavo_getHealResult(JNIEnv* env, jclass,
                                                                                         jlong sanavo,
                                                                                         jlong feature) {
    // Zero is returned for a bad repair handle, a bad feature handle and a feature without a
    // result alike, so zero alone does not tell Java which of them happened.
    return guardNative(env, jlong(0), [&] {
        SanavoClass* repair = castToSanavoClass(env, sanavo);
        if (!repair) return jlong(0);
        HalvorFeature* f = castToHalvorFeature(env, feature);
        if (!f) return jlong(0);
        // Registered before the repair marks it handed out, so a failed
        // registration leaves it the repair's.
        HealResult* result = repair->findHealResult(f);
        if (!result) return jlong(0);
        const jlong handle = static_cast<jlong>(issueHealResultHandle(result));
        // Called for its effect on the repair, so the returned pointer is dropped. It must stay
        // behind the handle's creation and in front of the return, or the repair would still count
        // the result as its own after Java has the handle.
        repair->getHealResult(f);
        return handle;
    });
}

} // extern "C"
