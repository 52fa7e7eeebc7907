// Natives of de.vlx.brennfeld.tessaro2.connect.kelvo.CppHealResult.
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_CppHealResult.h"

#include "healresult.h"
#include "jnisupport.h"
#include "sanavoclass.h"

namespace {

using namespace Kelvo;

// Shared body of the reading natives: checks the handle, calls read on the live result and copies
// what it returns into a new Java array. Array has to be named by the caller since no argument
// gives it, and it must fit the vector type read returns: vector<int> for jintArray,
// vector<double> for jdoubleArray. A null return comes with a Java exception pending.
template <class Array, class Read>
Array readResult(JNIEnv* env, jlong handle, Read read) {
    return guardNative(env, Array(nullptr), [&]() -> Array {
        HealResult* result = castToHealResult(env, handle);
        if (!result) return nullptr;
        return newJavaArray(env, read(*result));
    });
}

} // namespace

extern "C" {

JNIEXPORT jintArray JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppHealResult_getChangedOrAddedVertexIds(
    JNIEnv* env, jclass, jlong handle) {
    return readResult<jintArray>(env, handle, [](HealResult& r) { return r.getChangedOrAddedVertexIds(); });
}

JNIEXPORT jdoubleArray JNICALL
Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppHealResult_getChangedOrAddedVertexValues(JNIEnv* env, jclass,
                                                                                         jlong handle) {
    return readResult<jdoubleArray>(env, handle, [](HealResult& r) { return r.getChangedOrAddedVertexValues(); });
}

JNIEXPORT jintArray JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppHealResult_getChangedOrAddedPolygonIds(
    JNIEnv* env, jclass, jlong handle) {
    return readResult<jintArray>(env, handle, [](HealResult& r) { return r.getChangedOrAddedPolygonIds(); });
}

JNIEXPORT jintArray JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppHealResult_getChangedOrAddedPolygon(
    JNIEnv* env, jclass, jlong handle, jint polygonId) {
    // Capturing polygonId by reference is fine because the lambda runs before this native returns.
    return readResult<jintArray>(env, handle,
                                 [&](HealResult& r) { return r.getChangedOrAddedPolygon(polygonId); });
}

JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppHealResult_delete(JNIEnv* env, jclass,
                                                                                        jlong handle) {
    guardNativeVoid(env, [&] {
        // A handle of 0 is accepted as nothing to delete; castToHealResult would raise an
        // exception for it.
        if (handle == 0) return;
        HealResult* result = castToHealResult(env, handle);
        if (!result) return;
        // The registry and the repairs let go of the result before it is freed. A repeated delete
        // then fails the handle check instead of freeing the memory twice.
        forgetHealResult(result);
        SanavoClass::healResultDeletedEverywhere(result);
        delete result;
    });
}

} // extern "C"
