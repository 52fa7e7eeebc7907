// Builds a polygon with holes from half-edge loops and writes it as text or as Inventor nodes. The
// first loop becomes the inherited half-edge list, later loops go to innerLoops, and the
// half-edges of both become children. Without holes the inherited face set is written; with holes
// the corners are projected into the polygon's plane and triangulated there. getLoops and
// listLoops join the two stores again, outer ring first, so innerLoops[i] is ring i + 1 of their
// result.
#define KELVO_SOURCE "tspolygonns"

#include "tspolygonns.h"

#include "cityfeaturemoduletypes.h"
#include "coordinate3d.h"
#include "gmplane.h"
#include "halfedge.h"
#include "kelvolog.h"
#include "polygontriangulation.h"

#include <ostream>
#include <sstream>

namespace Kelvo {

Type& TSPolygonNs::classType = CityFeatureType::TSPolygonNs;
int TSPolygonNs::identCounter = 0;
int TSPolygonNs::liveCount = 0;
void TSPolygonNs::initClass() { registerClass(classType, "TSPolygonNs", "PolygonNs", &PolygonNs::initClass); }

TSPolygonNs::TSPolygonNs(const std::vector<HalfEdgeList>& loops) : PolygonNs() {
    // Must come before the rest: on an empty list front() is undefined, and size() - 1 would wrap
    // around to the largest std::size_t in the reserve below.
    if (loops.empty()) return;
    for (HalfEdge* h : loops.front()) {
        addChild(h);
        halfEdges.push_back(h);
    }
    innerLoops.reserve(loops.size() - 1);
    for (std::size_t i = 1; i < loops.size(); ++i) {
        for (HalfEdge* h : loops[i]) addChild(h);
        innerLoops.push_back(loops[i]);
    }
}

TSPolygonNs::TSPolygonNs(const Coordinate3dList& coordinates) : PolygonNs(coordinates) {}

TSPolygonNs::~TSPolygonNs() = default;

namespace {

void printRing(std::ostream& os, const HalfEdgeList& ring) {
    IndentGuard guard;
    for (const HalfEdge* h : ring) {
        os << indentation();
        // A null entry still gets its line, so the printed lines match the positions in the ring.
        if (h)
            h->print(os);
        else
            os << "HalfEdge( NULL)";
        endLine(os);
    }
}

} // namespace

void TSPolygonNs::print(std::ostream& os) const {
    printEntityHeader(os, "TSPolygonNs", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "OuterLoop:";
        endLine(os);
        printRing(os, halfEdges);
        for (std::size_t i = 0; i < innerLoops.size(); ++i) {
            // The sum is formed before the output, so innerLoops[0] prints as InnerLoop_1; number
            // 0 would be the outer ring.
            os << indentation() << "InnerLoop_" << i + 1 << ":";
            endLine(os);
            printRing(os, innerLoops[i]);
        }
    }
    printClose(os);
}

bool TSPolygonNs::writeToInventor(std::ostream& os) const {
    if (!innerLoops.empty()) return writeTriangulatedToInventor(os);
    return writeFaceSet(os, classType.getName(), ident.value());
}

// One line set per ring, so holes show as outlines of their own.
bool TSPolygonNs::writeOutlineToInventor(std::ostream& os) const {
    // getLoops returns by value; the range-for keeps that vector alive until the loop ends, so
    // ring stays valid.
    for (const HalfEdgeList& ring : getLoops()) {
        os << "Separator {\n"
           << "Coordinate3 {\n"
           << "point [\n";
        for (const HalfEdge* h : ring) {
            if (!h || !h->getStart()) continue;
            const Point3d& p = h->getStart()->point;
            os << p.x << " " << p.y << " " << p.z << ",\n";
        }
        os << "]\n"
           << "}\n"
           << "LineSet {\n"
           << "startIndex 0\n"
           << "numVertices " << ring.size() << "\n"
           << "}\n"
           << "}\n";
    }
    return true;
}

bool TSPolygonNs::writeTriangulatedToInventor(std::ostream& os) const {
    const GmPlane plane = getPlane();

    std::vector<TriangulationRing> rings;
    std::vector<Point3d> points; // by number, moved into the plane
    for (const HalfEdgeList& loop : getLoops()) {
        TriangulationRing ring;
        ring.reserve(loop.size());
        for (const HalfEdge* h : loop) {
            // A skipped half-edge takes no number, so the numbers handed to the triangulator stay
            // without gaps.
            if (!h || !h->getStart()) continue;
            const Point2d uv = plane.getPlaneCoordinates(h->getStart()->point);
            // The number is read before the push_back below and runs on across rings: an outer
            // ring of four corners gets 0 to 3, the first hole starts at 4.
            ring.push_back({uv.x, uv.y, static_cast<int>(points.size())});
            // Rebuilding the corner from u and v drops its offset from the plane, so the written
            // points lie where the triangulator saw them.
            points.push_back(plane.root + uv.x * plane.dir1 + uv.y * plane.dir2);
        }
        rings.push_back(std::move(ring));
    }
    std::vector<TriangleIndices> triangles;
    // Has to stay ahead of the first write, or a failure would leave half a node in the stream.
    if (!triangulatePolygonRings(rings, triangles)) return false;

    writeDefName(os, classType.getName(), ident.value());
    os << "ShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}\n"
       << "Coordinate3 {\n"
       << "point [\n";
    for (const Point3d& p : points) os << p.x << " " << p.y << " " << p.z << ",\n";
    os << "]\n"
       << "}\n"
       << "IndexedFaceSet  {\n"
       << "coordIndex  [\n";
    // The triangulator's indices serve directly as positions in the point list above; -1 ends a
    // face in coordIndex.
    for (const TriangleIndices& t : triangles) os << "   " << t[0] << ", " << t[1] << ", " << t[2] << ", -1, \n";
    os << "]\n"
       << "}\n"
       << "}\n";
    return true;
}

std::vector<HalfEdgeList> TSPolygonNs::getLoops() const {
    std::vector<HalfEdgeList> loops;
    loops.reserve(innerLoops.size() + 1);
    loops.push_back(halfEdges);
    loops.insert(loops.end(), innerLoops.begin(), innerLoops.end());
    return loops;
}

void TSPolygonNs::listLoops(std::vector<const HalfEdgeList*>& rings) const {
    // Whatever the caller left in rings is dropped, so the result has innerLoops.size() + 1
    // entries.
    rings.clear();
    rings.push_back(&halfEdges);
    for (const HalfEdgeList& inner : innerLoops) rings.push_back(&inner);
}

} // namespace Kelvo
