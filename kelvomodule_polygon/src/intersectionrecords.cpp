// Prints intersection records as text or as an Inventor scene, and holds one reference of each
// record's polyline from constructor to destructor. The 2-D and 3-D record classes share the
// templates in the unnamed namespace, and each passes in a lambda that handles its own polyline
// type. Both outputs start at `this` and follow `next`: called on a list's head they show the
// whole result, called on a later record only that one and the older ones. The polygons are not
// referenced here, so they must outlive the records that write them.
#define KELVO_SOURCE "intersectionrecords"

#include "intersectionrecords.h"

#include "intersectionsupport.h"
#include "kelvolog.h"
#include "polygon.h"
#include "polygon2d.h"
#include "polygonmoduletypes.h"
#include "polyline.h"
#include "polyline2d.h"

#include <cmath>
#include <ostream>
#include <vector>

namespace Kelvo {

KELVO_POLYGON_CLASS_DEF(Polygon2dPolygon2dInt)
KELVO_POLYGON_CLASS_DEF(PolygonPolygonInt)

namespace {

const double pi = std::acos(-1.0);

// Records from `self` to the end of its list. A list is never longer than
// the number of live records of its class, which bounds the walk.
template <class Record>
std::vector<const Record*> recordsFrom(const Record* self) {
    std::vector<const Record*> records;
    const std::size_t bound = static_cast<std::size_t>(Record::liveCount);
    // The pointers are collected without taking references, so the list must not be released while
    // the result is in use. The size test also ends the walk if `next` ever loops back.
    for (const Record* r = self; r && records.size() < bound; r = r->next) records.push_back(r);
    return records;
}

void writePolygonIdent(std::ostream& os, const char* label, const Base* polygon) {
    os << indentation() << label;
    if (polygon)
        os << polygon->getIdent();
    else
        os << "NULL";
    endLine(os);
}

// The print block shared by both records; `printPolyLine` writes one
// record's polyline 4 blanks deeper than the header.
template <class Record, class PrintPolyLine>
void printRecord(std::ostream& os, const Record* self, const char* name, PrintPolyLine printPolyLine) {
    IndentGuard guard;
    os << indentation() << name << "_" << self->getIdent() << " : " << static_cast<const void*>(self) << " : "
       << self->getRefCount();
    endLine(os);
    // Only the first record's polygons are named; the records after it add just their polylines.
    writePolygonIdent(os, "Polygon1: ", self->polygon1);
    writePolygonIdent(os, "Polygon2: ", self->polygon2);
    os << indentation() << "Intersections:";
    endLine(os);
    for (const Record* r : recordsFrom(self)) {
        printPolyLine(r);
        endLine(os);
    }
}

// Each segment between consecutive points as a cylinder along it, a
// zero-length one as a sphere.
void writeSegments(std::ostream& os, const std::vector<Point3d>& points, double cylinderRadius,
                   double sphereRadius) {
    // Writing i + 1 < size keeps an empty list from wrapping round, as size - 1 would. A single
    // point draws nothing; two equal points draw one sphere.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3d d = points[i + 1] - points[i];
        const Point3d m = points[i] + d / 2.0;
        writeLine(os, "SoSeparator {");
        writeLine(os, "SoTransform{");
        os << "translation " << m.x << " " << m.y << " " << m.z;
        endLine(os);
        const double length = d.length();
        if (length != 0.0) {
            // A cylinder stands along y: turn y onto d.
            const Vector3d axis = d.cross(Vector3d(0.0, 1.0, 0.0));
            const double c = d.y / length;
            double theta = std::acos(c);
            // Rounding can push c just past 1 or -1, where acos gives NaN, so close to either
            // value theta is set to exactly 0 or pi.
            if (std::fabs(std::fabs(c) - 1.0) < kernelEpsilon) theta = c >= 0.0 ? 0.0 : pi;
            // The axis is d x y, so the angle is negated to turn y onto d. For d = (2, 0, 0) the
            // axis is (0, 0, 2), c is 0 and the angle written is -pi/2, which takes +y to +x.
            os << "rotation " << axis.x << " " << axis.y << " " << axis.z << " " << -theta;
            endLine(os);
            writeLine(os, "}");
            writeLine(os, "SoCylinder{");
            os << "radius " << cylinderRadius;
            endLine(os);
            os << "height " << length;
            endLine(os);
            writeLine(os, "parts ALL");
            writeLine(os, "}");
            writeLine(os, "}");
        } else {
            // Closes the SoTransform without a rotation; the other branch closes it after writing
            // one.
            writeLine(os, "}");
            writeLine(os, "Sphere{");
            os << "radius " << sphereRadius;
            endLine(os);
            writeLine(os, "}");
            writeLine(os, "}");
        }
    }
}

// The scene shared by both records: polygon 1 blue, polygon 2 green, then
// the polyline of every record from `self` on, red for the first to yellow
// for the last.
template <class Record, class PointsOf>
bool writeRecordScene(std::ostream& os, const Record* self, double cylinderRadius, double sphereRadius,
                      PointsOf pointsOf) {
    // Tested before any output, so false means nothing was written. A later record without a
    // polyline yields no points and adds only its Material.
    if (!self->getPolyLine()) return false;
    const std::vector<const Record*> records = recordsFrom(self);
    const std::size_t n = records.size();
    writeLine(os, "Material {\n\tambientColor   0 0 1\n}");
    if (self->polygon1) self->polygon1->writeToInventor(os);
    writeLine(os, "Material {\n\tambientColor   0 1 0\n}");
    if (self->polygon2) self->polygon2->writeToInventor(os);
    for (std::size_t k = 0; k < n; ++k) {
        // A single record would give 0 / 0, so it is plain red. Three records get the green parts
        // 0, 0.5 and 1.
        const double g = n == 1 ? 0.0 : static_cast<double>(k) / static_cast<double>(n - 1);
        os << "Material {\n\tambientColor   1 " << g << " 0\n}";
        endLine(os);
        writeSegments(os, pointsOf(records[k]), cylinderRadius, sphereRadius);
    }
    return true;
}

} // namespace

Polygon2dPolygon2dInt::Polygon2dPolygon2dInt(Polygon2d* p1, Polygon2d* p2, PolyLine2d* line, int kind)
    : polygon1(p1), polygon2(p2), type(kind), polyLine(line) {
    if (polyLine) polyLine->ref();
}

Polygon2dPolygon2dInt::~Polygon2dPolygon2dInt() {
    if (polyLine) polyLine->unref();
}

void Polygon2dPolygon2dInt::print(std::ostream& os) const {
    printRecord(os, this, "Polygon2dPolygon2dInt", [&os](const Polygon2dPolygon2dInt* r) {
        IndentGuard deeper;
        IndentGuard deeperStill;
        if (r->getPolyLine())
            r->getPolyLine()->print(os);
        else
            printNull(os, "PolyLine2d");
    });
}

bool Polygon2dPolygon2dInt::writeToInventor(std::ostream& os) const {
    // The flat points are drawn at z = 0. A null coordinate is skipped, so its neighbours are
    // joined by one segment.
    return writeRecordScene(os, this, 0.03, 0.05, [](const Polygon2dPolygon2dInt* r) {
        std::vector<Point3d> points;
        if (r->getPolyLine())
            for (const Coordinate2d* c : r->getPolyLine()->getCoordinates())
                if (c) points.emplace_back(c->getPoint().x, c->getPoint().y, 0.0);
        return points;
    });
}

PolygonPolygonInt::PolygonPolygonInt(Polygon* p1, Polygon* p2, PolyLine* line, int kind)
    : polygon1(p1), polygon2(p2), type(kind), polyLine(line) {
    if (polyLine) polyLine->ref();
}

// Gives back the polyline only; `next` and the polygons carry no reference of the record's own.
PolygonPolygonInt::~PolygonPolygonInt() {
    if (polyLine) polyLine->unref();
}

void PolygonPolygonInt::print(std::ostream& os) const {
    printRecord(os, this, "PolygonPolygonInt", [&os](const PolygonPolygonInt* r) {
        // The polyline's own output adds the second level.
        IndentGuard deeper;
        printPolyLine(os, r->getPolyLine());
    });
}

bool PolygonPolygonInt::writeToInventor(std::ostream& os) const {
    return writeRecordScene(os, this, 0.05, 0.075, [](const PolygonPolygonInt* r) {
        std::vector<Point3d> points;
        if (r->getPolyLine())
            for (const Coordinate3d* c : r->getPolyLine()->getCoordinates())
                if (c) points.push_back(c->point);
        return points;
    });
}

} // namespace Kelvo
