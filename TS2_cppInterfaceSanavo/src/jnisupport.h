// Small JNI helpers shared by every native: raising Java exceptions and the
// guard that keeps C++ exceptions out of the virtual machine.
#ifndef KELVO_JNISUPPORT_H
#define KELVO_JNISUPPORT_H

#include "bridgecore.h"

#include <jni.h>

#include <new>
#include <string>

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

} // namespace Kelvo

#endif
