#define KELVO_SOURCE "log_test"

#include "kelvobase.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Kelvo;
using KelvoTest::StreamCapture;

namespace {

class LogTest : public ::testing::Test {
protected:
    // The level outlives a test, so it is saved here and put back in TearDown, which runs even
    // when the test body fails.
    void SetUp() override { initTypes(); savedLevel_ = indentLevel; indentLevel = 0; }
    void TearDown() override { indentLevel = savedLevel_; }
    int savedLevel_ = 0;
};

TEST_F(LogTest, FullFormsByteForByte) {
    StreamCapture c;
    KLOG_ERROR("Kelvo::BaseEntity::removeChild", "BaseEntity::removeChild( BaseEntity *) : " << "no entity given");
    KLOG_WARNING("Kelvo::X::op", "value " << 42);
    KLOG_TODO("CGALUnionOperation::createFeatureIDNefMap", "later");
    KLOG_TRACE("Kelvo::Face::writeTrimCurves", "result message");
    // The line number is matched as any digits, so edits above do not break the test; regex_match
    // must cover the whole text, so an extra line or blank fails.
    EXPECT_TRUE(std::regex_match(
        c.err(), std::regex("ERROR : log_test::Kelvo::BaseEntity::removeChild\\(\\) : [0-9]+ : "
                            "BaseEntity::removeChild\\( BaseEntity \\*\\) : no entity given\n"
                            "WARNING : log_test::Kelvo::X::op\\(\\) : [0-9]+ : value 42\n")))
        << c.err();
    EXPECT_TRUE(std::regex_match(
        c.out(), std::regex("TODO : log_test::CGALUnionOperation::createFeatureIDNefMap\\(\\) : [0-9]+ : later\n"
                            "log_test : Kelvo::Face::writeTrimCurves\\(\\) : [0-9]+ : result message\n")))
        << c.out();
}

TEST_F(LogTest, ShortFormHasNoIndentationFileOrLine) {
    StreamCapture c;
    // A level other than 0, so that any indentation would show in the output.
    indentLevel = 6;
    logShort(Severity::Error, "ERROR : Action::apply() : not implemented");
    logShort(Severity::Todo, "TODO : X::y() : later");
    EXPECT_EQ(c.err(), "ERROR : Action::apply() : not implemented\n");
    EXPECT_EQ(c.out(), "TODO : X::y() : later\n");
}

TEST_F(LogTest, IndentationFollowsTheLevel) {
    struct Case { int level; size_t blanks; };
    // Level 100 still indents in full, while 102, 1000 and -2 give no blanks at all instead of the
    // nearest limit.
    const Case cases[] = {{0, 0}, {6, 6}, {100, 100}, {102, 0}, {-2, 0}, {1000, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        StreamCapture c;
        indentLevel = k.level;
        logError("f", "Kelvo::A::b", 1, "m");
        indentLevel = 0;
        EXPECT_EQ(c.err(), std::string(k.blanks, ' ') + "ERROR : f::Kelvo::A::b() : 1 : m\n");
    }
}

TEST_F(LogTest, GuardRestoresTheLevelOnEveryWayOut) {
    indentLevel = 4;
    try {
        IndentGuard g;
        EXPECT_EQ(indentLevel, 6);
        throw std::runtime_error("body failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(indentLevel, 4);
    {
        IndentGuard a;
        IndentGuard b;
        EXPECT_EQ(indentLevel, 8);
    }
    EXPECT_EQ(indentLevel, 4);
}

// A block printing `depth` nested blocks, the innermost one throwing when asked.
void printNested(std::ostream& os, int depth, bool throwInside) {
    printHeader(os, "Nested", depth, nullptr);
    {
        // The guard ends before printClose, which puts the closing brace at the header's level.
        // When the leaf throws, printClose is skipped and only the guards unwind.
        IndentGuard g;
        if (depth == 0) {
            os << indentation() << "- leaf = 1";
            endLine(os);
            if (throwInside) throw std::runtime_error("leaf");
        } else {
            os << indentation() << "- child = ";
            printNested(os, depth - 1, throwInside);
            endLine(os);
        }
    }
    printClose(os);
}

TEST_F(LogTest, NestedBlocksIndentByTwoPerLevel) {
    std::ostringstream os;
    printNested(os, 9, false);
    // Depths 9 down to 0 open ten blocks, so ten guards are alive at the leaf: 10 * 2 = 20 blanks.
    EXPECT_NE(os.str().find("\n" + std::string(20, ' ') + "- leaf = 1\n"), std::string::npos);
    EXPECT_EQ(indentLevel, 0);

    std::ostringstream failing;
    EXPECT_THROW(printNested(failing, 9, true), std::runtime_error);
    EXPECT_EQ(indentLevel, 0);
}

TEST_F(LogTest, DefNamesTakeTheCounterOncePerNode) {
    std::ostringstream a, b;
    // Read, not assumed to be 0, because earlier tests in the process may have moved the counter.
    const int start = inventorDefCounter;
    writeDefName(a, "Face", 12);
    writeDefName(b, "Face", 12);
    EXPECT_EQ(a.str(), "DEF Face_12+" + std::to_string(start) + " Separator {\n");
    EXPECT_EQ(b.str(), "DEF Face_12+" + std::to_string(start + 1) + " Separator {\n");
    EXPECT_EQ(inventorDefCounter, start + 2);
}

TEST_F(LogTest, DefCounterStartsAgainAtZeroAfterTheLargestInt) {
    const int saved = inventorDefCounter;
    inventorDefCounter = std::numeric_limits<int>::max();
    std::ostringstream last, next;
    writeDefName(last, "Face", 12);
    writeDefName(next, "Face", 12);
    // Put back before the checks, so later names go on from the old count.
    inventorDefCounter = saved;
    EXPECT_EQ(last.str(), "DEF Face_12+" + std::to_string(std::numeric_limits<int>::max()) + " Separator {\n");
    EXPECT_EQ(next.str(), "DEF Face_12+0 Separator {\n");
}

TEST_F(LogTest, NullObjectsAndEntityHeaders) {
    std::ostringstream os;
    indentLevel = 2;
    printNull(os, "AttributeContainer");
    indentLevel = 0;
    EXPECT_EQ(os.str(), "  AttributeContainer( NULL)");
    std::ostringstream h;
    printEntityHeader(h, "BaseEntity", 3, nullptr, 0);
    // The address differs from run to run, so only the 13 characters before it and the 7 at the
    // end are compared.
    EXPECT_EQ(KelvoTest::maskAddresses(h.str()).substr(0, 13), "BaseEntity_3 ");
    EXPECT_EQ(h.str().substr(h.str().size() - 7), " : 0 {\n");
}

} // namespace

namespace {

TEST_F(LogTest, LabelNodeAtAnAnchor) {
    std::ostringstream os;
    writeLabelNode(os, 1, 2, 3, "Face_7");
    EXPECT_EQ(os.str(),
              "Separator {\nSeparator {\nMaterial {\n diffuseColor .9 0.85 0.6\n}\nCoordinate3 {\n"
              " point[ \n1 2 3,\n1 2 33,\n]\n}\nLineSet {\n startIndex 0\n numVertices 2\n}\n}\n"
              "Transform {\n translation 1 2 33\n}\nText2 { string [ \"Face_7\" ] }\n}\n");
}

TEST_F(LogTest, ListBlockLayout) {
    std::ostringstream os;
    printListHeader(os, "AttributeList", 1);
    {
        IndentGuard g;
        printListItemPrefix(os, 0);
        // printNull writes its own margin, two blanks at this level, which after the prefix's
        // single blank gives the three in the expected line.
        printNull(os, "Attribute");
        endLine(os);
    }
    printClose(os);
    EXPECT_EQ(os.str(), "AttributeList {\n  - size = 1\n  - [0] =   Attribute( NULL)\n}");
}

} // namespace
