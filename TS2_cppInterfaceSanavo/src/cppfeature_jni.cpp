// Natives of de.vlx.brennfeld.tessaro2.connect.kelvo.CppFeature.
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature.h"

#include "halvorfeature.h"
#include "jnisupport.h"
#include "kelvolog.h"
#include "sanavoclass.h"
#include "tsmeshsurfacens.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#define KELVO_SOURCE "cppfeature_jni"

namespace {

using namespace Kelvo;

// Identifier natives: the kernel id, or 0 with the exception raised.
jint identifierResult(JNIEnv* env, FeatureErrorCode code, int cppId, const char* unknownText, jint javaId) {
    if (code == FeatureErrorCode::Found) return cppId;
    // An unknown id gets a message that names it, such as "Unknown java point id 42". The other
    // failures take the general text for their code.
    if (code == FeatureErrorCode::UnknownId)
        raiseJava(env, kIllegalArgumentException, std::string(unknownText) + std::to_string(javaId));
    else
        throwExceptionForErrorCode(env, static_cast<int>(code));
    // The exception is pending at this point, so Java code sees the throw and not this 0, nor the
    // -1 used for a refused handle.
    return 0;
}

} // namespace

extern "C" {

// Creates a feature under the given name and passes its ownership to the host, which gives it back
// through disposeCppFeature. A null name raises IllegalArgumentException and creates nothing.
JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature_createCppFeature(JNIEnv* env, jclass,
                                                                                                jstring id) {
    return guardNative(env, jlong(0), [&] {
        std::string name;
        if (!javaString(env, id, "id", name)) return jlong(0);
        auto feature = std::make_unique<HalvorFeature>(name);
        // Registration can throw when memory runs out. The unique_ptr still owns the feature at
        // that moment and frees it, so release must stay after this line.
        const jlong handle = issueJavaHandle(feature.get());
        feature.release(); // the host's now
        return handle;
    });
}

// Ends the life of a feature made by createCppFeature. A second call with the same handle raises
// NativePointerCastException as long as the address has not been issued again, and so does a
// handle of 0.
JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature_disposeCppFeature(JNIEnv* env, jclass,
                                                                                                jlong handle) {
    guardNativeVoid(env, [&] {
        HalvorFeature* feature = castToHalvorFeature(env, handle);
        if (!feature) return;
        // The address leaves the registry and the repairs drop their pointers while the object
        // still exists. If the delete came first, a handle or a repair could still lead to freed
        // memory, or to a new object placed at the same address.
        forgetHandle(feature);
        // No repair keeps a pointer to it, nor its heal results.
        SanavoClass::featureDisposedEverywhere(feature);
        delete feature;
    });
}

// Copies the four Java arrays into C++ vectors and passes them to the feature as pointers with
// lengths. False with no exception pending means that the feature itself reported failure; a
// refused handle or array leaves one pending.
JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature_setGeometry(
    JNIEnv* env, jclass, jlong handle, jint geometryNumber, jdoubleArray coordinates, jintArray pointIds,
    jintArray polygonStream, jintArray polygonIds) {
    return guardNative(env, jboolean(JNI_FALSE), [&] {
        HalvorFeature* feature = castToHalvorFeature(env, handle);
        if (!feature) return jboolean(JNI_FALSE);
        std::vector<double> coords;
        std::vector<int> points, stream, polygons;
        // The chain stops at the first array that fails, so no further JNI array call is made
        // while its exception is pending. Nothing has reached the feature by then, and its
        // geometry is untouched.
        if (!copyArray(env, coordinates, "coordinates", coords) || !copyArray(env, pointIds, "pointIds", points) ||
            !copyArray(env, polygonStream, "polygonStream", stream) ||
            !copyArray(env, polygonIds, "polygonIds", polygons))
            return jboolean(JNI_FALSE);
        IndentGuard nested;
        // The lengths count array elements, so coords.size() is the number of doubles and not of
        // points. The vectors end with this call, and the pointers are valid only while
        // setGeometry runs.
        const bool built = feature->setGeometry(geometryNumber, coords.data(), static_cast<int>(coords.size()),
                                                points.data(), static_cast<int>(points.size()), stream.data(),
                                                static_cast<int>(stream.size()), polygons.data(),
                                                static_cast<int>(polygons.size()));
        return built ? jboolean(JNI_TRUE) : jboolean(JNI_FALSE);
    });
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature_setLoD(JNIEnv* env, jclass,
                                                                                         jlong handle, jint lod) {
    return guardNative(env, jboolean(JNI_FALSE), [&] {
        HalvorFeature* feature = castToHalvorFeature(env, handle);
        if (!feature) return jboolean(JNI_FALSE);
        // The level is passed on as given, without a range check here. The true that follows says
        // only that the handle was accepted.
        feature->setLod(lod);
        return jboolean(JNI_TRUE);
    });
}

JNIEXPORT jint JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature_getCppPointId(JNIEnv* env, jclass,
                                                                                            jlong handle,
                                                                                            jint javaPointId) {
    return guardNative(env, jint(-1), [&] {
        HalvorFeature* feature = castToHalvorFeature(env, handle);
        if (!feature) return jint(-1);
        int cppId = -1;
        // cppId carries a kernel id only when the code is Found; identifierResult ignores it
        // otherwise.
        const FeatureErrorCode code = feature->getCppPointId(javaPointId, cppId);
        return identifierResult(env, code, cppId, "Unknown java point id ", javaPointId);
    });
}

JNIEXPORT jint JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature_getCppPolygonId(JNIEnv* env, jclass,
                                                                                              jlong handle,
                                                                                              jint javaPolygonId) {
    return guardNative(env, jint(-1), [&] {
        HalvorFeature* feature = castToHalvorFeature(env, handle);
        if (!feature) return jint(-1);
        int cppId = -1;
        const FeatureErrorCode code = feature->getCppPolygonId(javaPolygonId, cppId);
        // Works like getCppPointId, with the text naming a polygon id instead.
        return identifierResult(env, code, cppId, "Unknown java polygon id ", javaPolygonId);
    });
}

JNIEXPORT jdoubleArray JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature_getPoints(JNIEnv* env, jclass,
                                                                                                jlong handle) {
    // The return type is spelled out because the body returns both nullptr and a jdoubleArray,
    // from which a lambda cannot deduce one type.
    return guardNative(env, jdoubleArray(nullptr), [&]() -> jdoubleArray {
        HalvorFeature* feature = castToHalvorFeature(env, handle);
        if (!feature) return nullptr;
        std::vector<double> points;
        const FeatureErrorCode code = feature->getPoints(points);
        // A failed read raises the exception for its code and returns null, so an empty array can
        // only mean that the read succeeded with no points.
        if (code != FeatureErrorCode::Found) {
            throwExceptionForErrorCode(env, static_cast<int>(code));
            return nullptr;
        }
        return newJavaArray(env, points);
    });
}

JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature_printMesh(JNIEnv* env, jclass,
                                                                                        jlong handle) {
    guardNativeVoid(env, [&] {
        if (!castToHalvorFeature(env, handle)) return;
        std::cout << "\n--------------------------------------------                 \n"
                     "--- Printing mesh                                             \n"
                     "--------------------------------------------\n";
        endLine(std::cout);
    });
}

// Writes the feature's mesh to a text file at the given path, replacing what was there. A bad
// handle or path raises a Java exception, whereas a missing mesh or a file error returns normally,
// so the caller cannot tell from the return that a file was written.
JNIEXPORT void JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppFeature_writeMeshToInventor(JNIEnv* env,
                                                                                                  jclass,
                                                                                                  jlong handle,
                                                                                                  jstring path) {
    guardNativeVoid(env, [&] {
        HalvorFeature* feature = castToHalvorFeature(env, handle);
        if (!feature) return;
        std::string file;
        if (!javaString(env, path, "path", file)) return;
        if (file.empty()) {
            raiseJava(env, kIllegalArgumentException, "path is empty");
            return;
        }
        IndentGuard nested;
        // Tested before the stream is opened, because opening truncates: a feature without a mesh
        // leaves an existing file as it was.
        if (!feature->getMesh()) return;
        std::ofstream os(file, std::ios::out | std::ios::trunc);
        if (!os) {
            KLOG_WARNING("CppFeature::writeMeshToInventor", "cannot open file " << file);
            return;
        }
        // Inventor readers recognise the format by this header, so it has to be the first line.
        // The line after it is an ordinary comment in that format.
        os << "#Inventor V2.1 ascii";
        endLine(os);
        os << "#meshes";
        endLine(os);
        feature->getMesh()->writeToInventor(os);
        // Closing flushes the buffered rest and sets the stream's fail state if that does not
        // work. Testing the stream only afterwards also catches a disk that fills up at the very
        // end.
        os.close();
        if (!os) KLOG_WARNING("CppFeature::writeMeshToInventor", "writing file " << file << " failed");
    });
}

} // extern "C"
