// The bridge's logic in plain C++, kept apart from the JNI calls so that it
// can be tested without a virtual machine: the handle registry and check,
// the mapping of error codes to Java exceptions, and the version comparison.
#ifndef KELVO_BRIDGECORE_H
#define KELVO_BRIDGECORE_H

#include "kelvobase.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class HealResult;

namespace Kelvo {

// ---- Handles -------------------------------------------------------------

// Every object handed to the host is remembered, so that a stale or forged
// handle is refused before anything is called through it.
void rememberHandle(const Base* object);
void forgetHandle(const Base* object);
bool isIssuedHandle(std::int64_t handle);

// The handle of an object: the address of its `Base`; 0 for null.
std::int64_t handleOf(const Base* object);
// Remembers the object and returns its handle; every native that hands an
// object out goes through here.
std::int64_t issueHandle(const Base* object);

// Heal results are no Base: they are remembered as heal results, once, when
// a native first hands one out, and forgotten when the host deletes them.
std::int64_t issueHealResultHandle(const HealResult* result);
void forgetHealResult(const HealResult* result);

enum class HandleCheck { Ok, Null, WrongClass };

// Null handle: Null. A handle this library did not issue (or has freed), or
// an object not of class `wanted` (type 0 before start-up): WrongClass.
HandleCheck checkHandle(std::int64_t handle, Type wanted, Base*& object);
// Null handle: Null; anything but a live heal result: WrongClass.
HandleCheck checkHealResultHandle(std::int64_t handle, HealResult*& result);

extern const char* const kNativePointerCastException;
extern const char* const kNativeUnknownErrorException;
extern const char* const kIllegalArgumentException;
extern const char* const kOutOfMemoryError;
extern const char* const kCastFailedMessage;
extern const char* const kWrongClassMessage;

struct JavaError {
    const char* className;
    std::string message;
};

// Message of a failed handle check.
JavaError errorForHandleCheck(HandleCheck check);
// Exception for a non-zero feature error code other than 5.
JavaError errorForCode(int code);

// ---- Version check -------------------------------------------------------

constexpr int versionClassCount = 4;
constexpr int versionEnumCount = 3;
extern const char* const versionClassPaths[versionClassCount];
extern const char* const versionEnumPaths[versionEnumCount];
extern const char* const buildJreVersion;
extern const char* const kInterfaceDiffersMessage;

// What the comparison needs of the Java side. A false return means the item
// could not be obtained (the check then ends with Unavailable).
class VersionSource {
public:
    virtual ~VersionSource() = default;
    virtual bool findClassTagMethod() = 0;
    virtual bool classTag(const char* path, long long& tag) = 0;
    virtual bool jreVersion(std::string& text) = 0;
    virtual bool findEnumTagMethod() = 0;
    virtual bool enumTag(const char* path, long long& tag) = 0;
};

enum class VersionOutcome { Match, Mismatch, Unavailable };

// Compares the host's tags with the expected ones, reporting every
// difference on `err`.
VersionOutcome compareVersionTags(VersionSource& source, const long long* expectedClassTags,
                                  const long long* expectedEnumTags, std::ostream& err);

} // namespace Kelvo

#endif
