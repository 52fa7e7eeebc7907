// Keeps a polygon in space as one ordered list of half edges, and prints it, searches it and
// writes it as Inventor text. The constructor turns n corners into n connected sides, and the
// other methods work on that list, which setHalfEdges can replace and setFirstHalfEdge can rotate.
// Both Inventor writers share the same coordinate and vertex-set helpers and differ in the node
// they name and in how the surrounding group is opened.
#define KELVO_SOURCE "polygonns"

#include "polygonns.h"

#include "halfedgering.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <algorithm>
#include <ostream>
#include <unordered_set>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(PolygonNs)

namespace {
// The vertex-set node over all corners, then the separator's closing brace.
void writeVertexSet(std::ostream& os, const char* node, std::size_t numVertices) {
    // This must come last in a group, because the second brace closes the separator that the
    // caller opened. A triangle gives "startIndex 0" and "numVertices 3".
    os << node << " {";
    endLine(os);
    os << "startIndex 0";
    endLine(os);
    os << "numVertices " << numVertices;
    endLine(os);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
}
} // namespace

PolygonNs::PolygonNs() = default;

PolygonNs::PolygonNs(const Coordinate3dList& c) {
    const std::size_t n = c.size();
    // With fewer than three corners no half edge is made, so the polygon stays empty and
    // getHalfEdge returns null for every index.
    if (n < 3) {
        KLOG_ERROR("Kelvo::PolygonNs::PolygonNs", "number of coordinates < 3");
        return;
    }
    std::unordered_set<const Coordinate3d*> seen;
    seen.reserve(n);
    for (const Coordinate3d* coordinate : c) {
        // The set holds addresses, so distinct objects at the same position pass unnoticed. One
        // warning is enough, hence the break, and the polygon is still built with the repeated
        // corner.
        if (!seen.insert(coordinate).second) {
            KLOG_WARNING("Kelvo::PolygonNs::PolygonNs",
                         "PolygonNs::PolygonNs( const Coordinate3dList &) : some coordinates are identical");
            break;
        }
    }
    halfEdgeAutoPartner = polygonNsAutoPartner;
    halfEdges.reserve(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        HalfEdge* h = new HalfEdge(c[i], c[i + 1]);
        addChild(h);
        halfEdges.push_back(h);
    }
    // The loop above stops at the side from n - 2 to n - 1; this one leads back to the start. For
    // n = 3 the sides are 0-1, 1-2 and 2-0.
    HalfEdge* closing = new HalfEdge(c[n - 1], c[0]);
    halfEdges.push_back(closing);
    addChild(closing);
    connect(halfEdges);
}

PolygonNs::~PolygonNs() = default;

void PolygonNs::print(std::ostream& os) const {
    printEntityHeader(os, "PolygonNs", ident.value(), this, getRefCount());
    IndentGuard guard;
    for (const HalfEdge* h : halfEdges) {
        os << indentation();
        if (h)
            h->print(os);
        else
            os << "HalfEdge( NULL)";
        endLine(os);
    }
    // The closing brace stays at the level of the body lines.
    printClose(os);
}

void PolygonNs::writeCoordinateBlock(std::ostream& os) const {
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    // Only start corners are written: in a closed ring the end of one side is the start of the
    // next, so writing both would double every point.
    for (const HalfEdge* h : halfEdges) {
        const Coordinate3d* s = h ? h->getStart() : nullptr;
        if (!s) continue;
        os << s->point.x << " " << s->point.y << " " << s->point.z << ",";
        endLine(os);
    }
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
}

bool PolygonNs::writeFaceSet(std::ostream& os, const std::string& className, int number) const {
    writeDefName(os, className, number);
    // The hint tells Inventor that corners run counterclockwise when seen from the front, which
    // decides the side the face looks to.
    os << "ShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}";
    endLine(os);
    writeCoordinateBlock(os);
    writeVertexSet(os, "FaceSet", halfEdges.size());
    return true;
}

bool PolygonNs::writeToInventor(std::ostream& os) const {
    return writeFaceSet(os, classType.getName(), ident.value());
}

bool PolygonNs::writeOutlineToInventor(std::ostream& os) const {
    // This brace is closed by writeVertexSet, not here.
    os << "Separator {";
    endLine(os);
    writeCoordinateBlock(os);
    writeVertexSet(os, "LineSet", halfEdges.size());
    return true;
}

Polygon* PolygonNs::getSideNeighbour(const Coordinate3d* a, const Coordinate3d* b) const {
    return HalfEdgeRing::sideNeighbour(halfEdges, a, b);
}

Polygon* PolygonNs::getSideNeighbour(const HalfEdge* h) const {
    if (!h) {
        logShort(Severity::Error, "ERROR : PolygonNs::getSideNeighbour( const HalfEdge *) : no halfEdge given");
        return nullptr;
    }
    // The search goes by the two corners, so h itself need not be one of this polygon's half
    // edges.
    return getSideNeighbour(h->getStart(), h->getEnd());
}

bool PolygonNs::reverse() {
    for (HalfEdge* h : halfEdges)
        if (h) h->reverse(true);
    return true;
}

HalfEdge* PolygonNs::setFirstHalfEdge(HalfEdge* h) {
    if (!h) {
        logShort(Severity::Error, "ERROR : PolygonNs::setFirstHalfEdge() : no halfEdge given");
        return nullptr;
    }
    auto it = std::find(halfEdges.begin(), halfEdges.end(), h);
    if (it == halfEdges.end()) {
        KLOG_ERROR("Kelvo::PolygonNs::setFirstHalfEdge",
                   "PolygonNs::setFirstHalfEdge() : given halfEdge is not part of the halfEdge chain");
        return nullptr;
    }
    // Rotating keeps the cyclic order and only moves the starting point: h0 h1 h2 h3 with h2 given
    // becomes h2 h3 h0 h1.
    std::rotate(halfEdges.begin(), it, halfEdges.end());
    return h;
}

bool PolygonNs::setHalfEdges(const HalfEdgeList& list) {
    // An empty list is refused before anything is touched, so the polygon keeps its present sides.
    if (list.empty()) {
        logShort(Severity::Error, "ERROR : PolygonNs::setHalfEdges() : no halfEdges given");
        return false;
    }
    Polygon::setHalfEdges(list);
    halfEdges = list;
    return true;
}

HalfEdge* PolygonNs::getHalfEdge(int i) const {
    // The sign is tested before the cast to an unsigned type. Indices do not wrap round the ring;
    // one past the last side gives null.
    if (i < 0 || static_cast<std::size_t>(i) >= halfEdges.size()) return nullptr;
    return halfEdges[static_cast<std::size_t>(i)];
}

} // namespace Kelvo
