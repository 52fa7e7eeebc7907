#include "jnisupport.h"

namespace Kelvo {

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

} // namespace Kelvo
