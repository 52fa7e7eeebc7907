// Measures building bodies (corner angles, edge lengths, volume, counts, distances between them)
// and prints the original bodies against the optimised ones. compareBodies goes through the
// buildings once, and printMeasures writes the figures of each body and adds them to groups of
// totals, which are printed at the end. The minimum distances are computed separately from the
// list of buildings. Settings switch the measures on one by one. Edges and vertices found at small
// angles and short edges of optimised bodies pile up over the run and go to the object writer with
// each body.
#define KELVO_SOURCE "brepobject_compare"
#include "brepobject_compare.h"

#include "bodyintegritycheck.h"
#include "brepobject_navigate.h"
#include "ivobjectwriter.h"
#include "kelvolog.h"
#include "nurbssurface.h"
#include "polygonns.h"
#include "sanavobuilding.h"
#include "settings.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>

namespace Kelvo {

namespace {

// Stands for nothing found: a minimum starts here and is replaced by the first smaller value, and
// the distance functions return it when no distance qualifies.
constexpr double largest = std::numeric_limits<double>::max();
// The inside test of a foot point: on the boundary counts as inside.
constexpr double insideTolerance = 1.1102230246251565e-15;
// A foot point lies in its face's polygon only up to the inside test's
// tolerance, so a pair of boxes is skipped only beyond this margin.
constexpr double boxMargin = 1e-6;

Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

// Each corner of the outer loops: a co-edge and its next co-edge.
template <class Visit>
void walkCorners(const Body* body, Visit visit) {
    // A co-edge without a next one forms no corner and is skipped.
    walkBodyFaces(body, [&visit](const Face* face) {
        walkLoopRing(face->getLoop(), [&visit](CoEdge* c) {
            if (CoEdge* next = c->getNext()) visit(c, next);
        });
    });
}

// Each co-edge of the outer loops.
template <class Visit>
void walkOuterCoEdges(const Body* body, Visit visit) {
    walkBodyFaces(body, [&visit](const Face* face) { walkLoopRing(face->getLoop(), visit); });
}

// Between the way back along the co-edge and the way on along the next.
double cornerAngle(const CoEdge* c, const CoEdge* next) {
    // Both vectors start at the corner. For co-edges (0, 0) to (1, 0) and (1, 0) to (1, 1) they
    // are (-1, 0) and (0, 1), a right angle; an outline that folds back on itself gives an angle
    // near zero.
    return calcAngleBetweenVectors(pointOf(c->getStartVertex()) - pointOf(c->getEndVertex()),
                                   pointOf(next->getEndVertex()) - pointOf(next->getStartVertex()));
}

// Length of the co-edge's edge, start to end vertex; false without an edge.
bool edgeLength(const CoEdge* c, double& length) {
    // This is the straight distance between the end vertices, whatever curve the edge has. On
    // false the length is left untouched, so callers must test the result first.
    const Edge* e = c->getEdge();
    if (!e) return false;
    length = distance(pointOf(e->getStart()), pointOf(e->getEnd()));
    return true;
}

void printVertexLine(const char* label, const Vertex* v) {
    const Point3d p = pointOf(v);
    std::cout << label << static_cast<const void*>(v) << "  ";
    printPoint3d(std::cout, &p);
    endLine(std::cout);
}

// ---- The distances ------------------------------------------------------------

struct Limits {
    double lower;
    double upper;
    // Both limits are inclusive. A lower limit above zero makes touching bodies, at distance 0,
    // drop out of the search instead of winning it.
    bool within(double d) const { return lower <= d && d <= upper; }
};

Limits limitsOf(const SanavoSettings_General& s) { return {s.minDistanceLowerLimit, s.minDistanceUpperLimit}; }

// A body's vertex points and their box, gathered once for all its pairs.
struct BodyPoints {
    // The box starts inside out, with lo at the largest value and hi at its negative, so the first
    // point sets both. A body without vertices keeps that inverted box, which is why boxGap tests
    // for empty points first.
    explicit BodyPoints(const Body* b) : body(b) {
        for (const Vertex* v : getAllVerticesForBody(b)) {
            const Point3d p = pointOf(v);
            points.push_back(p);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    const Body* body;
    std::vector<Point3d> points;
    Point3d lo{largest, largest, largest};
    Point3d hi{-largest, -largest, -largest};
};

// The distance between the boxes; no distance between the bodies is smaller.
double boxGap(const BodyPoints& a, const BodyPoints& b) {
    if (a.points.empty() || b.points.empty()) return largest;
    // On one axis the gap is positive when the intervals lie apart and 0 when they overlap: [0, 1]
    // and [3, 4] give max(0, 3 - 1, 0 - 4) = 2.
    auto gap = [](double alo, double ahi, double blo, double bhi) {
        return std::max({0.0, blo - ahi, alo - bhi});
    };
    const double dx = gap(a.lo.x, a.hi.x, b.lo.x, b.hi.x);
    const double dy = gap(a.lo.y, a.hi.y, b.lo.y, b.hi.y);
    const double dz = gap(a.lo.z, a.hi.z, b.lo.z, b.hi.z);
    // The gaps of the three axes combine like the sides of a box: 3 in x and 4 in y give 5.
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double pointPointDistance(const BodyPoints& a, const BodyPoints& b, const Limits& limits) {
    double result = largest;
    for (const Point3d& p : a.points)
        for (const Point3d& q : b.points) {
            const double c = distance(p, q);
            // A distance outside the limits is passed over, not clamped. With limits 0.1 and 5,
            // distances 0 and 0.4 give 0.4.
            if (limits.within(c) && c < result) result = c;
        }
    return result;
}

// The outer-loop polygons of b's faces, made when first needed and released
// with it.
class FacePolygons {
public:
    // The polygon slots start as nullptr and are sized from faces, so faces has to stay declared
    // before polygons: members are initialised in order of declaration.
    explicit FacePolygons(const Body* body) : faces(getAllFacesForBody(body)), polygons(faces.size(), nullptr) {}
    ~FacePolygons() {
        for (PolygonNs* p : polygons)
            if (p) p->unref();
    }
    // A copy would hold the same pointers and release each polygon a second time.
    FacePolygons(const FacePolygons&) = delete;
    FacePolygons& operator=(const FacePolygons&) = delete;

    const FaceList faces;
    // Builds the polygon on first use and holds a reference that the destructor gives back. The
    // face must have a loop; pointFaceDistance checks that before calling.
    PolygonNs* polygon(std::size_t i) {
        if (!polygons[i]) {
            polygons[i] = createPolygonFromLoop(faces[i]->getLoop());
            polygons[i]->ref();
        }
        return polygons[i];
    }

private:
    std::vector<PolygonNs*> polygons;
};

// Drops each point of a onto the plane of each face of b and accepts the distance when the foot
// lies inside the face's outline. It works in one direction, points of a against faces of b, so
// the other direction needs a second call with the bodies exchanged.
double pointFaceDistance(const BodyPoints& a, const Body* b, const Limits& limits) {
    const char* const op = "getMinDistanceBetweenBuildingsPointFace";
    double result = largest;
    FacePolygons polygons(b);
    for (const Point3d& p : a.points)
        for (std::size_t i = 0; i < polygons.faces.size(); ++i) {
            const Surface* surface = polygons.faces[i]->getSurface();
            if (!surface || !surface->isOfType(Plane::classType)) {
                KLOG_WARNING(op, " face has no plane ");
                continue;
            }
            const Point3d q = static_cast<const Plane*>(surface)->getPlane().projectPoint(p);
            const double d = distance(p, q);
            // The cheap tests come first: a polygon is built, and the inside test run, just for a
            // distance that would improve the result.
            if (!limits.within(d) || d >= result || !polygons.faces[i]->getLoop()) continue;
            if (polygons.polygon(i)->isPointInside(q, insideTolerance)) result = d;
        }
    return result;
}

// Both tests for every ordered pair of distinct bodies; pairs whose boxes
// lie beyond the upper limit cannot offer a distance and are skipped.
bool minDistanceOverBodies(const std::vector<const Body*>& bodies, double& distanceOut,
                           const SanavoSettings_General& settings) {
    const Limits limits = limitsOf(settings);
    distanceOut = largest;
    std::vector<BodyPoints> data;
    data.reserve(bodies.size());
    for (const Body* b : bodies) data.emplace_back(b);
    // Ordered pairs are needed because the point-face test differs when a and b change places: a
    // corner of a may be nearest to the middle of a face of b.
    for (const BodyPoints& a : data)
        for (const BodyPoints& b : data) {
            // The margin keeps a pair whose boxes lie barely beyond the limit: with an upper limit
            // of 5, a gap of 5.0000005 is still examined.
            if (a.body == b.body || boxGap(a, b) > limits.upper + boxMargin) continue;
            for (const double d : {pointPointDistance(a, b, limits), pointFaceDistance(a, b.body, limits)})
                if (limits.within(d) && d < distanceOut) distanceOut = d;
        }
    // When no pair qualified, distanceOut is still the largest double, so an ordinary upper limit
    // gives false.
    return distanceOut <= limits.upper;
}

// Appends the body unless the list holds it already.
void addOnce(std::vector<const Body*>& bodies, VisitedSet& seen, const Body* body) {
    // insert tells whether the body is new to the set, so testing and marking happen in one step.
    // A null body never reaches the set.
    if (body && seen.insert(body)) bodies.push_back(body);
}

// ---- The report ---------------------------------------------------------------

// One group of the totals.
struct Totals {
    // The starting values are neutral for the way they are merged: the largest double for the
    // minima, 0 for the sums.
    double smallestAngle = largest;
    std::uint64_t smallAngles = 0;
    double shortestEdge = largest;
    std::uint64_t shortEdges = 0;
    double volume = 0.0;
    std::uint64_t faces = 0;
    std::uint64_t vertices = 0;
    // Filled and printed by compareBodies, not by printMeasures or print().
    std::uint64_t nurbsFaces = 0;
    std::uint64_t bodies = 0;

    void print(const SanavoSettings_General& s) const {
        if (s.compareSmallestAngle) std::cout << " smallest angle: " << smallestAngle;
        if (s.compareSmallAngles) std::cout << " #small angles: " << smallAngles;
        if (s.compareShortestEdge) std::cout << " shortest edge: " << shortestEdge;
        if (s.compareShortEdges) std::cout << " #short edges: " << shortEdges;
        if (s.compareVolume) std::cout << " volume: " << volume;
        if (s.compareFacesAndVertices) std::cout << " #Faces: " << faces << " #Vertices: " << vertices;
    }
};

// The measures of one body on the current line, each added to every group
// given (none when the body was counted before).
void printMeasures(const Body* body, const SanavoSettings_General& s, const std::vector<Totals*>& groups,
                   std::vector<Edge*>& smallAngleEdges, std::vector<Vertex*>& shortEdgeVertices) {
    // A measure that is switched off keeps its neutral starting value, so adding m to the groups
    // below does not disturb their totals.
    Totals m;
    if (s.compareSmallestAngle) {
        m.smallestAngle = getSmallestAngle(body);
        std::cout << " smallest angle: " << m.smallestAngle;
    }
    if (s.compareSmallAngles) {
        // The corners' own lines come out here, inside the line of measures.
        std::cout << " #small angles: ";
        m.smallAngles = countSmallAngles(body, s.smallAngleThreshold, smallAngleEdges);
        std::cout << m.smallAngles;
    }
    if (s.compareShortestEdge) {
        m.shortestEdge = getShortestEdge(body);
        std::cout << " shortest edge: " << m.shortestEdge;
    }
    if (s.compareShortEdges) {
        m.shortEdges = countShortEdges(body, s.shortEdgeThreshold, shortEdgeVertices);
        std::cout << " #short edges: " << m.shortEdges;
    }
    if (s.compareVolume) {
        m.volume = getVolume(body);
        std::cout << " volume: " << m.volume;
    }
    if (s.compareFacesAndVertices) {
        const BodyIntegrityCheck counter;
        m.faces = counter.countFaces(body);
        m.vertices = counter.countVertices(body);
        std::cout << " #Faces: " << m.faces << " #Vertices: " << m.vertices;
    }
    // Minima are combined and the rest is summed. With an empty list the body has still been
    // printed but enters no total.
    for (Totals* t : groups) {
        t->smallestAngle = std::min(t->smallestAngle, m.smallestAngle);
        t->smallAngles += m.smallAngles;
        t->shortestEdge = std::min(t->shortestEdge, m.shortestEdge);
        t->shortEdges += m.shortEdges;
        t->volume += m.volume;
        t->faces += m.faces;
        t->vertices += m.vertices;
        ++t->bodies;
    }
}

std::uint64_t countNurbsFaces(const Body* body) {
    std::uint64_t count = 0;
    walkBodyFaces(body, [&count](const Face* face) {
        if (face->getSurface() && face->getSurface()->isOfType(NurbsSurface::classType)) ++count;
    });
    return count;
}

void printNurbsCount(std::uint64_t count) {
    if (count != 0) std::cout << " (" << count << " Nurbs Surfaces)";
}

void line(const char* text) {
    std::cout << text;
    endLine(std::cout);
}

} // namespace

// Returns the largest double when the body has no corner to measure.
double getSmallestAngle(const Body* body) {
    double smallest = largest;
    walkCorners(body, [&smallest](const CoEdge* c, const CoEdge* next) {
        smallest = std::min(smallest, cornerAngle(c, next));
    });
    return smallest;
}

// Counts corners strictly below the threshold, so an angle equal to it does not count. Both edges
// of a counted corner are appended without a check for duplicates; an edge with small angles at
// both ends is listed more than once.
std::uint64_t countSmallAngles(const Body* body, double threshold, std::vector<Edge*>& edges) {
    std::uint64_t count = 0;
    walkCorners(body, [&](const CoEdge* c, const CoEdge* next) {
        // The mismatch is reported but does not stop the measurement; the corner is still judged
        // by the vertices it has.
        if (c->getEndVertex() != next->getStartVertex())
            KLOG_WARNING("countSmallAngles", " pTempCoEdge->getEndVertex() != pNextCoEdge->getStartVertex() ");
        if (!(threshold > cornerAngle(c, next))) return;
        endLine(std::cout);
        std::cout << "  pTempCoEdge " << static_cast<const void*>(c);
        endLine(std::cout);
        std::cout << "  pNextCoEdge " << static_cast<const void*>(next);
        endLine(std::cout);
        printVertexLine("  pTempCoEdge->getStartVertex() ", c->getStartVertex());
        printVertexLine("  pTempCoEdge->getEndVertex() ", c->getEndVertex());
        printVertexLine("  pNextCoEdge->getStartVertex() ", next->getStartVertex());
        printVertexLine("  pNextCoEdge->getEndVertex() ", next->getEndVertex());
        ++count;
        for (Edge* e : {c->getEdge(), next->getEdge()})
            if (e) edges.push_back(e);
    });
    return count;
}

// Co-edges without an edge are skipped; if none has one, the result is the largest double.
double getShortestEdge(const Body* body) {
    double shortest = largest;
    walkOuterCoEdges(body, [&shortest](const CoEdge* c) {
        double length = 0.0;
        if (edgeLength(c, length)) shortest = std::min(shortest, length);
    });
    return shortest;
}

// Counts co-edges, not edges: a short edge lying on the outer loops of two faces adds 2, and its
// end vertices are appended both times. As with the angles, a length equal to the threshold does
// not count.
std::uint64_t countShortEdges(const Body* body, double threshold, std::vector<Vertex*>& vertices) {
    std::uint64_t count = 0;
    walkOuterCoEdges(body, [&](const CoEdge* c) {
        double length = 0.0;
        if (!edgeLength(c, length) || !(threshold > length)) return;
        ++count;
        for (Vertex* v : {c->getEdge()->getStart(), c->getEdge()->getEnd()})
            if (v) vertices.push_back(v);
    });
    return count;
}

// Adds up pyramids with their tip at the origin, each a third of plane distance times face area.
// For a unit cube with one corner at the origin, three faces pass through the origin and add
// nothing, and the other three, at distance 1 with area 1, give 3 / 3 = 1. A face without a plane
// is left out of the sum with a warning.
double getVolume(const Body* body) {
    double sum = 0.0;
    walkBodyFaces(body, [&sum](const Face* face) {
        const Surface* surface = face->getSurface();
        if (!surface || !surface->isOfType(Plane::classType)) {
            KLOG_WARNING("getVolume", "");
            return;
        }
        sum += static_cast<const Plane*>(surface)->getPlane().dist * calculateAreaOfFace(face);
    });
    return sum / 3.0;
}

bool getMinDistanceBetweenBuildingsPointPoint(const Body* a, const Body* b, double& distanceOut,
                                              const SanavoSettings_General& settings) {
    distanceOut = pointPointDistance(BodyPoints(a), BodyPoints(b), limitsOf(settings));
    return distanceOut <= settings.minDistanceUpperLimit;
}

// The points come from a and the faces from b, so exchanging the two bodies can change the result.
bool getMinDistanceBetweenBuildingsPointFace(const Body* a, const Body* b, double& distanceOut,
                                             const SanavoSettings_General& settings) {
    distanceOut = pointFaceDistance(BodyPoints(a), b, limitsOf(settings));
    return distanceOut <= settings.minDistanceUpperLimit;
}

// A body listed by several buildings enters once, so it is gathered and paired a single time.
bool getMinDistanceBetweenOriginalBuildings(const std::vector<SanavoBuilding*>& buildings, double& distanceOut,
                                            const SanavoSettings_General& settings) {
    std::vector<const Body*> bodies;
    VisitedSet seen;
    for (const SanavoBuilding* b : buildings)
        if (b)
            for (const Body* body : b->originalBodies) addOnce(bodies, seen, body);
    return minDistanceOverBodies(bodies, distanceOut, settings);
}

// Removed buildings are left out, and the remaining ones take part with their working bodies. Null
// entries in the list are skipped.
bool getMinDistanceBetweenBuildings(const std::vector<SanavoBuilding*>& buildings, double& distanceOut,
                                    const SanavoSettings_General& settings) {
    std::vector<const Body*> bodies;
    VisitedSet seen;
    for (const SanavoBuilding* b : buildings)
        if (b && !b->isRemoved()) addOnce(bodies, seen, b->getWorkingBody());
    return minDistanceOverBodies(bodies, distanceOut, settings);
}

// Prints one block per building, then the totals of the original, invalid and optimised bodies
// with the minimum distances. Without settings it logs an error and prints no report.
void compareBodies(std::vector<SanavoBuilding*> buildings, SanavoSettings_General* settings) {
    if (!settings) {
        KLOG_ERROR("compareBodies", "no settings given");
        return;
    }
    const SanavoSettings_General& s = *settings;
    IVObjectWriter writer;
    writer.appendTag("comparison");
    // Kept over the whole report: a later building's file carries the marks
    // of the earlier ones too.
    IVEdgeList smallAngleEdges;
    // Takes the ends of short edges from printMeasures and, further down, the ends of small-angle
    // edges as well.
    IVVertexList markedVertices;
    // How many entries of smallAngleEdges have already passed their ends on to markedVertices. The
    // loop below resumes there, so earlier edges are not expanded again for the next building.
    std::size_t edgesWithVertices = 0;

    Totals original, invalid, optimised;
    // An absorbed building's bodies are listed with the building that took
    // them too: the totals count each body once.
    VisitedSet countedOriginal, countedInvalid;
    for (const SanavoBuilding* b : buildings) {
        if (!b) continue;
        std::cout << " Comparison for building " << b->getName();
        endLine(std::cout);
        for (const Body* body : b->originalBodies) {
            std::cout << "  Original Body  : ";
            std::vector<Totals*> groups;
            // The two groups keep separate sets, so an original body of an invalid building is
            // added to both totals, once in each.
            if (countedOriginal.insert(body)) groups.push_back(&original);
            if (!b->isValid() && countedInvalid.insert(body)) groups.push_back(&invalid);
            // Marks found on original bodies go into throwaway lists, so the written files carry
            // just those of the optimised bodies.
            IVEdgeList scratchEdges;
            IVVertexList scratchVertices;
            printMeasures(body, s, groups, scratchEdges, scratchVertices);
            endLine(std::cout);
        }
        // Removal is tested before validity, so a removed building is reported as collapsed in
        // either case and its working body is not measured.
        if (b->isRemoved()) {
            line("  Optimized Body : Collapsed ");
        } else if (b->isValid()) {
            Body* working = b->getWorkingBody();
            std::cout << "  Optimized Body : ";
            printMeasures(working, s, {&optimised}, smallAngleEdges, markedVertices);
            if (s.compareFacesAndVertices) {
                const std::uint64_t nurbs = countNurbsFaces(working);
                optimised.nurbsFaces += nurbs;
                printNurbsCount(nurbs);
            }
            endLine(std::cout);
            // Each small-angle edge brings its ends once; the list is never
            // cleared, so the marks of earlier buildings stay in it.
            for (; edgesWithVertices < smallAngleEdges.size(); ++edgesWithVertices) {
                // e needs no null test here, as countSmallAngles appends non-null edges only.
                const Edge* e = smallAngleEdges[edgesWithVertices];
                for (Vertex* v : {e->getStart(), e->getEnd()})
                    if (v) markedVertices.push_back(v);
            }
            writer.writeIVObject(working, {}, smallAngleEdges, markedVertices);
        } else {
            line("  Optimized Body : Original Body not Valid -> Body not optimized ");
        }
    }

    line(" ----------------------------------------");
    line(" Comparative compilation of all buildings ");
    // Used for both distance searches below; each sets it anew before searching, so the first
    // result does not carry over into the second.
    double minDistance = largest;
    std::cout << "  Original Buildings  : ";
    original.print(s);
    if (s.compareMinDistance && getMinDistanceBetweenOriginalBuildings(buildings, minDistance, s))
        std::cout << " min Dist between Buildings: " << minDistance;
    endLine(std::cout);
    // The line for invalid bodies appears once at least one body was added to that group.
    if (invalid.bodies > 0) {
        std::cout << "  Invalid Body   : ";
        invalid.print(s);
        endLine(std::cout);
    }
    std::cout << "  Optimized Buildings : ";
    optimised.print(s);
    if (s.compareFacesAndVertices) printNurbsCount(optimised.nurbsFaces);
    if (s.compareMinDistance && getMinDistanceBetweenBuildings(buildings, minDistance, s))
        std::cout << " min Dist between Buildings: " << minDistance;
    endLine(std::cout);
}

} // namespace Kelvo
