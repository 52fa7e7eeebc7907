// The JNI helpers against a stand-in environment that records what the
// natives ask of the virtual machine.
#include "jnisupport.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kelvo;

namespace {

// One ThrowNew call. The class name is the one last asked of FindClass, since the class reference
// itself does not tell classes apart.
struct Raised {
    std::string className;
    std::string message;
};

struct FakeVm {
    std::vector<Raised> raised;
    // Java arrays the natives made: their length and what was copied in at
    // which index.
    struct Array {
        // The length asked for at creation, kept apart from the values so that a test can compare
        // it with what was really copied in.
        jsize length;
        // Stays -1 until a region is copied in, which tells an array that was not filled from one
        // filled from index 0.
        jsize copiedFrom = -1;
        std::vector<double> values;
    };
    std::vector<Array> arrays;
    // Makes newArray return null with an exception pending, as a virtual machine short of memory
    // does.
    bool outOfMemory = false;
    std::vector<std::string> missingClasses;
    bool pending = false;
    int localRefsDeleted = 0;
    std::string lookedUp;
};

// JNI's function table holds plain function pointers, so the lambdas put into it cannot capture
// the fixture and reach its state through this global instead.
FakeVm* vm = nullptr;
// Its address stands for every class that is found; it is compared with null at most and is not a
// real class object.
int classToken;

class JniSupportTest : public ::testing::Test {
protected:
    // Fills just the table entries set here. The rest stay null, so a helper that starts to use
    // another JNI function needs an entry for it, or the test calls through a null pointer.
    void SetUp() override {
        vm = &state;
        table.FindClass = [](JNIEnv*, const char* name) -> jclass {
            vm->lookedUp = name;
            for (const std::string& m : vm->missingClasses)
                if (m == name) {
                    vm->pending = true; // NoClassDefFoundError
                    return nullptr;
                }
            return reinterpret_cast<jclass>(&classToken);
        };
        table.ThrowNew = [](JNIEnv*, jclass, const char* message) -> jint {
            // Records the exception and marks it pending, so that a later ExceptionCheck sees it
            // as it would in a real virtual machine.
            vm->raised.push_back({vm->lookedUp, message});
            vm->pending = true;
            return 0;
        };
        table.DeleteLocalRef = [](JNIEnv*, jobject) { ++vm->localRefsDeleted; };
        table.ExceptionCheck = [](JNIEnv*) -> jboolean { return vm->pending ? JNI_TRUE : JNI_FALSE; };
        table.NewIntArray = [](JNIEnv*, jsize n) -> jintArray { return jintArray(newArray(n)); };
        table.NewDoubleArray = [](JNIEnv*, jsize n) -> jdoubleArray { return jdoubleArray(newArray(n)); };
        // Ints are widened to double so that one Array type serves both kinds; a double holds
        // every 32-bit integer exactly.
        table.SetIntArrayRegion = [](JNIEnv*, jintArray a, jsize start, jsize n, const jint* v) {
            copyIn(a, start, std::vector<double>(v, v + n));
        };
        table.SetDoubleArrayRegion = [](JNIEnv*, jdoubleArray a, jsize start, jsize n, const jdouble* v) {
            copyIn(a, start, std::vector<double>(v, v + n));
        };
        table.GetArrayLength = [](JNIEnv*, jarray a) -> jsize { return vm->arrays[index(a)].length; };
        table.GetIntArrayRegion = [](JNIEnv*, jintArray a, jsize start, jsize n, jint* out) {
            for (jsize i = 0; i < n; ++i) out[i] = jint(vm->arrays[index(a)].values[start + i]);
        };
        // In C++ the JNIEnv member functions forward through this pointer, which is how calls made
        // by the helpers reach the lambdas.
        env.functions = &table;
    }
    void TearDown() override { vm = nullptr; }

    // Array handles are 1 + the index in vm->arrays.
    static jobject newArray(jsize n) {
        if (vm->outOfMemory) {
            vm->pending = true;
            return nullptr;
        }
        vm->arrays.push_back({n, -1, {}});
        // The size is taken after the push, so the first array gets handle 1 and no array shares
        // the value of null.
        return reinterpret_cast<jobject>(static_cast<std::intptr_t>(vm->arrays.size()));
    }
    // Undoes the offset of newArray: handle 1 gives index 0. A null array would wrap round to the
    // largest index, so it must not get here.
    static std::size_t index(jarray a) { return static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(a)) - 1; }
    static void copyIn(jarray a, jsize start, std::vector<double> values) {
        FakeVm::Array& array = vm->arrays[index(a)];
        // The start index is recorded and not applied: the values replace the whole content, so a
        // second copy into the same array would hide the first.
        array.copiedFrom = start;
        array.values = std::move(values);
    }

    FakeVm state;
    JNINativeInterface_ table{};
    JNIEnv env{};
};

TEST_F(JniSupportTest, NoCppExceptionLeavesANative) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the case lambdas capture nothing.
        void (*body)();
        const char* className;
    };
    // The thrown int does not derive from std::exception, so it gets past a handler for that class
    // and needs a catch-all.
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, "java/lang/OutOfMemoryError"},
        {"runtime_error", [] { throw std::runtime_error("x"); },
         "de/vlx/brennfeld/tessaro2/connect/kelvo/NativeUnknownErrorException"},
        {"not an exception class", [] { throw 42; },
         "de/vlx/brennfeld/tessaro2/connect/kelvo/NativeUnknownErrorException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = FakeVm{};
        // The return of 7 is not reached, as each body throws. It gives the lambda its int result
        // type, and a result of 7 would show that the exception was lost.
        const int result = guardNative(&env, -1, [&] {
            c.body();
            return 7;
        });
        EXPECT_EQ(result, -1) << "the native's failure value";
        // An ASSERT, because the next line indexes the first entry.
        ASSERT_EQ(state.raised.size(), 1u);
        EXPECT_EQ(state.raised[0].className, c.className);
        EXPECT_EQ(state.localRefsDeleted, 1);
    }

    state = FakeVm{};
    // A body that returns normally passes its own value through and raises nothing.
    EXPECT_EQ(guardNative(&env, -1, [] { return 7; }), 7);
    EXPECT_TRUE(state.raised.empty());

    // A Java exception already pending is not replaced.
    state = FakeVm{};
    // With an exception pending, the C++ exception is still caught and the failure value returned,
    // but nothing new is raised. The lambda spells out its int result because it has no return
    // statement to deduce one from.
    state.pending = true;
    EXPECT_EQ(guardNative(&env, -1, []() -> int { throw std::runtime_error("after a Java error"); }), -1);
    EXPECT_TRUE(state.raised.empty());

    state = FakeVm{};
    // The void form has no result to examine, so this flag proves that the body ran before the
    // exception was turned into a Java one.
    bool ran = false;
    guardNativeVoid(&env, [&] {
        ran = true;
        throw std::bad_alloc();
    });
    EXPECT_TRUE(ran);
    ASSERT_EQ(state.raised.size(), 1u);
    EXPECT_EQ(state.raised[0].className, "java/lang/OutOfMemoryError");
}

TEST_F(JniSupportTest, RaisingNeedsTheClassAndAlwaysReleasesIt) {
    // FindClass returns null for this name and leaves its own exception pending, so there is no
    // class to raise and the message goes unused.
    state.missingClasses = {"java/lang/IllegalArgumentException"};
    raiseJava(&env, "java/lang/IllegalArgumentException", "unused");
    EXPECT_TRUE(state.raised.empty());
    EXPECT_EQ(state.localRefsDeleted, 1) << "the null reference is released too";

    state = FakeVm{};
    throwExceptionForErrorCode(&env, 3);
    ASSERT_EQ(state.raised.size(), 1u);
    EXPECT_EQ(state.raised[0].className, "java/lang/IllegalArgumentException");
    EXPECT_EQ(state.raised[0].message, "No LoD 1 mesh where found, did you forget to set the geometry?");
}

TEST_F(JniSupportTest, NullStringsAndHandlesAreRefused) {
    std::string text = "kept";
    // The argument's name goes into the message: "id" gives "id is null". The caller learns of the
    // refusal from the false result.
    EXPECT_FALSE(javaString(&env, nullptr, "id", text));
    ASSERT_EQ(state.raised.size(), 1u);
    EXPECT_EQ(state.raised[0].className, "java/lang/IllegalArgumentException");
    EXPECT_EQ(state.raised[0].message, "id is null");

    state = FakeVm{};
    // Handle 0 gives a null pointer as well as a pending exception, so a native can stop on the
    // null.
    EXPECT_EQ(castHandle(&env, 0, Base::classType), nullptr);
    ASSERT_EQ(state.raised.size(), 1u);
    EXPECT_EQ(state.raised[0].className, "de/vlx/brennfeld/tessaro2/connect/kelvo/NativePointerCastException");
    EXPECT_EQ(state.raised[0].message, "C++ cast failed");
}

// Counts its living instances, so that a test can see whether an object was kept or destroyed. It
// derives from Base, whose handles the registry tracks.
struct Counted : Base {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

TEST_F(JniSupportTest, NewObjectsAreHandedOutOrDroppedWhole) {
    // The fill accepts the object, so it stays alive and registered, and the test now owns it.
    const jlong handle = issueNewObject<Counted>(&env, "no room for a Counted", [](Counted&) { return true; });
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(isIssuedHandle(handle));
    EXPECT_EQ(Counted::alive, 1);
    // The handle is the object's address as an integer, so casting it back gives the same object.
    Counted* made = reinterpret_cast<Counted*>(static_cast<std::intptr_t>(handle));
    // Forgotten before it is deleted; the other way round the registry would for a moment hold a
    // dangling address.
    forgetHandle(made);
    delete made;

    // A fill that fails (its Java exception pending) drops the object.
    EXPECT_EQ(issueNewObject<Counted>(&env, "unused", [](Counted&) { return false; }), 0);
    EXPECT_EQ(Counted::alive, 0);
    // The fill here raises nothing itself, and issueNewObject adds no exception of its own when a
    // fill returns false.
    EXPECT_TRUE(state.raised.empty());

    // Out of memory on the way: the native's own message, nothing kept.
    EXPECT_EQ(issueNewObject<Counted>(&env, "no room for a Counted",
                                      [](Counted&) -> bool { throw std::bad_alloc(); }),
              0);
    EXPECT_EQ(Counted::alive, 0);
    // The state was not reset in this test, so a count of one also shows that the two earlier
    // calls raised nothing.
    ASSERT_EQ(state.raised.size(), 1u);
    EXPECT_EQ(state.raised[0].className, "java/lang/OutOfMemoryError");
    EXPECT_EQ(state.raised[0].message, "no room for a Counted");
}

TEST_F(JniSupportTest, ArraysGoOutWithExactlyTheirLengthFromIndexZero) {
    // Values are held as doubles even for the int cases, to match what FakeVm stores; asInt picks
    // which overload of newJavaArray is called.
    struct Case { const char* what; std::vector<double> values; bool asInt; };
    const Case cases[] = {
        {"ints", {4, -1, 7}, true},
        {"doubles", {0.5, 2.25, -3, 1e-9}, false},
        {"empty ints", {}, true},
        {"empty doubles", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = FakeVm{};
        // The two overloads return different array types, so both sides are cast to jobject to
        // give the conditional one type.
        jobject made = c.asInt ? static_cast<jobject>(newJavaArray(&env, std::vector<int>(c.values.begin(), c.values.end())))
                               : static_cast<jobject>(newJavaArray(&env, c.values));
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(state.arrays.size(), 1u);
        EXPECT_EQ(state.arrays[0].length, static_cast<jsize>(c.values.size()));
        // An empty vector still yields a real array of length 0, not null, but no region is
        // copied, so copiedFrom keeps its -1.
        if (c.values.empty()) {
            EXPECT_EQ(state.arrays[0].copiedFrom, -1) << "nothing to copy";
        } else {
            EXPECT_EQ(state.arrays[0].copiedFrom, 0);
            EXPECT_EQ(state.arrays[0].values, c.values);
        }
    }

    state = FakeVm{};
    // The failed allocation already left an exception pending. The helper returns null and does
    // not raise a second one, so raised stays empty.
    state.outOfMemory = true;
    EXPECT_EQ(newJavaArray(&env, std::vector<double>{1, 2}), nullptr) << "the VM's OutOfMemoryError stays pending";
    EXPECT_TRUE(state.raised.empty());
}

TEST_F(JniSupportTest, ArraysComeInWholeAndNullIsRefused) {
    // The first array made in a test has handle 1, which is why the lines below cast the number 1
    // to an array.
    newArray(3);
    copyIn(jintArray(reinterpret_cast<jobject>(1)), 0, {5, 6, 7});
    // The old 99 must be gone afterwards: the copy replaces the vector's content and does not
    // append to it.
    std::vector<int> in = {99};
    EXPECT_TRUE(copyArray(&env, jintArray(reinterpret_cast<jobject>(1)), "ids", in));
    EXPECT_EQ(in, (std::vector<int>{5, 6, 7}));

    std::vector<double> coords;
    EXPECT_FALSE(copyArray(&env, jdoubleArray(nullptr), "coordinates", coords));
    ASSERT_EQ(state.raised.size(), 1u);
    EXPECT_EQ(state.raised[0].className, "java/lang/IllegalArgumentException");
    EXPECT_EQ(state.raised[0].message, "coordinates is null");
}

} // namespace
