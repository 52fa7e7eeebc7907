/*
 * Tests the parts of the bridge that need no Java VM: handle checks, error texts, the version
 * comparison and the library start. The handle tests issue objects, look them up and withdraw them
 * again, because the record of issued handles outlives a single test. The version tests replace
 * the host by a fake that answers from a map and logs each question, so both the outcome and the
 * point where the check stops can be compared. The last test works on global state, namely the
 * type table and allowPartnerChains, and puts the latter back.
 */
#include "bridgecore.h"
#include "halfedge.h"
#include "healresult.h"
#include "libraryinit.h"
#include "kelvokerneltypes.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

using namespace Kelvo;

namespace {

class HandleTest : public ::testing::Test {
protected:
    // Runs before each handle test, so it is called repeatedly in one process; the test classes
    // need Base registered before them.
    void SetUp() override { initTypes(); }
};

// Registered and Other are siblings below Base. Neither is an ancestor of the other, which the
// wrong class case relies on.
class Registered : public Base {
    KELVO_CLASS(Registered)
};
KELVO_CLASS_DEF(Registered, Base)

class Other : public Base {
    KELVO_CLASS(Other)
};
KELVO_CLASS_DEF(Other, Base)

TEST_F(HandleTest, OnlyIssuedObjectsOfTheWantedClassPass) {
    // Must come before the table of cases, which copies classType by value; a later registration
    // would not reach the copies.
    Registered::initClass();
    Other::initClass();
    // The unissued object is complete and of the right class. It differs from the issued one only
    // in not being remembered, so its refusal can't have another cause.
    Registered issued, unissued;
    Other other;
    rememberHandle(&issued);
    rememberHandle(&other);

    // The address 0x1234 belongs to no object, so a check that read the class through the pointer
    // before looking it up would probably crash here. The last case asks for a default Type, which
    // must not match even an issued object.
    struct Case { const char* what; std::int64_t handle; Type wanted; HandleCheck expected; };
    const Case cases[] = {
        {"null", 0, Registered::classType, HandleCheck::Null},
        {"issued", handleOf(&issued), Registered::classType, HandleCheck::Ok},
        {"issued, ancestor class", handleOf(&issued), KernelType::Base, HandleCheck::Ok},
        {"never issued", handleOf(&unissued), Registered::classType, HandleCheck::WrongClass},
        {"forged", 0x1234, Registered::classType, HandleCheck::WrongClass},
        {"wrong class", handleOf(&other), Registered::classType, HandleCheck::WrongClass},
        {"unregistered class", handleOf(&issued), Type(), HandleCheck::WrongClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as a non-null dummy that is not dereferenced, so a failing check that merely left
        // the pointer alone would be caught by the second expectation.
        Base* object = reinterpret_cast<Base*>(1);
        EXPECT_EQ(checkHandle(c.handle, c.wanted, object), c.expected);
        EXPECT_EQ(object != nullptr, c.expected == HandleCheck::Ok);
    }

    // The object itself is still alive, so the refusal below comes from the record of handles and
    // not from the memory.
    forgetHandle(&issued);
    Base* object = nullptr;
    EXPECT_EQ(checkHandle(handleOf(&issued), Registered::classType, object), HandleCheck::WrongClass)
        << "a freed handle is refused";

    // Issuing remembers the object and hands out the address of its Base.
    Registered late;
    const std::int64_t handle = issueHandle(&late);
    // The cast to Base comes before the conversion to a number, since a derived object's own
    // address may differ from that of its Base part.
    EXPECT_EQ(handle, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(static_cast<const Base*>(&late))));
    EXPECT_EQ(checkHandle(handle, Registered::classType, object), HandleCheck::Ok);
    EXPECT_EQ(object, &late);
    EXPECT_EQ(issueHandle(nullptr), 0) << "null is no handle";
    // These objects are locals. If their addresses stayed remembered, a later object at the same
    // place could pass as issued.
    forgetHandle(&late);
    forgetHandle(&other);
}

TEST_F(HandleTest, HealResultsAreHandlesOfTheirOwnKind) {
    Registered::initClass();
    // On the heap because the test itself deletes it at the end, after withdrawing the handle.
    HealResult* result = new HealResult;
    Registered object;
    rememberHandle(&object);
    const std::int64_t handle = issueHealResultHandle(result);
    // Issuing twice makes one entry, which is why the single forgetHealResult below is enough.
    EXPECT_EQ(issueHealResultHandle(result), handle) << "registered once, whoever hands it out";

    HealResult* found = nullptr;
    EXPECT_EQ(checkHealResultHandle(handle, found), HandleCheck::Ok);
    EXPECT_EQ(found, result);
    EXPECT_EQ(checkHealResultHandle(0, found), HandleCheck::Null);
    EXPECT_EQ(checkHealResultHandle(handleOf(&object), found), HandleCheck::WrongClass)
        << "an object is no heal result";
    // The pointer held the result after the successful check, so null here shows that a failing
    // check clears it.
    EXPECT_EQ(found, nullptr);
    Base* asObject = nullptr;
    // Asks for Base, the widest class there is for objects, so the refusal is due to the kind of
    // handle and not to a class that is too narrow.
    EXPECT_EQ(checkHandle(handle, KernelType::Base, asObject), HandleCheck::WrongClass)
        << "a heal result is no object";

    // Withdrawn first and deleted afterwards; in the reverse order the handle would for a moment
    // name freed memory.
    forgetHealResult(result);
    EXPECT_EQ(checkHealResultHandle(handle, found), HandleCheck::WrongClass) << "a deleted result is refused";
    delete result;
    forgetHandle(&object);
}

TEST(BridgeErrors, MessagesOfHandleChecksAndErrorCodes) {
    EXPECT_EQ(errorForHandleCheck(HandleCheck::Null).message, "C++ cast failed");
    EXPECT_EQ(errorForHandleCheck(HandleCheck::WrongClass).message,
              "Wrong class type ID for casted object; this may caused by a missing C++ sided initClass class");
    // The class name is a C string, so its text has to be compared; EXPECT_EQ would compare the
    // two pointers.
    EXPECT_STREQ(errorForHandleCheck(HandleCheck::Null).className,
                 "de/vlx/brennfeld/tessaro2/connect/kelvo/NativePointerCastException");

    struct Case { int code; const char* cls; const char* message; };
    // Codes 2 and 3 have texts of their own. The value right after them and a negative one stand
    // for the codes that fall through to the general error.
    const Case cases[] = {
        {2, "java/lang/IllegalArgumentException", "Pointer to corresponding C++ feature is NULL"},
        {3, "java/lang/IllegalArgumentException",
         "No LoD 1 mesh where found, did you forget to set the geometry?"},
        {4, "de/vlx/brennfeld/tessaro2/connect/kelvo/NativeUnknownErrorException",
         "Unknown error code received, please report this error to the developer"},
        {-7, "de/vlx/brennfeld/tessaro2/connect/kelvo/NativeUnknownErrorException",
         "Unknown error code received, please report this error to the developer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const JavaError e = errorForCode(c.code);
        EXPECT_STREQ(e.className, c.cls);
        EXPECT_EQ(e.message, c.message);
    }
}

// A host whose tags and failures are set by the test.
class FakeHost : public VersionSource {
public:
    // Keyed by class or enum path; a path that is absent makes its lookup fail, so erasing an
    // entry simulates a missing class.
    std::map<std::string, long long> tags;
    bool classMethod = true, enumMethod = true, jre = true;
    std::string jreText = "17.0.15";
    std::string asked;

    bool findClassTagMethod() override { return classMethod; }
    bool classTag(const char* path, long long& tag) override { return lookUp(path, tag); }
    bool jreVersion(std::string& text) override {
        // The text is filled in even when the call reports failure, so the comparison has to go by
        // the result and not by the text.
        text = jreText;
        return jre;
    }
    bool findEnumTagMethod() override { return enumMethod; }
    bool enumTag(const char* path, long long& tag) override { return lookUp(path, tag); }

private:
    bool lookUp(const char* path, long long& tag) {
        // Logged before the lookup, so a question that fails is on record too. Each path ends with
        // a semicolon.
        asked += std::string(path) + ";";
        auto it = tags.find(path);
        if (it == tags.end()) return false;
        tag = it->second;
        return true;
    }
};

// All seven numbers differ, so a tag compared with the wrong entry shows up as a mismatch.
const long long kClassTags[versionClassCount] = {11, 12, 13, 14};
const long long kEnumTags[versionEnumCount] = {21, 22, 23};

// Returned by value: each test changes a host of its own and leaves the others alone.
FakeHost matchingHost() {
    FakeHost h;
    for (int i = 0; i < versionClassCount; ++i) h.tags[versionClassPaths[i]] = kClassTags[i];
    for (int i = 0; i < versionEnumCount; ++i) h.tags[versionEnumPaths[i]] = kEnumTags[i];
    return h;
}

TEST(VersionCheck, EqualTagsMatchSilently) {
    FakeHost host = matchingHost();
    std::ostringstream err;
    EXPECT_EQ(compareVersionTags(host, kClassTags, kEnumTags, err), VersionOutcome::Match);
    // An empty stream matters as much as the outcome, since a matching library must not print
    // anything.
    EXPECT_EQ(err.str(), "");
}

TEST(VersionCheck, EveryDifferenceIsReported) {
    FakeHost host = matchingHost();
    // Class 1 is expected to have tag 12 and returns -5, which also shows that tags are printed
    // with their sign. Enums 0 and 2 differ while enum 1 still matches, so the output must skip it
    // and go on after a difference.
    host.tags[versionClassPaths[1]] = -5;
    host.tags[versionEnumPaths[0]] = 0;
    host.tags[versionEnumPaths[2]] = 0;
    host.jreText = "host-jre";
    std::ostringstream err;
    EXPECT_EQ(compareVersionTags(host, kClassTags, kEnumTags, err), VersionOutcome::Mismatch);
    // Compares the entire output, so the order of the lines and the spacing count, including the
    // missing space before the second pair of slashes.
    EXPECT_EQ(err.str(),
              "Version check failed for class de/vlx/brennfeld/tessaro2/connect/kelvo/CppFeature\n"
              "Got version: -5 // expected: 12\n"
              "This might be a result of different JRE's. The native interface was build\n"
              "with version: 1.8.0_201// you got: host-jre\n"
              "Checking version of enum: de/vlx/brennfeld/tessaro/datastructure/BoundarySurface$boundarySurfaceType - failed\n"
              "Checking version of enum: de/vlx/brennfeld/tessaro2/connect/kelvo/CppPolygonChecks$REL_EPS_FUNCTION_TYPE - failed\n");
}

TEST(VersionCheck, AnythingMissingEndsTheCheck) {
    struct Case { const char* what; void (*spoil)(FakeHost&); const char* lastAsked; };
    // The last column is the final path asked. Without the enum method the four classes are still
    // asked, so it is class 3. In the last case class 0 returns 0 instead of 11, and the runtime
    // text needed for the report is missing: the outcome is Unavailable although a difference was
    // found.
    const Case cases[] = {
        {"class tag method", [](FakeHost& h) { h.classMethod = false; }, ""},
        {"enum tag method", [](FakeHost& h) { h.enumMethod = false; }, versionClassPaths[3]},
        {"fourth class", [](FakeHost& h) { h.tags.erase(versionClassPaths[3]); }, versionClassPaths[3]},
        {"second enum", [](FakeHost& h) { h.tags.erase(versionEnumPaths[1]); }, versionEnumPaths[1]},
        {"runtime text after a difference",
         [](FakeHost& h) { h.tags[versionClassPaths[0]] = 0; h.jre = false; }, versionClassPaths[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host = matchingHost();
        c.spoil(host);
        std::ostringstream err;
        EXPECT_EQ(compareVersionTags(host, kClassTags, kEnumTags, err), VersionOutcome::Unavailable);
        // Drops the closing semicolon, after which the text behind the last remaining one is the
        // final path: "a;b;" becomes "a;b" and yields "b". With a single path no semicolon is left
        // and the whole text is taken.
        const std::string last = host.asked.empty() ? "" : host.asked.substr(0, host.asked.size() - 1);
        EXPECT_EQ(last.substr(last.rfind(';') == std::string::npos ? 0 : last.rfind(';') + 1), c.lastAsked)
            << "nothing is asked after the missing item";
    }
}

TEST(LibraryStart, RegistersTheBlocksOnceInOrderAndSwitchesToPartnerRings) {
    const char savedChains = allowPartnerChains;
    // Cleared so that the 1 expected below can only come from the start itself.
    allowPartnerChains = 0;
    initCppLibrary();
    EXPECT_EQ(allowPartnerChains, 1);
    const int used = typeTableUsed;
    // Without this the later comparison would prove little, as any registered id is greater than
    // 0.
    ASSERT_NE(findTypeByName("HalvorFeature").getId(), 0);
    // In order of registration, with each settings holder behind its records. TrackChanges appears
    // once although both blocks ask for it.
    const char* const blocks[] = {
        "Settings_Export", "Settings_General", "Settings", "BuildingToHeal", "TrackChanges",
        "HealingClass", "SanavoSettings_Export", "SanavoSettings_General", "SanavoSettings_Bool",
        "SanavoSettings_Merge", "SanavoSettings_AdvancedSweep", "SanavoSettings", "SanavoBuilding",
        "SanavoClass"};
    const int first = findTypeByName("Settings_Export").getId();
    ASSERT_GT(first, findTypeByName("HalvorFeature").getId()) << "city features come first";
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(blocks[i]);
        const Type t = findTypeByName(blocks[i]);
        // Ids are counted from the first block class, so types that other tests registered earlier
        // don't disturb the result. BuildingToHeal, for example, must have first + 3 and
        // SanavoClass first + 13.
        EXPECT_EQ(t.getId(), first + i);
        const bool underTopology = std::string(blocks[i]) == "BuildingToHeal" ||
                                   std::string(blocks[i]) == "SanavoBuilding";
        EXPECT_EQ(t.getParent(), underTopology ? KernelType::Topology : KernelType::Base);
    }
    // The static slots must hold the same types as the table, not just equal names.
    EXPECT_EQ(HealingType::TrackChanges, findTypeByName("TrackChanges"));
    EXPECT_EQ(RepairType::SanavoClass, findTypeByName("SanavoClass"));

    // Cleared again because the switch is not behind the blocks' flags: it has to be set on each
    // start, while the table keeps its size.
    allowPartnerChains = 0;
    initCppLibrary();
    EXPECT_EQ(typeTableUsed, used) << "a second start registers nothing";
    EXPECT_EQ(allowPartnerChains, 1) << "but switches to partner rings again";
    allowPartnerChains = savedChains;
}

} // namespace
