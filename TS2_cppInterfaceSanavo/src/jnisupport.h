// Small JNI helpers shared by every native: raising Java exceptions, the
// guard that keeps C++ exceptions out of the virtual machine, the handle
// casts of the classes the host holds, and the copies of Java arrays in and
// out.
#ifndef KELVO_JNISUPPORT_H
#define KELVO_JNISUPPORT_H

#include "bridgecore.h"

#include <jni.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Kelvo {

// Looks the class up, raises it with the message and releases the class
// reference. Nothing is raised when the class is missing.
void raiseJava(JNIEnv* env, const char* className, const std::string& message);
inline void raiseJava(JNIEnv* env, const JavaError& error) {
    raiseJava(env, error.className, error.message);
}

// Runs `body`; any C++ exception becomes a Java exception (bad_alloc an
// OutOfMemoryError) and the native returns `failure`.
template <class R, class F>
R guardNative(JNIEnv* env, R failure, F&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        if (!env->ExceptionCheck()) raiseJava(env, kOutOfMemoryError, "out of native memory");
    } catch (...) {
        if (!env->ExceptionCheck())
            raiseJava(env, kNativeUnknownErrorException, "Unexpected native error");
    }
    return failure;
}

template <class F>
void guardNativeVoid(JNIEnv* env, F&& body) noexcept {
    guardNative(env, 0, [&] {
        body();
        return 0;
    });
}

// Raises the Java exception of a non-zero feature error code other than 5.
void throwExceptionForErrorCode(JNIEnv* env, int code);

// Copies a Java string; false (with IllegalArgumentException raised) for null.
bool javaString(JNIEnv* env, jstring text, const char* what, std::string& out);

// The handle check of a native: the object when `handle` names a live
// object of class `wanted`, otherwise null with NativePointerCastException raised.
Base* castHandle(JNIEnv* env, jlong handle, Type wanted);

// The handle check typed for class T (which must be complete where it is
// used).
template <class T>
T* castTo(JNIEnv* env, jlong handle) {
    return static_cast<T*>(castHandle(env, handle, T::classType));
}

class HalvorFeature;
class SanavoClass;
HalvorFeature* castToHalvorFeature(JNIEnv* env, jlong handle);
SanavoClass* castToSanavoClass(JNIEnv* env, jlong handle);
// The same check for heal results (no Base): live ones only.
HealResult* castToHealResult(JNIEnv* env, jlong handle);

// An object handed to the host: registered, then its handle.
inline jlong issueJavaHandle(const Base* object) { return static_cast<jlong>(issueHandle(object)); }

// Makes a T, lets `fill` set it (false: a Java exception is pending, the
// object is dropped) and hands it out. Running out of memory anywhere on the
// way raises OutOfMemoryError with `outOfMemoryText`; nothing is kept.
template <class T, class Fill>
jlong issueNewObject(JNIEnv* env, const char* outOfMemoryText, Fill&& fill) noexcept {
    return guardNative(env, jlong(0), [&]() -> jlong {
        try {
            std::unique_ptr<T> object(new T);
            if (!fill(*object)) return 0;
            const jlong handle = issueJavaHandle(object.get());
            object.release(); // the host's now
            return handle;
        } catch (const std::bad_alloc&) {
            if (!env->ExceptionCheck()) raiseJava(env, kOutOfMemoryError, outOfMemoryText);
            return 0;
        }
    });
}

// Copies a Java array into `out`; false (IllegalArgumentException raised)
// for a null array, false with the VM's exception pending otherwise.
bool copyArray(JNIEnv* env, jdoubleArray array, const char* what, std::vector<double>& out);
bool copyArray(JNIEnv* env, jintArray array, const char* what, std::vector<int>& out);

// A new Java array of exactly values.size() elements, copied from index 0;
// null with OutOfMemoryError pending when the VM cannot make it.
jintArray newJavaArray(JNIEnv* env, const std::vector<int>& values);
jdoubleArray newJavaArray(JNIEnv* env, const std::vector<double>& values);

} // namespace Kelvo

#endif
