// Natives of de.vlx.brennfeld.tessaro2.connect.kelvo.CppPolygonHealing.
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_CppPolygonHealing.h"

#include "healingclass.h"
#include "healingrequest.h"
#include "jnisupport.h"

#include <vector>

namespace {

using namespace Kelvo;

// The handle of the request's heal result, or 0 with the Java exception
// raised; nothing is kept on failure.
jlong heal(JNIEnv* env, jlong feature, int method, const std::vector<int>& polygonIds) {
    // The call's handle stays 0 when it failed, so the same return line serves success and
    // failure.
    const HealingCall call = healFeatureHandle(feature, method, polygonIds);
    if (call.failed) raiseJava(env, call.error);
    return static_cast<jlong>(call.handle);
}

} // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppPolygonHealing_createCppPolygonHealing(
    JNIEnv*, jclass) {
    // There is no object behind this value. It is a fixed non-zero token that is not in the handle
    // registry, which is why the dispose native has nothing to free.
    return 1;
}

JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppPolygonHealing_disposeCppPolygonHealing(
    JNIEnv*, jclass, jlong) {}

JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppPolygonHealing_healPlanarity(
    JNIEnv* env, jclass, jlong feature, jintArray polygonIds) {
    return guardNative(env, jlong(0), [&] {
        std::vector<int> ids;
        // A null array raises an exception and starts no healing, while an empty one passes and
        // reaches the request as an empty list.
        if (!copyArray(env, polygonIds, "polygonIds", ids)) return jlong(0);
        return heal(env, feature, HealingMethodPlanarity, ids);
    });
}

JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppPolygonHealing_healSolidNotClosed(
    JNIEnv* env, jclass, jlong feature) {
    // This method takes no polygon selection from the host, so the request gets an empty list.
    return guardNative(env, jlong(0), [&] { return heal(env, feature, HealingMethodFixHole, {}); });
}

} // extern "C"
