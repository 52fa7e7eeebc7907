// Fixture of the polygon intersection suites: the mesh fixture (partner
// pairs, captured streams, live counts) with the polyline and record
// classes counted too, and builders of 2-D and 3-D polygons.
#ifndef KELVO_POLYGONINTERSECTIONFIXTURE_H
#define KELVO_POLYGONINTERSECTIONFIXTURE_H

#include "intersectionrecords.h"
#include "kelvomeshfixture.h"
#include "polygonmoduletypes.h"
#include "polygonns.h"
#include "polyline.h"
#include "polyline2d.h"

#include <initializer_list>
#include <vector>

namespace KelvoTest {

class PolygonIntersectionTest : public MeshTest {
protected:
    void SetUp() override {
        Kelvo::initPolygonModuleTypes();
        trackLiveCount<Kelvo::PolyLine2d>("PolyLine2d");
        trackLiveCount<Kelvo::PolyLineSegment2d>("PolyLineSegment2d");
        trackLiveCount<Kelvo::PolyLine>("PolyLine");
        trackLiveCount<Kelvo::PolyLineSegment>("PolyLineSegment");
        trackLiveCount<Kelvo::Polygon2dPolygon2dInt>("Polygon2dPolygon2dInt");
        trackLiveCount<Kelvo::PolygonPolygonInt>("PolygonPolygonInt");
        MeshTest::SetUp();
    }

    Kelvo::Coordinate2dList corners2d(std::initializer_list<Kelvo::Point2d> points) {
        Kelvo::Coordinate2dList list;
        for (const Kelvo::Point2d& p : points) list.push_back(new Kelvo::Coordinate2d(p));
        return list;
    }
    Kelvo::Polygon2dNs* polygon2d(const Kelvo::Coordinate2dList& corners) {
        return hold(new Kelvo::Polygon2dNs(corners));
    }
    Kelvo::Polygon2dNs* polygon2d(std::initializer_list<Kelvo::Point2d> points) {
        return polygon2d(corners2d(points));
    }
    // Counter-clockwise rectangle from (x0, y0) to (x1, y1).
    Kelvo::Polygon2dNs* rectangle2d(double x0, double y0, double x1, double y1) {
        return polygon2d({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    }

    Kelvo::Coordinate3dList corners3d(std::initializer_list<Kelvo::Point3d> points) {
        Kelvo::Coordinate3dList list;
        for (const Kelvo::Point3d& p : points) list.push_back(new Kelvo::Coordinate3d(p));
        return list;
    }
    Kelvo::PolygonNs* polygon3d(const Kelvo::Coordinate3dList& corners) {
        return hold(new Kelvo::PolygonNs(corners));
    }
    Kelvo::PolygonNs* polygon3d(std::initializer_list<Kelvo::Point3d> points) {
        return polygon3d(corners3d(points));
    }
    // Rectangle in the plane z from (x0, y0) to (x1, y1), counter-clockwise.
    Kelvo::PolygonNs* flatRectangle(double x0, double y0, double x1, double y1, double z) {
        return polygon3d({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
    }

    template <class Record>
    static std::vector<int> typesOf(const Record* head) {
        std::vector<int> types;
        for (const Record* r = head; r && types.size() < 100; r = r->next) types.push_back(r->type);
        return types;
    }
};

} // namespace KelvoTest

#endif
