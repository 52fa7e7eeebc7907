/*
 * Carries values and errors across the JNI border for the natives. Handles go through the registry
 * checks of the bridge core, and arrays and strings are copied, so no C++ code holds on to Java
 * memory after a helper returns. A helper that fails leaves a Java exception pending and returns
 * false or null, and its caller has to return without making further ordinary JNI calls.
 */
#include "jnisupport.h"

#include "halvorfeature.h"
#include "sanavoclass.h"

#include <limits>

namespace Kelvo {

// Must not be called while another Java exception is pending, because FindClass is not allowed
// then; the guards test for that first. If the lookup itself fails, the exception raised by
// FindClass stays pending instead of the wanted one.
void raiseJava(JNIEnv* env, const char* className, const std::string& message) {
    jclass cls = env->FindClass(className);
    if (cls) env->ThrowNew(cls, message.c_str());
    env->DeleteLocalRef(cls);
}

void throwExceptionForErrorCode(JNIEnv* env, int code) { raiseJava(env, errorForCode(code)); }

bool javaString(JNIEnv* env, jstring text, const char* what, std::string& out) {
    if (!text) {
        raiseJava(env, kIllegalArgumentException, std::string(what) + " is null");
        return false;
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return false; // OutOfMemoryError is pending
    // The characters are modified UTF-8, where U+0000 is written as two non-zero bytes. Copying up
    // to the terminator therefore does not cut a string that contains it.
    out.assign(chars);
    env->ReleaseStringUTFChars(text, chars);
    return true;
}

Base* castHandle(JNIEnv* env, jlong handle, Type wanted) {
    Base* object = nullptr;
    const HandleCheck check = checkHandle(handle, wanted, object);
    if (check != HandleCheck::Ok) raiseJava(env, errorForHandleCheck(check));
    return object;
}

HalvorFeature* castToHalvorFeature(JNIEnv* env, jlong handle) { return castTo<HalvorFeature>(env, handle); }
SanavoClass* castToSanavoClass(JNIEnv* env, jlong handle) { return castTo<SanavoClass>(env, handle); }

HealResult* castToHealResult(JNIEnv* env, jlong handle) {
    HealResult* result = nullptr;
    const HandleCheck check = checkHealResultHandle(handle, result);
    if (check != HandleCheck::Ok) raiseJava(env, errorForHandleCheck(check));
    return result;
}

namespace {
// True means refused, with the exception raised, so callers stop on true.
bool refuseNull(JNIEnv* env, jarray array, const char* what) {
    if (array) return false;
    raiseJava(env, kIllegalArgumentException, std::string(what) + " is null");
    return true;
}

// Java arrays hold at most jsize elements.
bool fitsJavaArray(JNIEnv* env, std::size_t size) {
    if (size <= static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return true;
    raiseJava(env, kOutOfMemoryError, "result too large for a Java array");
    return false;
}
} // namespace

bool copyArray(JNIEnv* env, jdoubleArray array, const char* what, std::vector<double>& out) {
    if (refuseNull(env, array, what)) return false;
    out.resize(static_cast<std::size_t>(env->GetArrayLength(array)));
    if (!out.empty()) env->GetDoubleArrayRegion(array, 0, static_cast<jsize>(out.size()), out.data());
    // Catches an exception from the region copy, in which case the content of out must not be
    // used.
    return !env->ExceptionCheck();
}

bool copyArray(JNIEnv* env, jintArray array, const char* what, std::vector<int>& out) {
    if (refuseNull(env, array, what)) return false;
    out.resize(static_cast<std::size_t>(env->GetArrayLength(array)));
    // On some platforms jint is a long and not an int, though both have 32 bits there, hence the
    // pointer cast. An empty vector may have a null data pointer, so the copy is skipped for it.
    if (!out.empty())
        env->GetIntArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jint*>(out.data()));
    return !env->ExceptionCheck();
}

jintArray newJavaArray(JNIEnv* env, const std::vector<int>& values) {
    // The size is tested before it is narrowed: 2147483648 elements would not fit a 32-bit jsize,
    // whose maximum is 2147483647.
    if (!fitsJavaArray(env, values.size())) return nullptr;
    const jsize size = static_cast<jsize>(values.size());
    jintArray result = env->NewIntArray(size);
    if (!result) return nullptr;
    if (size > 0) env->SetIntArrayRegion(result, 0, size, reinterpret_cast<const jint*>(values.data()));
    return result;
}

jdoubleArray newJavaArray(JNIEnv* env, const std::vector<double>& values) {
    if (!fitsJavaArray(env, values.size())) return nullptr;
    const jsize size = static_cast<jsize>(values.size());
    jdoubleArray result = env->NewDoubleArray(size);
    // The VM has left OutOfMemoryError pending here, so null is returned without raising another
    // exception.
    if (!result) return nullptr;
    if (size > 0) env->SetDoubleArrayRegion(result, 0, size, values.data());
    return result;
}

} // namespace Kelvo
