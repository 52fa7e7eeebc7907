// The ranking of the sweep candidates: which switch gives the primary key,
// which keys break its ties, and creation order for the rest.
#include "sweepcandidates.h"

#include "brephandlingfixtures.h"
#include "embeddedfacefixtures.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// Face areas are picked so that the area key both decides and ties: face 0 ranks ahead of the
// other two, while faces 1 and 2 compare equal and leave the choice to the next key.
class SweepCandidatesTest : public BrepHandlingTest {
protected:
    // Three separate squares in z = 0: face 0 of area 1, faces 1 and 2 of
    // area 4.
    SweepCandidatesTest()
        : sheets(ringGeometry({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {5, 0, 0}, {7, 0, 0}, {7, 2, 0}, {5, 2, 0},
                               {10, 0, 0}, {12, 0, 0}, {12, 2, 0}, {10, 2, 0}},
                              {{{0, 1, 2, 3}}, {{4, 5, 6, 7}}, {{8, 9, 10, 11}}})) {}

    // The index follows the order of the rings given in the constructor, so a row's faceIndex must
    // be 0, 1 or 2.
    Face* face(int i) const { return bodyFaces(sheets.body)[i]; }

    FeatureBody sheets;
};

// A candidate as the table writes it: the face's index and two keys.
struct Row {
    int faceIndex;
    double first;   // dist
    // Which of the two it becomes depends on the fill function the test passes to ranked().
    double second;  // minEdgeLength, or angle
};

// The position in creation order of each candidate after the sort.
template <class List>
std::vector<int> creationOrder(const List& sorted, const std::vector<const void*>& made) {
    // Element k is the creation index of the candidate now in place k, so {1, 0} means the second
    // one made came first. Candidates are matched by address, because rows may hold identical
    // values; an address not in made would yield made.size().
    std::vector<int> order;
    for (const auto& c : sorted)
        order.push_back(static_cast<int>(std::find(made.begin(), made.end(), c.get()) - made.begin()));
    return order;
}

struct Case {
    const char* what;
    // Each test maps these onto its own three switches, so one table serves both sorts.
    bool byFirst, bySecond, byArea;
    std::vector<Row> rows;
    // Creation indexes in sorted order, not face indexes.
    std::vector<int> expected;
};

// All keys rank ascending. In the case with all three switches, row 1 leads with area 1; among the
// area 4 rows, row 3 leads with second key 0.5; rows 0, 2 and 4 tie at 1, so first key 2 puts rows
// 2 and 4 before row 0 with 5, and rows 2 and 4 keep creation order.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"no switch: creation order", false, false, false, {{1, 3, 0}, {0, 1, 0}, {2, 2, 0}}, {0, 1, 2}},
        {"the first key alone, equal keys in creation order",
         true, false, false, {{1, 3, 0}, {0, 1, 0}, {2, 2, 0}, {1, 1, 0}}, {1, 3, 2, 0}},
        {"the second key alone", false, true, false, {{1, 0, 2}, {0, 0, 1}, {2, 0, 3}}, {1, 0, 2}},
        {"the area alone: equal areas in creation order", false, false, true, {{2, 9, 9}, {1, 1, 1}, {0, 5, 5}},
         {2, 0, 1}},
        {"area first, then the second key, then the first key, then creation order",
         true, true, true,
         {{1, 5, 1}, {0, 9, 9}, {2, 2, 1}, {1, 7, 0.5}, {2, 2, 1}},
         {1, 3, 2, 4, 0}},
        {"area and the first key: the first key breaks the ties of the area",
         true, false, true, {{2, 4, 0}, {1, 3, 0}, {0, 8, 0}}, {2, 1, 0}},
    };
    return table;
}

// Makes the table's candidates in order (`fill` writes a row into one),
// sorts them, and returns where each candidate made ended up.
template <class Struct, class Fill, class Sort>
std::vector<int> ranked(const Case& c, Fill fill, Sort sort) {
    // The sort moves the owning pointers, not the objects, so addresses noted before it still
    // identify the candidates afterwards.
    std::vector<std::unique_ptr<Struct>> list;
    std::vector<const void*> made;
    for (const Row& r : c.rows) {
        list.push_back(std::make_unique<Struct>());
        fill(*list.back(), r);
        made.push_back(list.back().get());
    }
    sort(list);
    return creationOrder(list, made);
}

TEST_F(SweepCandidatesTest, PlaneProposalsRankAreaThenMinEdgeLengthThenDistance) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        SanavoSettings_AdvancedSweep settings;
        settings.sortPlaneByDistance = c.byFirst;
        settings.sortPlaneByMinEdgeLength = c.bySecond;
        settings.sortPlaneByFaceArea = c.byArea;
        // The rotation's switches must not reach the plane shift.
        settings.sortRotateByMovementDistance = settings.sortRotateByAngle = settings.sortRotateByFaceArea = true;
        const auto fill = [this](SweepPlaneDistanceStruct& p, const Row& r) {
            p.face = face(r.faceIndex);
            p.dist = r.first;
            p.minEdgeLength = r.second;
        };
        const auto sort = [&settings](SweepPlaneDistanceList& l) { sortSweepPlaneStructs(l, settings); };
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the trace
        // names the case that failed.
        EXPECT_EQ(ranked<SweepPlaneDistanceStruct>(c, fill, sort), c.expected);
    }
}

TEST_F(SweepCandidatesTest, RotationCandidatesRankAreaThenAngleThenDistance) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        SanavoSettings_AdvancedSweep settings;
        settings.sortRotateByMovementDistance = c.byFirst;
        settings.sortRotateByAngle = c.bySecond;
        settings.sortRotateByFaceArea = c.byArea;
        // The mirror of the plane test: with the plane switches on, a mix-up would show in the
        // case without switches, whose distances 3, 1, 2 would no longer stay in creation order.
        settings.sortPlaneByDistance = settings.sortPlaneByMinEdgeLength = settings.sortPlaneByFaceArea = true;
        const auto fill = [this](SweepRotateDistanceStruct& p, const Row& r) {
            p.face = face(r.faceIndex);
            p.dist = r.first;
            p.angle = r.second;
        };
        const auto sort = [&settings](SweepRotateDistanceList& l) { sortSweepRotateStructs(l, settings); };
        EXPECT_EQ(ranked<SweepRotateDistanceStruct>(c, fill, sort), c.expected);
    }
}

// NaN is neither less nor greater than any number, so it seems to tie with both 0 and 1 although
// these differ. That breaks the ordering std::sort requires of a plain less-than comparison.
TEST_F(SweepCandidatesTest, AKeyThatComparesWithNothingLosesNoCandidate) {
    SanavoSettings_AdvancedSweep settings;
    settings.sortPlaneByDistance = true;
    // The expected order stays empty because this test fixes no ranking, only that the candidates
    // survive.
    const Case c = {"NaN", true, false, false,
                    {{0, std::numeric_limits<double>::quiet_NaN(), 0}, {0, 1, 0}, {0, 0, 0}, {0, 2, 0}}, {}};
    std::vector<int> order = ranked<SweepPlaneDistanceStruct>(
        c, [](SweepPlaneDistanceStruct& p, const Row& r) { p.dist = r.first; },
        [&settings](SweepPlaneDistanceList& l) { sortSweepPlaneStructs(l, settings); });
    // Sorting the indexes drops the ranking, so the comparison checks that each of the four
    // candidates is present exactly once.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

} // namespace
