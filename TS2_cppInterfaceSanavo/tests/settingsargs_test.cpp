// The arguments of the settings natives, position by position: each Java
// argument lands in its own field and in no other.
#include "settingsargs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Kelvo;

namespace {

// One argument or field value of any of the three kinds. Equality compares all members, so those
// that do not belong to the kind must stay at their defaults, as the functions below leave them.
struct Value {
    char kind; // 'b', 'd' or 's'
    bool b = false;
    double d = 0;
    std::string s;
    bool operator==(const Value& o) const { return kind == o.kind && b == o.b && d == o.d && s == o.s; }
};

// The field's type picks the overload. Strings have to arrive as std::string: a bare literal would
// convert to bool and choose this one.
Value of(bool v) { return {'b', v, 0, ""}; }
Value of(double v) { return {'d', false, v, ""}; }
Value of(const std::string& v) { return {'s', false, 0, v}; }

// Describes one settings function to checkEveryPosition. Kinds and fieldOf run in step, one entry
// per argument, and call spreads the vector over the function's parameters.
template <class R>
struct Native {
    std::string kinds; // one letter per Java argument
    std::function<void(R&, const std::vector<Value>&)> call;
    // The field of each argument, in argument order; empty for an argument
    // that no field takes.
    std::vector<std::function<Value(const R&)>> fieldOf;
};

// A neutral argument list: false, 0 or an empty string for each letter. For "bbbdd" that is three
// times false and twice 0.
std::vector<Value> defaults(const std::string& kinds) {
    std::vector<Value> v;
    for (char k : kinds) v.push_back(Value{k, false, 0, ""});
    return v;
}

// A value that differs from the default of its kind and, for numbers and strings, also names its
// position: index 5 gives 5.25, index 1 gives "arg2". Bools have just true to offer, which is why
// the arguments are changed one at a time.
Value distinct(char kind, std::size_t position) {
    if (kind == 'b') return of(true);
    if (kind == 'd') return of(position + 0.25);
    return of("arg" + std::to_string(position + 1));
}

// Changes one argument at a time and compares every field with a baseline. The argument's own
// field must show the new value and the others must be as before, so two swapped arguments fail at
// both positions.
template <class R>
void checkEveryPosition(const Native<R>& n) {
    // The loops index both lists with the same positions, so a missing entry must stop the check
    // here.
    ASSERT_EQ(n.kinds.size(), n.fieldOf.size());
    // The baseline goes through the same function with neutral arguments, so that fields the
    // constructor or the function sets by itself do not count as changes.
    R plain;
    n.call(plain, defaults(n.kinds));
    for (std::size_t p = 0; p < n.kinds.size(); ++p) {
        SCOPED_TRACE("Java argument " + std::to_string(p + 1));
        std::vector<Value> args = defaults(n.kinds);
        args[p] = distinct(n.kinds[p], p);
        R probe;
        n.call(probe, args);
        for (std::size_t q = 0; q < n.fieldOf.size(); ++q) {
            // An argument without a field has nothing to compare, but its turn as the changed one
            // still runs and shows that it leaks into no other field.
            if (!n.fieldOf[q]) continue;
            if (q == p)
                EXPECT_EQ(n.fieldOf[q](probe), args[p]) << "its own field";
            else
                EXPECT_EQ(n.fieldOf[q](probe), n.fieldOf[q](plain)) << "the field of argument " << q + 1;
        }
    }
}

// Makes a reader for one field. It relies on the alias R of the test that uses it, and on the
// field's type to choose the right overload of the value functions.
#define FIELD(R, f) [](const R& r) { return of(r.f); }

TEST(SettingsArguments, ExportTakesAllButArgumentsTenToTwelve) {
    using R = SanavoSettings_Export;
    // Nineteen arguments. The tenth to twelfth have the kinds b, s and s like the groups before
    // them, but their three null entries say that no field takes them.
    Native<R> n{"bssbssbssbssbbbbddd",
                [](R& r, const std::vector<Value>& a) {
                    setExportArguments(r, a[0].b, a[1].s, a[2].s, a[3].b, a[4].s, a[5].s, a[6].b, a[7].s, a[8].s,
                                       a[9].b, a[10].s, a[11].s, a[12].b, a[13].b, a[14].b, a[15].b, a[16].d,
                                       a[17].d, a[18].d);
                },
                {FIELD(R, writeMesh), FIELD(R, meshFileName), FIELD(R, meshDirectory), FIELD(R, writeIV),
                 FIELD(R, ivFileName), FIELD(R, ivDirectory), FIELD(R, writeStep), FIELD(R, stepFileName),
                 FIELD(R, stepDirectory), nullptr, nullptr, nullptr, FIELD(R, onlyValidBuildings),
                 FIELD(R, keepTranslation), FIELD(R, writeIntermediateIV), FIELD(R, stepSolidPerBuilding),
                 FIELD(R, translation.x), FIELD(R, translation.y), FIELD(R, translation.z)}};
    checkEveryPosition(n);
}

TEST(SettingsArguments, GeneralKeepsItsFixedFieldsWhateverTheArguments) {
    using R = SanavoSettings_General;
    // Bools and doubles convert into each other silently, so the compiler would accept two swapped
    // arguments; this check is what finds them.
    Native<R> n{"bbbbdbbdbb",
                [](R& r, const std::vector<Value>& a) {
                    setGeneralArguments(r, a[0].b, a[1].b, a[2].b, a[3].b, a[4].d, a[5].b, a[6].b, a[7].d,
                                        a[8].b, a[9].b);
                },
                {FIELD(R, verboseIntegrityCheck), FIELD(R, verbose), FIELD(R, compareSmallestAngle),
                 FIELD(R, compareSmallAngles), FIELD(R, smallAngleThreshold), FIELD(R, compareShortestEdge),
                 FIELD(R, compareShortEdges), FIELD(R, shortEdgeThreshold), FIELD(R, compareVolume),
                 FIELD(R, compareFacesAndVertices)}};
    checkEveryPosition(n);

    R r;
    // Each fixed field starts at a value other than the expected one, so the expectations hold
    // only if the function really writes it.
    r.reportMissingParCurve = true;
    r.allowMissingPartner = false;
    r.compareMinDistance = false;
    r.minDistanceLowerLimit = 3;
    r.minDistanceUpperLimit = 4;
    // Both thresholds are 9, which is neither 0 nor 5, so a threshold that slipped into one of the
    // distance limits would be noticed.
    setGeneralArguments(r, true, true, true, true, 9, true, true, 9, true, true);
    EXPECT_FALSE(r.reportMissingParCurve);
    EXPECT_TRUE(r.allowMissingPartner);
    EXPECT_TRUE(r.compareMinDistance);
    EXPECT_EQ(r.minDistanceLowerLimit, 0.0);
    EXPECT_EQ(r.minDistanceUpperLimit, 5.0);
}

TEST(SettingsArguments, BoolInArgumentOrder) {
    using R = SanavoSettings_Bool;
    // The sixth argument is the one double among bools; its probe value of 5.25 would become true
    // in a bool field and so fail.
    Native<R> n{"bbbbbdb",
                [](R& r, const std::vector<Value>& a) {
                    setBoolArguments(r, a[0].b, a[1].b, a[2].b, a[3].b, a[4].b, a[5].d, a[6].b);
                },
                {FIELD(R, useUnion), FIELD(R, verbose), FIELD(R, writeDebugIV), FIELD(R, useMinkowski),
                 FIELD(R, printNefMap), FIELD(R, minkowskiCubeSize), FIELD(R, rotateMinkowskiCube)}};
    checkEveryPosition(n);
}

TEST(SettingsArguments, MergeVerboseIsTheThirdArgument) {
    using R = SanavoSettings_Merge;
    // The second argument has a field of its own, so taking it for verbose, the third, fails at
    // both positions.
    Native<R> n{"bbbdd",
                [](R& r, const std::vector<Value>& a) { setMergeArguments(r, a[0].b, a[1].b, a[2].b, a[3].d, a[4].d); },
                {FIELD(R, useMerge), FIELD(R, unusedSwitch), FIELD(R, verbose), FIELD(R, minEdgeLength),
                 FIELD(R, angleTolerance)}};
    checkEveryPosition(n);

    R r;
    // The second argument is true and the third false, so reading verbose from the wrong one of
    // them would give true.
    setMergeArguments(r, true, true, false, 0.1, 5.0);
    EXPECT_TRUE(r.useMerge);
    EXPECT_FALSE(r.verbose);
}

TEST(SettingsArguments, AdvancedSweepInArgumentOrder) {
    using R = SanavoSettings_AdvancedSweep;
    // Twenty arguments with doubles at positions 4, 5, 6, 9 and 17. Their probe values 3.25, 4.25,
    // 5.25, 8.25 and 16.25 all differ, so a failure message shows which argument ended up in the
    // field.
    Native<R> n{"bbbdddbbdbbbbbbbdbbb",
                [](R& r, const std::vector<Value>& a) {
                    setAdvancedSweepArguments(r, a[0].b, a[1].b, a[2].b, a[3].d, a[4].d, a[5].d, a[6].b, a[7].b,
                                              a[8].d, a[9].b, a[10].b, a[11].b, a[12].b, a[13].b, a[14].b,
                                              a[15].b, a[16].d, a[17].b, a[18].b, a[19].b);
                },
                {FIELD(R, verbose), FIELD(R, printFilterDetails), FIELD(R, writeDebugIV),
                 FIELD(R, maxMinEdgeLength), FIELD(R, maxMovementDistance), FIELD(R, closeToZeroDistance),
                 FIELD(R, usePlanarity), FIELD(R, useSimplePlane), FIELD(R, planarityTolerance),
                 FIELD(R, useSweepPlane), FIELD(R, pushOnly), FIELD(R, pullOnly),
                 FIELD(R, sortPlaneByMinEdgeLength), FIELD(R, sortPlaneByFaceArea), FIELD(R, sortPlaneByDistance),
                 FIELD(R, useSweepRotate), FIELD(R, maxRotationAngle), FIELD(R, sortRotateByMovementDistance),
                 FIELD(R, sortRotateByAngle), FIELD(R, sortRotateByFaceArea)}};
    checkEveryPosition(n);
}

} // namespace
