/*
 * Turns plain surface data into a NURBS surface value through a derived class that fills the
 * inherited members. Bad input does not stop the construction; it ends in `valid` being false.
 */
#include "nurbssurfacebuilder.h"

#include <algorithm>

namespace KelvoTest {

namespace {

class Builder : public Kelvo::GmNurbsSurface {
public:
    explicit Builder(const NurbsSurfaceData& d) {
        degreeU = d.degreeU;
        degreeV = d.degreeV;
        poleU = d.poleU;
        poleV = d.poleV;
        formU = d.formU;
        formV = d.formV;
        knotsU = Kelvo::KnotVector(d.knotsU);
        knotsV = Kelvo::KnotVector(d.knotsV);
        const std::size_t nrU = d.poles.size();
        // The first row sets the v count; without rows it is 0, which avoids reading `poles[0]`.
        const std::size_t nrV = nrU == 0 ? 0 : d.poles[0].size();
        net = Kelvo::Net<Kelvo::ControlPoint3d>(nrU, nrV, d.distribution);
        bool ok = nrU >= d.degreeU + 1 && nrV >= d.degreeV + 1 &&
                  d.knotsU.size() == nrU + d.degreeU + 1 && d.knotsV.size() == nrV + d.degreeV + 1 &&
                  std::is_sorted(d.knotsU.begin(), d.knotsU.end()) &&
                  std::is_sorted(d.knotsV.begin(), d.knotsV.end());
        for (std::size_t i = 0; i < nrU; ++i) {
            ok = ok && d.poles[i].size() == nrV;
            // The second bound keeps a short row from being read past its end. A longer row is cut
            // at `nrV`; both have already cleared `ok`.
            for (std::size_t j = 0; j < nrV && j < d.poles[i].size(); ++j) {
                const WeightedPoint& p = d.poles[i][j];
                ok = ok && p.w != 0.0;
                net.get(i, j) = Kelvo::ControlPoint3d(p.x * p.w, p.y * p.w, p.z * p.w, p.w);
            }
        }
        valid = ok;
    }
};

} // namespace

Kelvo::GmNurbsSurface buildNurbsSurface(const NurbsSurfaceData& data) {
    return Kelvo::GmNurbsSurface(Builder(data));
}

// With `z11` = 0 the patch is the flat unit square; other values lift one corner and twist it.
NurbsSurfaceData bilinearPatch(double z11) {
    NurbsSurfaceData d;
    d.knotsU = {0, 0, 1, 1};
    d.knotsV = {0, 0, 1, 1};
    d.poles = {{{0, 0, 0, 1}, {0, 1, 0, 1}}, {{1, 0, 0, 1}, {1, 1, z11, 1}}};
    return d;
}

} // namespace KelvoTest
