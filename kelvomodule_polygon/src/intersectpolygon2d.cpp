// Finds where two 2-D polygons overlap or touch and records the connected parts as polylines with
// a type. The edges of each polygon are clipped against the other, repeated pieces are dropped,
// the rest are joined end to end into chains, and chains that touch themselves are split before
// they are classed. One segment list collects both clipping passes and is emptied by the chain
// building. The working lists own one reference per entry and guards release what is still listed
// at scope exit. Joined segments share one coordinate object, so pointer identity tells a joint
// from a mere touch.
#define KELVO_SOURCE "intersectpolygon2d"

#include "intersectpolygon2d.h"

#include "intersectionsupport.h"
#include "intersectpolygonandstraight2d.h"
#include "kelvolog.h"
#include "polygon2d.h"
#include "polygonmoduletypes.h"
#include "polyline2d.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <numeric>

namespace Kelvo {

KELVO_POLYGON_CLASS_DEF(IntersectPolygon2d)

namespace {

const char* const applyOp = "Kelvo::IntersectPolygon2d::apply";
const char* const segmentsOp = "Kelvo::IntersectPolygon2d::calculateIntersectionSegments";
const char* const polyLinesOp = "Kelvo::IntersectPolygon2d::buildPolyLines";

// A piece shorter than this is a point.
constexpr double pointPieceLength = 100.0 * kernelEpsilon;
// Squared distance under which two pieces count as one, and the length of
// a sliver that an end of another piece swallows.
constexpr double duplicateDistance2 = 1.0000000000000002e-10;
// A plain length, unlike the squared limit above; 1e-5 squared is about 1e-10, so both tests reach
// equally far.
constexpr double sliverLength = 1e-5;

double squaredDistance(const Point2d& a, const Point2d& b) { return (a - b).squaredLength(); }

// Two chain ends meet.
bool meets(const Coordinate2d* a, const Coordinate2d* b) {
    // The squared distance is held against kernelEpsilon, so the real reach is its square root.
    // The search for self touches relies on the same limit.
    return squaredDistance(a->getPoint(), b->getPoint()) < kernelEpsilon;
}

// Adds t times the direction to the origin, so t is a length along the side only while the
// direction has unit length; the clipping to side.length counts on that.
Point2d pointAt(const GmBoundedStraight2d& side, double t) {
    return Point2d(side.origin.x + t * side.direction.x, side.origin.y + t * side.direction.y);
}

bool samePlace(const Coordinate2d* a, const Coordinate2d* b) {
    return squaredDistance(a->getPoint(), b->getPoint()) < duplicateDistance2;
}

// r repeats q (either way round), or is a sliver at one of q's ends.
bool isSwallowedBy(const PolyLineSegment2d* r, const PolyLineSegment2d* q) {
    if (samePlace(r->getStart(), q->getStart()) && samePlace(r->getEnd(), q->getEnd())) return true;
    if (samePlace(r->getStart(), q->getEnd()) && samePlace(r->getEnd(), q->getStart())) return true;
    const bool sliver = distance(r->getStart()->getPoint(), r->getEnd()->getPoint()) < sliverLength;
    // Testing the start alone is enough: the sliver is shorter than 1e-5, so its other end cannot
    // lie far from the same place.
    return sliver && (samePlace(r->getStart(), q->getStart()) || samePlace(r->getStart(), q->getEnd()));
}

// Keeps the first of two duplicates; released pieces die at once.
void removeDuplicates(IntersectPolygon2d::SegmentList& segments) {
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const PolyLineSegment2d* q = segments[i];
        // The inner pass starts at 0, not at i + 1, because a sliver listed before q must go too,
        // even though q did not swallow it when the sliver itself was the reference piece.
        for (std::size_t j = 0; j < segments.size();) {
            if (j == i || !isSwallowedBy(segments[j], q)) {
                ++j;
                continue;
            }
            segments[j]->unref();
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(j));
            // Erasing in front of q moves it down one slot, and i follows. With i = 3 and j = 1, q
            // slides to slot 2 and i becomes 2, so the outer loop goes on with the segment after q
            // and skips none.
            if (j < i) --i;
        }
    }
}

// Takes the first segment off the list and grows a chain from it at both
// ends; the chain's segments are linked by `next` from the returned head,
// and `taken` holds the list's references of them.
PolyLineSegment2d* takeChain(IntersectPolygon2d::SegmentList& segments, IntersectPolygon2d::SegmentList& taken) {
    PolyLineSegment2d* head = segments.front();
    PolyLineSegment2d* tail = head;
    taken.push_back(head);
    segments.erase(segments.begin());
    bool grown = true;
    while (grown) {
        grown = false;
        for (std::size_t k = 0; k < segments.size(); ++k) {
            PolyLineSegment2d* c = segments[k];
            bool atTail = false;
            if (meets(c->getStart(), tail->getEnd())) {
                atTail = true;
            } else if (meets(c->getEnd(), tail->getEnd())) {
                c->reverse();
                atTail = true;
            }
            if (atTail) {
                // Replaces c's own start by the tail's end object, so that the joint is one
                // coordinate and not two that nearly agree. A piece running the wrong way was
                // reversed first, which keeps the whole chain pointing from head to tail.
                c->setStart(tail->getEnd());
                tail->setNext(c);
                tail = c;
            }
            bool atHead = false;
            if (meets(c->getEnd(), head->getStart())) {
                // A piece already joined at the tail must not be reversed here, since its start is
                // now the tail's coordinate; it can only close the chain with its end.
                atHead = true;
            } else if (!atTail && meets(c->getStart(), head->getStart())) {
                c->reverse();
                atHead = true;
            }
            if (atHead) {
                c->setEnd(head->getStart());
                c->setNext(head);
                head = c;
            }
            if (!atTail && !atHead) continue;
            // The index k is stale after this erase, and the chain has new ends that earlier
            // segments may now fit, so the scan breaks off and starts again from the front.
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(k));
            taken.push_back(c);
            if (atTail && atHead) {
                // Closed: c ends the chain at the coordinate it starts from.
                head = c->getNext();
                // Joining c at both ends has linked the segments into a ring. The old head becomes
                // the head again and this cut ends the list at c; without it a walk along next
                // would never stop.
                c->setNext(nullptr);
                return head;
            }
            grown = true;
            break;
        }
    }
    return head;
}

// The first pair (by i, then j) of different coordinate objects ci, cj at
// one place with from <= i < j. Sorted by x, only near neighbours are
// compared.
bool findSelfTouch(const Coordinate2dList& points, std::size_t from, std::size_t& i, std::size_t& j) {
    if (points.size() < from + 2) return false;
    // Holds indices into the point list, so sorting by x leaves the polyline's own order
    // untouched. The bounds check above also keeps this size from wrapping below zero.
    std::vector<std::size_t> order(points.size() - from);
    std::iota(order.begin(), order.end(), from);
    std::sort(order.begin(), order.end(), [&points](std::size_t a, std::size_t b) {
        return points[a]->getPoint().x < points[b]->getPoint().x;
    });
    // Points that meet lie closer than this in x.
    const double reach = std::sqrt(kernelEpsilon);
    bool found = false;
    for (std::size_t a = 0; a < order.size(); ++a) {
        const Point2d& pa = points[order[a]]->getPoint();
        for (std::size_t b = a + 1; b < order.size(); ++b) {
            const Point2d& pb = points[order[b]]->getPoint();
            // Once the gap in x alone reaches the limit, this pair and later ones in the sorted
            // order are too far apart to meet.
            if (pb.x - pa.x >= reach) break;
            const std::size_t lo = std::min(order[a], order[b]), hi = std::max(order[a], order[b]);
            // The same object at both indices is the regular joint of a closed polyline, not a
            // touch, and is passed over.
            if (points[lo] == points[hi] || squaredDistance(pa, pb) >= kernelEpsilon) continue;
            if (!found || lo < i || (lo == i && hi < j)) {
                i = lo;
                j = hi;
                found = true;
            }
        }
    }
    return found;
}

// Makes the polyline's last segment end at its first coordinate.
void closeOnItself(PolyLine2d* line) { line->getLastSegment()->setEnd(line->getFirstSegment()->getStart()); }

void writePolygonPoints(std::ostream& os, const Polygon2d* polygon, const char* colour) {
    for (const char* text : {"\nMaterial {", colour, "}"}) writeLine(os, text);
    if (polygon) polygon->writeToInventor(os);
    for (const char* text : {"\nMaterial {", "   diffuseColor 1 0 1", "}", "\nCoordinate3 {", "point ["})
        writeLine(os, text);
    if (polygon) {
        for (const Coordinate2d* c : Polygon2d::getCoordinates(polygon)) {
            os << c->getPoint().x << " " << c->getPoint().y << " " << "0.0,";
            endLine(os);
        }
    }
    for (const char* text : {"]", "}", " DrawStyle { pointSize 3 }", "PointSet { }"}) writeLine(os, text);
}

// 2: the segment is an edge of the polygon; 1: it ends at a corner; 0: no
// end at a corner. The first corner at either end decides.
int edgeContact(const Polygon2d* polygon, const PolyLineSegment2d* s) {
    // A corner that meets one end of the segment is compared with its two ring neighbours at the
    // other end. For a corner at (0,0) and a segment from there to (2,0), a neighbour at (2,0)
    // gives 2, while neighbours at (5,0) and (0,5) give 1.
    for (const HalfEdge2d* h : polygon->getHalfEdges()) {
        if (!h || !h->getStart()) continue;
        const bool atStart = meets(h->getStart(), s->getStart());
        if (!atStart && !meets(h->getStart(), s->getEnd())) continue;
        const Coordinate2d* other = atStart ? s->getEnd() : s->getStart();
        const HalfEdge2d* before = h->getPrevious();
        if ((h->getEnd() && meets(h->getEnd(), other)) || (before && before->getStart() && meets(before->getStart(), other)))
            return 2;
        return 1;
    }
    return 0;
}

// One corner outside settles the answer. A polygon without corners counts as inside.
bool allCornersIn(const Polygon2d* polygon, const Polygon2d* other) {
    for (const Coordinate2d* c : Polygon2d::getCoordinates(polygon))
        if (!other->isPointInside(c->getPoint(), kernelEpsilon)) return false;
    return true;
}

} // namespace

IntersectPolygon2d::IntersectPolygon2d(Polygon2d* p1, Polygon2d* p2, double tolerance)
    : polygon1(p1), polygon2(p2), eps(tolerance) {}

IntersectPolygon2d::~IntersectPolygon2d() {
    polygon1 = nullptr;
    polygon2 = nullptr;
}

// Keeps eps, so the next run needs only new polygons.
void IntersectPolygon2d::reset() {
    polygon1 = nullptr;
    polygon2 = nullptr;
    intersections.release();
}

void IntersectPolygon2d::print(std::ostream& os) const {
    printIntersectionAction(os, polygon1, polygon2, eps, getIntersections());
}

bool IntersectPolygon2d::apply(const Entity*) {
    IndentGuard guard;
    // This return comes before the release below, so a call without both polygons leaves the
    // earlier results in place; later failures leave the list empty.
    if (!polygon1 || !polygon2) {
        KLOG_ERROR(applyOp, "One or more polygons are NULL");
        return false;
    }
    intersections.release();

    SegmentList segments;
    ReleaseOnExit<PolyLineSegment2d> releaseSegments(segments);
    if (!calculateIntersectionSegments(polygon1, polygon2, segments).isSuccessful()) {
        KLOG_ERROR(applyOp, "An error occured during the first call of the "
                                << "calculateIntersectionSegments method");
        return false;
    }
    // The swapped call puts polygon 2's pieces in front of polygon 1's, so chains start from
    // polygon 2's pieces where there are any.
    if (!calculateIntersectionSegments(polygon2, polygon1, segments).isSuccessful()) {
        KLOG_ERROR(applyOp, "An error occured during the second call of the "
                                << "calculateIntersectionSegments method");
        return false;
    }
    PolyLineList polyLines;
    ReleaseOnExit<PolyLine2d> releasePolyLines(polyLines);
    if (!buildPolyLines(segments, polyLines).isSuccessful()) {
        KLOG_ERROR(applyOp, "An error occured during the buildPolyLines method");
        return false;
    }
    // Negative means not worked out yet. The area type depends only on the two polygons, so the
    // first polyline that needs it computes it and the others reuse it.
    int areaType = -1;
    for (PolyLine2d* line : polyLines)
        intersections.pushFront(new Polygon2dPolygon2dInt(polygon1, polygon2, line, typeOf(line, areaType)));
    return true;
}

bool IntersectPolygon2d::isSharedVertex(const Point2d& p) const {
    if (!polygon1 || !polygon2) return false;
    // eps is a distance and is squared to match: 0.01 becomes 0.0001, unless kernelEpsilon is
    // larger. The first corner of polygon 1 within the limit decides, and later corners are not
    // tried.
    const double limit = std::max(kernelEpsilon, eps * eps);
    for (const Coordinate2d* c : Polygon2d::getCoordinates(polygon1))
        if (squaredDistance(c->getPoint(), p) < limit) return isCornerOf(c, polygon2);
    return false;
}

// Clips the edges of a against b and puts the pieces in front of what segments holds. On failure
// segments is unchanged, because the new order is swapped in only at the end, and the guard
// releases the pieces made so far.
Result IntersectPolygon2d::calculateIntersectionSegments(Polygon2d* a, Polygon2d* b, SegmentList& segments) {
    if (!a || !b) {
        KLOG_ERROR(segmentsOp, "One or more polygons are NULL");
        return Result(PARAMETER_IS_NULL);
    }
    IntersectPolygonAndStraight2d line;
    line.polygon = b;
    line.eps = eps;
    // The pieces of each edge, edges in ring order; `groups` marks where
    // each edge's pieces start.
    SegmentList pieces;
    ReleaseOnExit<PolyLineSegment2d> releasePieces(pieces);
    std::vector<std::size_t> groups;
    for (const HalfEdge2d* h : a->getHalfEdges()) {
        if (!h || !h->getStart() || !h->getEnd()) continue;
        // An edge the two polygons share gives no piece.
        if (h->getPartner() && isChildOf(h->getPartner(), b)) continue;
        const GmBoundedStraight2d side(h->getStart()->getPoint(), h->getEnd()->getPoint());
        line.straight.origin = side.origin;
        line.straight.direction = side.direction;
        if (!line.apply()) {
            KLOG_ERROR(segmentsOp, "An error during IntersectPolygonAndStraight2d::apply occured");
            return Result(ERROR);
        }
        // Recorded even when the edge yields no piece; its group is then empty and the start of
        // the next group still marks the right end.
        groups.push_back(pieces.size());
        for (const Interval& i : line.intervals) {
            // Cuts the interval of the endless line back to the edge. On an edge of length 4, the
            // interval -1 to 2.5 becomes 0 to 2.5, and 5 to 6 becomes 5 to 4 and is dropped. Equal
            // ends pass and make a point piece.
            const double u = std::max(i.min, 0.0);
            const double w = std::min(i.max, side.length);
            if (u > w) continue;
            const Point2d p = pointAt(side, u);
            // The polygons only meet at a common corner there.
            if (w - u < pointPieceLength && isSharedVertex(p)) continue;
            PolyLineSegment2d* piece = new PolyLineSegment2d(new Coordinate2d(p), new Coordinate2d(pointAt(side, w)));
            piece->ref();
            pieces.push_back(piece);
        }
    }
    // Later edges first, each edge's pieces in their order, all in front of
    // what the list held.
    SegmentList ordered;
    ordered.reserve(pieces.size() + segments.size());
    // With pieces a and b from the first edge, none from the second and c from the third, groups
    // holds 0, 2, 2 and the new order is c, a, b. Counting down with g-- > 0 avoids wrapping the
    // unsigned index.
    for (std::size_t g = groups.size(); g-- > 0;) {
        const std::size_t end = g + 1 < groups.size() ? groups[g + 1] : pieces.size();
        ordered.insert(ordered.end(), pieces.begin() + static_cast<std::ptrdiff_t>(groups[g]),
                       pieces.begin() + static_cast<std::ptrdiff_t>(end));
    }
    ordered.insert(ordered.end(), segments.begin(), segments.end());
    segments.swap(ordered);
    // The references now belong to segments. Without this clear the guard would release them a
    // second time.
    pieces.clear();
    return Result(SUCCESSFUL);
}

// Consumes segments: on success the list is empty and its pieces live on in the polylines. An
// empty input succeeds before polyLines is looked at.
Result IntersectPolygon2d::buildPolyLines(SegmentList& segments, PolyLineList& polyLines) {
    if (segments.empty()) return Result(SUCCESSFUL);
    if (!polyLines.empty()) {
        KLOG_ERROR(polyLinesOp, "List for intersection poly lines is not empty!");
        return Result(PARAMETER_IS_BAD);
    }
    // Must come before the chaining. Two copies of one piece from A to B would otherwise join at
    // both ends and close into a false ring from A to B and back.
    removeDuplicates(segments);
    while (!segments.empty()) {
        // Every chain becomes a polyline, a lone segment too; the polyline
        // takes over the list's references of its segments.
        SegmentList taken;
        ReleaseOnExit<PolyLineSegment2d> releaseTaken(taken);
        PolyLineSegment2d* head = takeChain(segments, taken);
        PolyLine2d* line = new PolyLine2d(head);
        line->ref();
        polyLines.push_back(line);
    }
    // The pass also visits the polylines it appends.
    for (std::size_t i = 0; i < polyLines.size(); ++i) splitPolyLine(polyLines, i);
    return Result(SUCCESSFUL);
}

void IntersectPolygon2d::splitPolyLine(PolyLineList& polyLines, std::size_t index) const {
    PolyLine2d* line = polyLines[index];
    const std::size_t segmentCount = line->getSegments().size();
    if (segmentCount == 2) {
        const PolyLineSegment2d* first = line->getFirstSegment();
        PolyLine2d* copy = new PolyLine2d(first->getStart(), first->getEnd());
        copy->ref();
        polyLines.push_back(copy);
        return;
    }
    // One segment cannot pass a point twice; ends that meet make it a point.
    if (segmentCount < 2) return;
    std::size_t from = 0;
    std::size_t i = 0, j = 0;
    // Handles one touch per round and reads the slot again each time, because the polyline in it
    // can be replaced. Indices below from are settled and are not searched again.
    while (findSelfTouch(polyLines[index]->getCoordinates(), from, i, j)) {
        line = polyLines[index];
        const Coordinate2dList points = line->getCoordinates();
        Coordinate2d* ci = points[i];
        Coordinate2d* cj = points[j];
        line->print(std::cerr);
        endLine(std::cerr);
        writeSelfTouchFile();
        if (i == 0) {
            // Nothing lies before c0: the loop up to cj is this polyline
            // itself, and what follows cj takes its place in the list.
            PolyLine2d* rest = line->split(cj);
            closeOnItself(line);
            if (!rest) return;
            rest->ref();
            polyLines[index] = rest;
            polyLines.push_back(line);
            from = 1;
            continue;
        }
        PolyLine2d* loop = line->split(ci);
        if (!loop) return;
        loop->ref();
        PolyLine2d* last = loop->split(cj);
        // The tail piece serves only to hand its coordinates back to line, and this holder keeps
        // it alive until the end of the round.
        EntityRef holdLast(last);
        // Bridges the gap left by the loop. With c0 to c5 and c1 meeting c3, line becomes c0, c3,
        // c4, c5 and the loop runs c1, c2, c1. The search then goes on from index 2, which is c4.
        line->getLastSegment()->setEnd(cj);
        closeOnItself(loop);
        polyLines.push_back(loop);
        if (last)
            for (const PolyLineSegment2d* s : last->getSegments()) line->append(s->getEnd());
        from = i + 1;
    }
}

// Writes both polygons to the working directory as a debugging aid. Every self touch overwrites
// the file, so it shows the latest one, and a file that cannot be opened is skipped without an
// error.
void IntersectPolygon2d::writeSelfTouchFile() const {
    std::ofstream file("Poly2dInt.iv");
    if (!file) return;
    writeLine(file, "#Inventor V2.1 ascii");
    writeLine(file, "#nurbs curve");
    writePolygonPoints(file, polygon1, "   diffuseColor 0 1 0");
    writePolygonPoints(file, polygon2, "   diffuseColor 1 0 0");
}

int IntersectPolygon2d::typeOf(PolyLine2d* line, int& areaType) const {
    const std::vector<PolyLineSegment2d*> segments = line->getSegments();
    if (segments.size() == 1) {
        PolyLineSegment2d* s = segments.front();
        if (meets(s->getStart(), s->getEnd())) {
            // Changes the segment itself: ends that nearly agree are made equal, so the recorded
            // point has exactly one position.
            s->getEnd()->setPoint(s->getStart()->getPoint());
            return NORMAL_INTERSECTION;
        }
        const int k1 = edgeContact(polygon1, s);
        const int k2 = edgeContact(polygon2, s);
        // Being an edge of either polygon is enough here, whereas the partial type below needs a
        // corner contact with both.
        if (k1 == 2 || k2 == 2) return FULLY_EMBEDDED_EDGE;
        if (k1 == 1 && k2 == 1) return PARTIALLY_EMBEDDED_EDGE;
        KLOG_WARNING(applyOp, "Unable to determine intersection type for polygons " << polygon1->getIdent() << " and "
                                                                                  << polygon2->getIdent());
        return UNDEFINED_INTERSECTION;
    }
    if (areaType < 0) areaType = areaOverlapType();
    return areaType;
}

// Polygon 1 is tested first, so it wins when each polygon holds the other's corners. Corners alone
// do not prove containment where the outer polygon has a notch, so the centroid has to lie inside
// as well before the type says fully embedded polygon.
int IntersectPolygon2d::areaOverlapType() const {
    if (allCornersIn(polygon1, polygon2))
        return polygon2->isPointInside(polygon1->getCentroid(), kernelEpsilon) ? POLYGON_1_FULLY_EMBEDDED
                                                                               : FULLY_EMBEDDED_EDGE;
    if (allCornersIn(polygon2, polygon1))
        return polygon1->isPointInside(polygon2->getCentroid(), kernelEpsilon) ? POLYGON_2_FULLY_EMBEDDED
                                                                               : FULLY_EMBEDDED_EDGE;
    return PARTIALLY_EMBEDDED_POLYGON;
}

} // namespace Kelvo
