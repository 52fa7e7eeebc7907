/*
 * Keeps a process-wide table of the addresses handed to the host as 64-bit handles and decides
 * whether a handle that comes back may be used. An address enters the table when its handle is
 * issued and leaves it when the object is forgotten, which has to happen before the object is
 * deleted. The check functions look a handle up there before they use it as a pointer, and a
 * refusal or a feature error code becomes a JavaError value for the JNI side to raise. The version
 * comparison does not touch the table: it pulls tags through a VersionSource and reports the
 * differences on a stream.
 */
#include "bridgecore.h"

#include "kelvolog.h"

#include <ostream>
#include <unordered_map>

namespace Kelvo {

const char* const kNativePointerCastException =
    "de/vlx/brennfeld/tessaro2/connect/kelvo/NativePointerCastException";
const char* const kNativeUnknownErrorException =
    "de/vlx/brennfeld/tessaro2/connect/kelvo/NativeUnknownErrorException";
const char* const kIllegalArgumentException = "java/lang/IllegalArgumentException";
const char* const kOutOfMemoryError = "java/lang/OutOfMemoryError";
const char* const kCastFailedMessage = "C++ cast failed";
const char* const kWrongClassMessage =
    "Wrong class type ID for casted object; this may caused by a missing C++ sided initClass class";

namespace {
// A HealResult does not derive from Base, so its address must not be used as a Base pointer. The
// kind stored with each address keeps one sort of handle from passing as the other.
enum class HandleKind { Object, HealResult };

// What lives at each issued address.
std::unordered_map<const void*, HandleKind>& issuedHandles() {
    // Built on first use, so the table is ready even if a static initialiser elsewhere issues a
    // handle.
    static std::unordered_map<const void*, HandleKind> handles;
    return handles;
}

// The address serves only as a key and is not dereferenced, so asking about a freed or made-up one
// is harmless.
bool isIssued(const void* address, HandleKind kind) {
    const auto found = issuedHandles().find(address);
    return found != issuedHandles().end() && found->second == kind;
}

const void* addressOf(std::int64_t handle) {
    return reinterpret_cast<const void*>(static_cast<std::intptr_t>(handle));
}
} // namespace

void rememberHandle(const Base* object) {
    // Assignment overwrites, so registering twice leaves one entry and a reused address takes the
    // new kind. Null is skipped, which keeps 0 from becoming an issued handle.
    if (object) issuedHandles()[object] = HandleKind::Object;
}

void forgetHandle(const Base* object) { issuedHandles().erase(object); }

std::int64_t issueHealResultHandle(const HealResult* result) {
    if (!result) return 0;
    // The insertion comes before the return: if it throws, no handle has gone out and the caller
    // still owns the result.
    issuedHandles()[result] = HandleKind::HealResult;
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(result));
}

void forgetHealResult(const HealResult* result) { issuedHandles().erase(result); }

HandleCheck checkHealResultHandle(std::int64_t handle, HealResult*& result) {
    result = nullptr;
    if (handle == 0) return HandleCheck::Null;
    // The stored kind is the only class check for a heal result. A feature's handle is listed as
    // Object, for example, and so ends as WrongClass here.
    if (!isIssued(addressOf(handle), HandleKind::HealResult)) return HandleCheck::WrongClass;
    result = reinterpret_cast<HealResult*>(static_cast<std::intptr_t>(handle));
    return HandleCheck::Ok;
}

std::int64_t handleOf(const Base* object) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(object));
}

std::int64_t issueHandle(const Base* object) {
    rememberHandle(object);
    return handleOf(object);
}

bool isIssuedHandle(std::int64_t handle) { return isIssued(addressOf(handle), HandleKind::Object); }

HandleCheck checkHandle(std::int64_t handle, Type wanted, Base*& object) {
    object = nullptr;
    if (handle == 0) return HandleCheck::Null;
    // This lookup has to precede isOfType, which is called through the pointer and would read
    // freed memory for a stale handle.
    if (!isIssuedHandle(handle)) return HandleCheck::WrongClass;
    Base* candidate = reinterpret_cast<Base*>(static_cast<std::intptr_t>(handle));
    if (wanted.isNull() || !candidate->isOfType(wanted)) return HandleCheck::WrongClass;
    object = candidate;
    return HandleCheck::Ok;
}

JavaError errorForHandleCheck(HandleCheck check) {
    // Both refusals use the same Java class and differ only in the message. Everything but Null
    // gets the wrong-class text, so call this only after a check that was not Ok.
    if (check == HandleCheck::Null) return {kNativePointerCastException, kCastFailedMessage};
    return {kNativePointerCastException, kWrongClassMessage};
}

JavaError errorForCode(int code) {
    // The numbers are FeatureErrorCode values cast to int by the callers. The default also takes
    // 0, so a successful code must not be passed in.
    switch (code) {
    case 2: return {kIllegalArgumentException, "Pointer to corresponding C++ feature is NULL"};
    case 3:
        // The host only ever asks for level of detail 1 here.
        return {kIllegalArgumentException,
                std::string("No LoD ") + "1" + " mesh where found, did you forget to set the geometry?"};
    default:
        return {kNativeUnknownErrorException,
                "Unknown error code received, please report this error to the developer"};
    }
}

const char* const versionClassPaths[versionClassCount] = {
    "de/vlx/brennfeld/tessaro2/CppInitializer",
    "de/vlx/brennfeld/tessaro2/connect/kelvo/CppFeature",
    "de/vlx/brennfeld/tessaro2/connect/kelvo/CppPolygonChecks",
    "de/vlx/brennfeld/tessaro2/connect/kelvo/CppSolidChecks",
};

const char* const versionEnumPaths[versionEnumCount] = {
    "de/vlx/brennfeld/tessaro/datastructure/BoundarySurface$boundarySurfaceType",
    "de/vlx/brennfeld/tessaro2/check/errors/CS_SELFINT_ERROR$INTERSECTION_TYPE",
    "de/vlx/brennfeld/tessaro2/connect/kelvo/CppPolygonChecks$REL_EPS_FUNCTION_TYPE",
};

const char* const buildJreVersion = "1.8.0_201";
const char* const kInterfaceDiffersMessage = "C++ interface differs from JNI";

// The expected arrays are matched to the path arrays by index and need at least versionClassCount
// and versionEnumCount entries. A differing tag is reported and the loop goes on, while an item
// that cannot be obtained ends the check at once. Unavailable therefore wins even if a mismatch
// was already printed.
VersionOutcome compareVersionTags(VersionSource& source, const long long* expectedClassTags,
                                  const long long* expectedEnumTags, std::ostream& err) {
    if (!source.findClassTagMethod()) return VersionOutcome::Unavailable;
    bool classesMatch = true;
    for (int i = 0; i < versionClassCount; ++i) {
        long long tag = 0;
        if (!source.classTag(versionClassPaths[i], tag)) return VersionOutcome::Unavailable;
        if (tag == expectedClassTags[i]) continue;
        err << "Version check failed for class " << versionClassPaths[i];
        endLine(err);
        err << "Got version: " << tag << " // expected: " << expectedClassTags[i];
        endLine(err);
        err << "This might be a result of different JRE's. The native interface was build";
        endLine(err);
        std::string host;
        // The host's version text is fetched only once a class tag differs, so a problem with it
        // stays unnoticed while all class tags match.
        if (!source.jreVersion(host)) return VersionOutcome::Unavailable;
        err << "with version: " << buildJreVersion << "// you got: " << host;
        endLine(err);
        classesMatch = false;
    }
    if (!source.findEnumTagMethod()) return VersionOutcome::Unavailable;
    bool enumsMatch = true;
    for (int i = 0; i < versionEnumCount; ++i) {
        long long tag = 0;
        if (!source.enumTag(versionEnumPaths[i], tag)) return VersionOutcome::Unavailable;
        if (tag == expectedEnumTags[i]) continue;
        err << "Checking version of enum: " << versionEnumPaths[i] << " - failed";
        endLine(err);
        enumsMatch = false;
    }
    return (classesMatch && enumsMatch) ? VersionOutcome::Match : VersionOutcome::Mismatch;
}

} // namespace Kelvo
