// Test-only construction of NURBS surface values: the kernel itself never
// builds one from degrees, poles and knots.
#ifndef KELVO_NURBSSURFACEBUILDER_H
#define KELVO_NURBSSURFACEBUILDER_H

#include "gmnurbssurface.h"

#include <cstddef>
#include <vector>

namespace KelvoTest {

// A pole as Cartesian position and weight; stored weighted in the net.
struct WeightedPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

struct NurbsSurfaceData {
    std::size_t degreeU = 1;
    std::size_t degreeV = 1;
    std::vector<double> knotsU;
    std::vector<double> knotsV;
    // poles[i][j]: u index i, v index j.
    std::vector<std::vector<WeightedPoint>> poles;
    Kelvo::CurveForm formU = Kelvo::CurveForm::OPEN;
    Kelvo::CurveForm formV = Kelvo::CurveForm::OPEN;
    Kelvo::SurfacePole poleU = Kelvo::SurfacePole::NO;
    Kelvo::SurfacePole poleV = Kelvo::SurfacePole::NO;
    Kelvo::DISTRIBUTION_TYPE distribution = Kelvo::NET_U_VARS_FIRST;
};

// The surface of `data`; valid when the knot counts fit the degrees and
// poles (at least degree + 1 per direction), both knot vectors are
// non-decreasing and no weight is zero.
Kelvo::GmNurbsSurface buildNurbsSurface(const NurbsSurfaceData& data);

// p = q = 1 on knots 0, 0, 1, 1 both ways, weights 1, corner poles
// (0,0,0), (1,0,0), (0,1,0), (1,1,z11) for (i, j) = (0,0), (1,0), (0,1), (1,1).
NurbsSurfaceData bilinearPatch(double z11);

} // namespace KelvoTest

#endif
