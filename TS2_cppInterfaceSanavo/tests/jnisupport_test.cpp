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

struct Raised {
    std::string className;
    std::string message;
};

struct FakeVm {
    std::vector<Raised> raised;
    std::vector<std::string> missingClasses;
    bool pending = false;
    int localRefsDeleted = 0;
    std::string lookedUp;
};

FakeVm* vm = nullptr;
int classToken;

class JniSupportTest : public ::testing::Test {
protected:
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
            vm->raised.push_back({vm->lookedUp, message});
            vm->pending = true;
            return 0;
        };
        table.DeleteLocalRef = [](JNIEnv*, jobject) { ++vm->localRefsDeleted; };
        table.ExceptionCheck = [](JNIEnv*) -> jboolean { return vm->pending ? JNI_TRUE : JNI_FALSE; };
        env.functions = &table;
    }
    void TearDown() override { vm = nullptr; }

    FakeVm state;
    JNINativeInterface_ table{};
    JNIEnv env{};
};

TEST_F(JniSupportTest, NoCppExceptionLeavesANative) {
    struct Case {
        const char* what;
        void (*body)();
        const char* className;
    };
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
        const int result = guardNative(&env, -1, [&] {
            c.body();
            return 7;
        });
        EXPECT_EQ(result, -1) << "the native's failure value";
        ASSERT_EQ(state.raised.size(), 1u);
        EXPECT_EQ(state.raised[0].className, c.className);
        EXPECT_EQ(state.localRefsDeleted, 1);
    }

    state = FakeVm{};
    EXPECT_EQ(guardNative(&env, -1, [] { return 7; }), 7);
    EXPECT_TRUE(state.raised.empty());

    // A Java exception already pending is not replaced.
    state = FakeVm{};
    state.pending = true;
    EXPECT_EQ(guardNative(&env, -1, []() -> int { throw std::runtime_error("after a Java error"); }), -1);
    EXPECT_TRUE(state.raised.empty());

    state = FakeVm{};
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
    EXPECT_FALSE(javaString(&env, nullptr, "id", text));
    ASSERT_EQ(state.raised.size(), 1u);
    EXPECT_EQ(state.raised[0].className, "java/lang/IllegalArgumentException");
    EXPECT_EQ(state.raised[0].message, "id is null");

    state = FakeVm{};
    EXPECT_EQ(castHandle(&env, 0, Base::classType), nullptr);
    ASSERT_EQ(state.raised.size(), 1u);
    EXPECT_EQ(state.raised[0].className, "de/vlx/brennfeld/tessaro2/connect/kelvo/NativePointerCastException");
    EXPECT_EQ(state.raised[0].message, "C++ cast failed");
}

} // namespace
