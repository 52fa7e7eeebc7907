// Natives of de.vlx.brennfeld.tessaro2.CppInitializer.
#include "de_vlx_brennfeld_tessaro2_CppInitializer.h"

#include "bridgecore.h"
#include "jnisupport.h"
#include "libraryinit.h"
#include "versiontags.h"

#include <iostream>

namespace {

using namespace Kelvo;

const char* const kUtilityClass = "de/vlx/brennfeld/tessaro2/util/CreateCppHeaderFiles4TS";

// The host's tags, asked through its utility class.
class JniVersionSource : public VersionSource {
public:
    JniVersionSource(JNIEnv* env, jstring jre) : env_(env), jre_(jre) {}
    // Runs with a Java exception pending after a failed lookup; DeleteLocalRef is among the calls
    // JNI permits in that state.
    ~JniVersionSource() override { env_->DeleteLocalRef(utility_); }

    // Has to be called before the other tag methods, since it sets utility_, which they all call
    // through. compareVersionTags keeps to that order.
    bool findClassTagMethod() override {
        utility_ = env_->FindClass(kUtilityClass);
        if (!utility_) return false;
        return findMethod("getNativeMethodVersionNumberFromClass", classMethod_);
    }
    bool classTag(const char* path, long long& tag) override { return callTag(path, classMethod_, tag); }
    bool findEnumTagMethod() override { return findMethod("GenerateEnumVersionNumber", enumMethod_); }
    bool enumTag(const char* path, long long& tag) override { return callTag(path, enumMethod_, tag); }
    bool jreVersion(std::string& text) override { return javaString(env_, jre_, "jreVersion", text); }

private:
    bool findMethod(const char* name, jmethodID& id) {
        // The signature stands for a static method that takes a Class and returns a long. If there
        // is none, the id is null and NoSuchMethodError is pending.
        id = env_->GetStaticMethodID(utility_, name, "(Ljava/lang/Class;)J");
        return id != nullptr;
    }
    bool callTag(const char* path, jmethodID method, long long& tag) {
        jclass cls = env_->FindClass(path);
        if (!cls) return false;
        tag = env_->CallStaticLongMethod(utility_, method, cls);
        env_->DeleteLocalRef(cls);
        // The tag counts only if the Java method returned normally; after a throw the value is
        // undefined and the caller gets false.
        return !env_->ExceptionCheck();
    }

    JNIEnv* env_;
    jstring jre_;
    jclass utility_ = nullptr;
    jmethodID classMethod_ = nullptr;
    jmethodID enumMethod_ = nullptr;
};

} // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_CppInitializer_initCppLibrary(JNIEnv* env, jclass) {
    return guardNative(env, jboolean(JNI_FALSE), [] {
        initCppLibrary();
        return jboolean(JNI_TRUE);
    });
}

JNIEXPORT jboolean JNICALL Java_de_vlx_brennfeld_tessaro2_CppInitializer_checkVersions(JNIEnv* env, jclass,
                                                                                      jstring jreVersion) {
    return guardNative(env, jboolean(JNI_FALSE), [&] {
        // The jreVersion string is read only if a class tag differs, so a null one goes unnoticed
        // when the class tags match.
        JniVersionSource source(env, jreVersion);
        const VersionOutcome outcome =
            compareVersionTags(source, expectedClassTags, expectedEnumTags, std::cerr);
        if (outcome == VersionOutcome::Match) return jboolean(JNI_TRUE);
        // Only a mismatch needs an exception raised here. After Unavailable, the one from the
        // failed JNI call or string check is already pending and reaches the host with this false.
        if (outcome == VersionOutcome::Mismatch) raiseJava(env, kIllegalArgumentException, kInterfaceDiffersMessage);
        return jboolean(JNI_FALSE);
    });
}

} // extern "C"
