// Implements axis-aligned boxes in space and in the plane, each held as a min and a max corner.
// Boxes grow by merging with others, and they are printed or written as Inventor line drawings
// through templates shared by both dimensions. The drawing joins the output of getCorners by fixed
// index lists, so corner order and index lists must change together.
#define KELVO_SOURCE "box3d"

#include "box3d.h"

#include "kelvolog.h"

#include <algorithm>
#include <ostream>

namespace Kelvo {

namespace {

// The print block of a box: "Name( address) {", min, max, closing brace.
template <class PointT>
void printBox(std::ostream& os, const char* name, const void* self, const PointT& min, const PointT& max,
              std::ostream& (*printPoint)(std::ostream&, const PointT*)) {
    os << name << "( " << self << ") {";
    endLine(os);
    {
        // The guard covers only the two corner lines; it ends before printClose so that the brace
        // returns to the outer level.
        IndentGuard guard;
        os << indentation() << "- min = ";
        printPoint(os, &min);
        endLine(os);
        os << indentation() << "- max = ";
        printPoint(os, &max);
        endLine(os);
    }
    printClose(os);
}

// The Inventor edges of a box: its corners (one line each, written by
// `writePoint`) joined by the index list `coordIndex`.
template <class PointT, class WritePoint>
void writeBoxEdges(std::ostream& os, const char* name, const void* self, const std::vector<PointT>& corners,
                   WritePoint writePoint, const char* coordIndex) {
    // The object's address in the name keeps two boxes that exist at the same time from sharing a
    // DEF name.
    os << "DEF " << name << "_" << self << " Separator {";
    endLine(os);
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    for (const PointT& c : corners) {
        writePoint(c);
        endLine(os);
    }
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "IndexedLineSet {";
    endLine(os);
    // Each index is a position in the point list just written, counted from 0, and -1 ends a
    // polyline.
    os << "coordIndex [" << coordIndex << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
}

} // namespace

// Any two opposite corners will do, since each axis is sorted on its own: (3, 0, 5) and (1, 2, 4)
// give min (1, 0, 4) and max (3, 2, 5).
Box3d::Box3d(const Point3d& a, const Point3d& b)
    : min(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
      max(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)) {}

// Copying a and then extending leaves the handling of empty boxes to extend.
Box3d::Box3d(const Box3d& a, const Box3d& b) : Box3d(a) { extend(b); }

Box3d::~Box3d() = default;

void Box3d::extend(const Box3d& other) {
    // An empty box has no meaningful corners to compare, so it takes over the other's outright. An
    // empty other is ignored below for the same reason.
    if (isEmpty()) {
        min = other.min;
        max = other.max;
        return;
    }
    if (other.isEmpty()) return;
    min = Point3d(std::min(min.x, other.min.x), std::min(min.y, other.min.y),
                  std::min(min.z, other.min.z));
    max = Point3d(std::max(max.x, other.max.x), std::max(max.y, other.max.y),
                  std::max(max.z, other.max.z));
}

std::vector<Point3d> Box3d::getCorners() const {
    const double x0 = min.x, y0 = min.y, z0 = min.z;
    const double x1 = max.x, y1 = max.y, z1 = max.z;
    // Corners 0 to 3 go round the rectangle at the lower z, and corner i + 4 lies straight above
    // corner i. The uprights 0-4, 1-5, 2-6 and 3-7 in writeToInventor rely on this.
    return {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
}

// printPoint3d shows components smaller than 1e-10 in size as 0, whereas writeToInventor puts out
// the stored values.
void Box3d::print(std::ostream& os) const { printBox(os, "Box3d", this, min, max, printPoint3d); }

bool Box3d::writeToInventor(std::ostream& os) const {
    // Bottom and top rings, then the four uprights.
    writeBoxEdges(
        os, "Box3d", this, getCorners(),
        [&os](const Point3d& c) { os << c.x << " " << c.y << " " << c.z << ","; },
        "0, 1, 2, 3, 0, -1, 4, 5, 6, 7, 4, -1, 0, 4, -1, 1, 5, -1, 2, 6, -1, 3, 7, -1, ");
    return true;
}

Box2d::Box2d(const Point2d& a, const Point2d& b)
    : min(std::min(a.x, b.x), std::min(a.y, b.y)), max(std::max(a.x, b.x), std::max(a.y, b.y)) {}

Box2d::~Box2d() = default;

// Empty boxes follow the same rule as in Box3d::extend.
void Box2d::extend(const Box2d& other) {
    if (isEmpty()) {
        min = other.min;
        max = other.max;
        return;
    }
    if (other.isEmpty()) return;
    min = Point2d(std::min(min.x, other.min.x), std::min(min.y, other.min.y));
    max = Point2d(std::max(max.x, other.max.x), std::max(max.y, other.max.y));
}

std::vector<Point2d> Box2d::getCorners() const {
    // The corners go round the rectangle, so joining neighbours draws sides and not diagonals.
    return {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
}

void Box2d::print(std::ostream& os) const { printBox(os, "Box2d", this, min, max, printPoint2d); }

bool Box2d::writeToInventor(std::ostream& os) const {
    // Coordinate3 needs three numbers per point, so z is written as 0.0. The index list returns to
    // 0 to draw the fourth side.
    writeBoxEdges(
        os, "Box2d", this, getCorners(), [&os](const Point2d& c) { os << c.x << " " << c.y << " " << "0.0,"; },
        "0, 1, 2, 3, 0, -1,");
    return true;
}

} // namespace Kelvo
