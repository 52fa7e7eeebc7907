// Natives of de.vlx.brennfeld.tessaro2.connect.kelvo.CppTestHeal.
#include "de_vlx_brennfeld_tessaro2_connect_kelvo_CppTestHeal.h"

#include "healingrequest.h"
#include "jnisupport.h"

extern "C" {

// The handle argument is ignored, so it may have any value. Each call registers a separate heal
// result, which the host owns and releases through CppHealResult's delete.
JNIEXPORT jlong JNICALL Java_de_vlx_brennfeld_tessaro2_connect_kelvo_CppTestHeal_healGeometry(JNIEnv* env, jclass,
                                                                                             jlong) {
    return Kelvo::guardNative(env, jlong(0), [] { return static_cast<jlong>(Kelvo::issueFixedTestHealResult()); });
}

} // extern "C"
