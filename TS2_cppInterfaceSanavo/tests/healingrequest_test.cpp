// The healing natives' work without a virtual machine: the handle checked
// before anything is made, the request released, its heal result
// registered like every heal-result handle; and the fixed test result.
#include "healingrequest.h"

#include "brephandlingfixtures.h"
#include "healingclass.h"
#include "healingfixtures.h"
#include "healresult.h"
#include "libraryinit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

class HealingRequestTest : public HealingTest {
protected:
    // GoogleTest calls this before each test, so in one process initCppLibrary runs once per test
    // and has to bear being called again.
    void SetUp() override {
        initCppLibrary();
        HealingTest::SetUp();
    }
};

// The heal result behind a handle the call issued, taken back from the host.
std::unique_ptr<HealResult> takeBack(std::int64_t handle) {
    // The check is an EXPECT because the ASSERT macros return void and cannot stand in a function
    // that returns a value. The result is forgotten before the unique_ptr takes it, so no
    // registered handle is left pointing at an object about to be deleted.
    HealResult* result = nullptr;
    EXPECT_EQ(checkHealResultHandle(handle, result), HandleCheck::Ok);
    forgetHealResult(result);
    return std::unique_ptr<HealResult>(result);
}

TEST_F(HealingRequestTest, AFailedCheckRaisesAndMakesNothing) {
    // Each object fails in one way: bare is registered but has no geometry, unissued has a cube
    // but was not registered, and notAFeature is registered but has another class.
    auto bare = std::make_unique<HalvorFeature>("bare");
    auto unissued = makeFeature(unitCubeGeometry());
    Settings_General notAFeature;
    rememberHandle(bare.get());
    rememberHandle(&notAFeature);
    struct Case {
        const char* what;
        std::int64_t handle;
        const char* className;
        std::string message;
    };
    // An unissued handle and one of another class give the same exception and message, so a caller
    // cannot tell the two apart; null has a message of its own.
    const Case cases[] = {
        {"null", 0, kNativePointerCastException, kCastFailedMessage},
        {"never issued", handleOf(unissued.get()), kNativePointerCastException, kWrongClassMessage},
        {"another class", handleOf(&notAFeature), kNativePointerCastException, kWrongClassMessage},
        {"no mesh", handleOf(bare.get()), kIllegalArgumentException,
         "No LoD 1 mesh where found, did you forget to set the geometry?"},
    };
    // Four cases with two methods make eight calls, so a check present in just one healing method
    // would show up.
    for (const Case& c : cases)
        for (int method : {HealingMethodPlanarity, HealingMethodFixHole}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", method " << method);
            MaskedCapture quiet;
            const HealingCall call = healFeatureHandle(c.handle, method, {topPolygon});
            EXPECT_TRUE(call.failed);
            EXPECT_EQ(call.handle, 0);
            EXPECT_STREQ(call.error.className, c.className);
            EXPECT_EQ(call.error.message, c.message);
        }
    // The two registered objects are taken out before they are destroyed at the end of the test;
    // unissued was not registered and needs no such step.
    forgetHandle(bare.get());
    forgetHandle(&notAFeature);
}

TEST_F(HealingRequestTest, TheResultIsRegisteredAndOutlivesTheRequest) {
    auto feature = makeFeature(cutCornerCube(0.1), "cut");
    rememberHandle(feature.get());
    // Declared outside the inner block because the capture ends with that block while the call's
    // outcome is still needed.
    HealingCall call;
    {
        MaskedCapture quiet;
        call = healFeatureHandle(handleOf(feature.get()), HealingMethodPlanarity, {topPolygon});
    }
    ASSERT_FALSE(call.failed);
    EXPECT_EQ(HealingClass::liveCount, 0) << "the request is gone";
    std::unique_ptr<HealResult> result = takeBack(call.handle);
    const std::vector<int>& ids = result->getChangedOrAddedVertexIds();
    // Stops the test before the indexing below could read past the end of a short list.
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], 109);
    EXPECT_EQ(ids[1], 110);
    forgetHandle(feature.get());
}

TEST_F(HealingRequestTest, TheTestResultIsFixedAndNewEachTime) {
    // Both results are issued before either is taken back, so the handles are compared while both
    // objects exist.
    const std::int64_t first = issueFixedTestHealResult();
    const std::int64_t second = issueFixedTestHealResult();
    EXPECT_NE(first, second);
    for (std::int64_t handle : {first, second}) {
        std::unique_ptr<HealResult> r = takeBack(handle);
        EXPECT_EQ(r->getChangedOrAddedVertexIds(), (std::vector<int>{2, 10}));
        // Six values for two ids, three for each vertex.
        EXPECT_EQ(r->getChangedOrAddedVertexValues(), (std::vector<double>{2, 7, 3, 4, 2, 6}));
        EXPECT_EQ(r->getChangedOrAddedPolygonIds(), (std::vector<int>{1, 0}));
        EXPECT_EQ(r->getChangedOrAddedPolygon(1), (PolygonStream{-1, 2, 0, 10}));
        // A listed polygon id may have an empty stream: 0 is among the ids above and yet has no
        // entries.
        EXPECT_TRUE(r->getChangedOrAddedPolygon(0).empty());
    }
}

} // namespace
