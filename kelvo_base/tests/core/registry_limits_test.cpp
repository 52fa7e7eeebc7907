// Runs in its own process: it needs the registry before any start-up and
// fills it to the last entry.
#include "kelvobase.h"
#include "kelvokerneltypes.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kelvo;

namespace {

// Has to come before the next test, whose initTypes() creates the table for the rest of the
// process.
TEST(RegistryLimits, NamesWithoutATableAreEmptyAndReported) {
    ASSERT_EQ(typeTable, nullptr) << "must run before any initTypes";
    KelvoTest::StreamCapture capture;
    const char* name = Type().getName();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(capture.err(), "ERROR : Type::getName() : type is not initialized\n");
    // With no table there is no parent chain to follow, so even a true relationship gives false.
    EXPECT_FALSE(KernelType::Face.isDerivedFrom(KernelType::Base));
}

TEST(RegistryLimits, TheLastEntryIsReportedAndNothingGoesBeyond) {
    initTypes();
    // Needs one element for each free entry plus one for the type that is refused.
    static Type filler[2000];
    int i = 0;
    // Stops with one entry free, so LastOne takes index typeTableSize - 1.
    while (typeTableUsed < typeTableSize - 1) {
        const std::string name = "Filler" + std::to_string(i);
        registerClass(filler[i], name.c_str(), "Base", nullptr);
        ++i;
    }
    {
        KelvoTest::StreamCapture capture;
        registerClass(filler[i], "LastOne", "Base", nullptr);
        EXPECT_EQ(capture.err(), "ERROR : Type::createType() : nr of available types exceeded\n");
    }
    EXPECT_EQ(filler[i].getId(), typeTableSize - 1);
    EXPECT_STREQ(filler[i].getName(), "LastOne");
    ++i;
    {
        KelvoTest::StreamCapture capture;
        registerClass(filler[i], "TooMany", "Base", nullptr);
        // The report came with the registration that filled the table; later ones are refused
        // silently and leave the type null.
        EXPECT_EQ(capture.err(), "");
    }
    EXPECT_TRUE(filler[i].isNull());
    EXPECT_EQ(typeTableUsed, typeTableSize);
    EXPECT_TRUE(findTypeByName("TooMany").isNull());
}

} // namespace
