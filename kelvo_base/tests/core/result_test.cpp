/*
 * Checks the names and printed form of result values, and what an action does when its class
 * supplies no apply(). Expected texts are compared whole, with addresses masked, and error output
 * is captured so that the number of messages counts as well.
 */
#include "action.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"
#include "result.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Kelvo;
using KelvoTest::StreamCapture;

namespace {

TEST(ResultTest, ValueNamesIncludingTheGaps) {
    struct Case {
        int value;
        const char* name;
    } cases[] = {{0, "ERROR"},          {1, "FUZZY"},
                 {2, ""},               {3, "NOT_DEFINED"},
                 {4, "NOT_IMPLEMENTED"}, {5, ""},
                 {6, "OUT_OF_MEMORY"},  {7, "PARAMETER_IS_BAD"},
                 {8, "PARAMETER_IS_EMPTY"}, {9, "PARAMETER_IS_NULL"},
                 {10, "PARAMETER_IS_OUT_OF_RANGE"}, {11, ""},
                 {12, "SUCCESSFUL"},    {13, "UNSUCCESSFUL"},
                 {14, "USER_DEFINED"},  {15, ""},
                 {-1, ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        // A number without an enumerator must give an empty string and not a null pointer;
        // EXPECT_STREQ treats the two as different.
        EXPECT_STREQ(resultValueName(static_cast<ResultValue>(k.value)), k.name);
    }
}

TEST(ResultTest, PrintShowsValueNotMessage) {
    const int saved = indentLevel;
    // print() indents by this global level, so it is set to zero for an exact text and put back
    // afterwards for other tests.
    indentLevel = 0;
    Result r(PARAMETER_IS_BAD, "which input");
    std::ostringstream os;
    r.print(os);
    EXPECT_EQ(KelvoTest::maskAddresses(os.str()), "Result( ADDR) : {\n  - value = 7 (PARAMETER_IS_BAD)\n}");
    EXPECT_EQ(indentLevel, 0);
    indentLevel = saved;
    EXPECT_FALSE(r.isSuccessful());
    EXPECT_TRUE(Result(SUCCESSFUL).isSuccessful());
    EXPECT_EQ(Result(SUCCESSFUL).message, "");
}

// Overrides reset() with nothing and leaves apply() to Action.
struct Bare : Action {
    void reset() override {}
};

TEST(ActionTest, ActionWithoutApplyReportsEveryCall) {
    initTypes();
    const int live = Action::liveCount;
    {
        Bare a;
        EXPECT_EQ(Action::liveCount, live + 1);
        EXPECT_TRUE(a.isOfType(Action::classType));
        EXPECT_TRUE(a.isOfType(Base::classType));
        StreamCapture capture;
        EXPECT_FALSE(a.apply(nullptr));
        // The second call shows that the message is not limited to the first.
        EXPECT_FALSE(a.apply(nullptr));
        EXPECT_EQ(capture.err(), "ERROR : Action::apply() : not implemented\n"
                                 "ERROR : Action::apply() : not implemented\n");
    }
    EXPECT_EQ(Action::liveCount, live);
}

} // namespace
