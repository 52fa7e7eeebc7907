/*
 * Walks a body from its first shell through the faces and their loops down to co-edges, edges and
 * vertices, and prints a line for what it finds broken on the way. checkBody hands a face to
 * checkFace and its loops to checkLoop, which calls checkCoEdge around the ring; a false result
 * travels back up without stopping the walk, so one run can list many defects. The checks keep no
 * state between calls: the public flags alone decide what is printed and what is tolerated. The
 * two counting methods use the same kind of walk but print nothing themselves.
 */
#include "bodyintegritycheck.h"

#include "brepobject_navigate.h"

#include "fittoplane.h"
#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "parcurve.h"
#include "intcurve.h"
#include "straight.h"

#include <cmath>
#include <iostream>

namespace Kelvo {

namespace {

// Every line of the check starts with a line end and has none after it.
std::ostream& line() { return std::cout << '\n'; }

// An entity as its address; a missing one as "NULL", never followed.
struct Address {
    const void* p;
};
Address at(const void* p) { return Address{p}; }
// The wrapper has its own overload because the text a stream gives for a null void pointer is up
// to the library; here it is fixed as "NULL".
std::ostream& operator<<(std::ostream& os, Address a) {
    if (a.p) return os << a.p;
    return os << "NULL";
}

// A sense as its integer, or "NULL" for a missing co-edge.
struct SenseOf {
    const CoEdge* c;
};
std::ostream& operator<<(std::ostream& os, SenseOf s) {
    if (s.c) return os << static_cast<int>(s.c->getSense());
    return os << "NULL";
}

// Whether fewer than three of the face's vertices stay once near
// duplicates are dropped; `all` lists them without dropping. Both walks
// list the same vertices up to the first drop, and that drop is of a vertex
// close to the one before it in `all`: only then is the dropping walk run.
bool tooFewDistinctVertices(const Face* face, const VertexList& all) {
    if (all.size() < 3) return true;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const Vector3d d = all[i]->getLabelPoint() - all[i - 1]->getLabelPoint();
        if (d.squaredLength() < nearDuplicateSquared) return getAllVerticesForFace(face, true).size() < 3;
    }
    return false;
}

// Follows `v` without a test, so callers must have ruled out null. The point is copied into a
// local because the printer wants an address, and the stream is handed back so that the caller can
// go on with the same line.
std::ostream& point(std::ostream& os, const Vertex* v) {
    const Point3d p = v->getLabelPoint();
    return printPoint3d(os, &p);
}

} // namespace

bool BodyIntegrityCheck::checkBody(const Body* body) const {
    if (!body) {
        if (verbose) line() << " Body == NULL";
        return true;
    }
    // Lines carry no line end of their own, so the last one could stay in the buffer. The
    // destructor flushes on each of the returns below, which a call before the final return would
    // not do.
    struct FlushAtEnd {
        ~FlushAtEnd() { std::cout.flush(); }
    } flushAtEnd;
    bool passed = true;
    // Checks the loops of a face; false when one failed or there is none.
    auto checkLoops = [this](const Face* face) {
        if (!face->getLoop()) {
            line() << "     Die betrachtete Face hat keine Loop! ";
            return false;
        }
        bool loopsPassed = true;
        // A failing loop only clears the flag; the walk goes on, so the loops after it are still
        // reported.
        walkFaceLoops(face, [&](const Loop* l) {
            if (!checkLoop(l)) loopsPassed = false;
        });
        return loopsPassed;
    };
    // Remembers the face visited most recently, so that after the walk its next link names the
    // face at which the chain ran back.
    const Face* last = nullptr;
    auto checkOneFace = [&](const Face* face) {
        last = face;
        bool facePassed = true;
        if (verbose) {
            line() << " Face : " << at(face) << " RefCount : " << face->getRefCount();
            if (const AttributeContainer* attributes = face->getAttributeContainer()) {
                for (const Attribute* a : attributes->getAttributes())
                    line() << "     Attribute : " << a->getName();
            } else {
                line() << "     Keine Attribute gesetzt !!!";
            }
        }
        // Both checks run whatever the first one gives, so a face with a wrong plane still has its
        // loops examined.
        if (!checkFace(face, verbose)) facePassed = false;
        if (!checkLoops(face)) facePassed = false;
        if (!facePassed) passed = false;
    };
    const Shell* shell = getFirstShell(body);
    // Without a shell the walk starts at null and ends as Empty, the same as for a shell without
    // faces, and the body passes.
    const RingEnd end =
        walkLinks(shell ? shell->getFace() : nullptr, [](const Face* f) { return f->getNext(); }, checkOneFace);
    if (end == RingEnd::Empty) {
        if (verbose) line() << "     body hat keine einzige Face";
        return true;
    }
    // Faces form a chain that ends in null, so Open is the good end here; in checkLoop, where
    // co-edges form a ring, the same value means a defect.
    if (end != RingEnd::Open) {
        // The chain runs back into a face met before: reported, its loops
        // checked once more, and the walk ends there.
        const Face* repeated = last->getNext();
        line() << "     Face taucht zum zweiten mal auf";
        // The result can be dropped because the body fails in any case; the call is there for its
        // lines, which may repeat those printed on the first visit.
        checkLoops(repeated);
        passed = false;
    }
    return passed;
}

// Settles the face by the type of its surface: a NURBS surface passes on its type alone, and only
// a plane is compared with the vertices of the face.
bool BodyIntegrityCheck::checkFace(const Face* face, bool verboseFace) const {
    // The helpers are public: a null fails with the check's own line.
    if (!face) {
        line() << "     Keine Geometrie fuer die Face";
        return false;
    }
    // Comes after the null test, so a missing face fails even with the geometry check switched
    // off.
    if (!checkFaceGeometry) return true;
    const Surface* surface = face->getSurface();
    if (!surface) {
        line() << "     Keine Geometrie fuer die Face";
        return false;
    }
    if (surface->isOfType(NurbsSurface::classType)) {
        if (verboseFace) line() << "     Face Geometry: NURBS SURFACE";
        return true;
    }
    if (!surface->isOfType(Plane::classType)) {
        line() << "     Keine bekannte Geometrie fuer die Face";
        return false;
    }
    if (verboseFace) line() << "     Face Geometry: PLANE SURFACE";
    const VertexList vertices = getAllVerticesForFace(face);
    // Must come before the fit, since fewer than three distinct points do not determine a plane.
    // With degeneracies ignored the face passes here and its stored normal is not looked at.
    if (tooFewDistinctVertices(face, vertices)) {
        if (ignoreDegeneracies) return true;
        line() << "     Punkte der Face liegen zu nahe beieinander um eine Plane zu erstellen ";
        return false;
    }
    const Vector3d normal = static_cast<const Plane*>(surface)->getPlane().norm;
    if (std::isnan(normal.x) && std::isnan(normal.y) && std::isnan(normal.z)) {
        line() << "     Plane Normal der Face ist Nan ";
        return false;
    }
    Point3dList points;
    points.reserve(vertices.size());
    for (const Vertex* v : vertices) points.push_back(v->getLabelPoint());
    GmPlane fitted;
    fitToPlaneOrthogonal(points, fitted);
    // About 25.8 degrees either way for unit normals.
    const double tolerance = 0.1;
    // Either direction counts as a match, so this compares the tilt of the plane and not which
    // side it faces: a stored normal of (0,0,1) passes against a fitted one of (0,0,-1).
    if (normal.isParallel(fitted.norm, tolerance) || normal.isAntiParallel(fitted.norm, tolerance)) return true;
    line() << "     Plane der Face  " << at(face)
           << " scheint nicht richtig erstellt zu sein! Winkelabweichung: "
           << calcAngleBetweenVectors(normal, fitted.norm);
    return false;
}

bool BodyIntegrityCheck::checkLoop(const Loop* loop) const {
    if (verbose && loop) line() << "   Loop : " << at(loop) << " RefCount : " << loop->getRefCount();
    if (!loop || !loop->getStart()) {
        line() << "      pLoop->getStart() ist nicht gesetzt";
        return false;
    }
    bool passed = true;
    std::size_t count = 0;
    const CoEdge* last = nullptr;
    // `count` and `last` are filled during the walk and read after it. Since the start co-edge
    // exists, `last` is set by the time the end of the walk is judged.
    const RingEnd end = walkLoopRing(loop, [&](const CoEdge* c) {
        ++count;
        last = c;
        if (!checkCoEdge(c)) passed = false;
        if (c->getLoop() != loop) {
            line() << "      CoEdge " << at(c) << " zeigt auf Loop " << at(c->getLoop()) << " !!";
            passed = false;
        }
    });
    // The ring closed on a co-edge other than its start. With A, B, C and C leading back to B,
    // `last` is C and the line names B. The count is not judged for such a ring.
    if (end == RingEnd::Repeat) {
        line() << "      CoEdge " << at(last->getNext()) << " taucht zum zweiten mal in der Loop auf!!";
        return false;
    }
    // checkCoEdge has reported the missing next.
    if (end == RingEnd::Open) passed = false;
    if (count < 3) {
        line() << "      Die betrachtete Loop hat weniger als 3 CoEdges! ";
        return false;
    }
    return passed;
}

// Missing links and a wrong reference count end the check at once, so the lines about curve,
// partner and edge do not appear for such a co-edge. Most other defects only clear `passed` and
// let the later tests run. An edge with two co-edges is examined from both, so its own defects can
// be printed twice.
bool BodyIntegrityCheck::checkCoEdge(const CoEdge* c) const {
    if (!c) {
        line() << "        CoEdge hat keine Edge!!";
        return false;
    }
    if (verbose)
        line() << "     CoEdge : " << at(c) << " RefCount : " << c->getRefCount() << "    Sense : " << SenseOf{c};
    const Edge* e = c->getEdge();
    const CoEdge* previous = c->getPrevious();
    const CoEdge* next = c->getNext();
    if (!e) {
        line() << "        CoEdge hat keine Edge!!";
        return false;
    }
    if (!previous) {
        line() << "        CoEdge hat keinen Previous!!";
        return false;
    }
    if (!next) {
        line() << "        CoEdge hat keinen Next!!";
        return false;
    }
    bool passed = true;

    if (next->getPrevious() != c) {
        line() << "        next CoEdge zeigt nicht auf die aktuelle CoEdge zurueck!!";
        line() << "          next CoEdge :" << at(next) << "   next CoEdge prev : " << at(next->getPrevious());
        passed = false;
    }
    if (previous->getNext() != c) {
        line() << "        prev CoEdge zeigt nicht auf die aktuelle CoEdge zurueck!!";
        line() << "          prev CoEdge :" << at(previous) << "   prev CoEdge next : " << at(previous->getNext());
        passed = false;
    }

    // A neighbour without edge has no vertices; nothing of it is followed.
    const Vertex* start = c->getStartVertex();
    const Vertex* end = c->getEndVertex();
    // Vertices are compared as objects, not by position. For B to C between A to B and C to D all
    // six tests stay quiet. If the next one ran D to C instead, two lines would appear: C is not
    // its start, and C is its end as well.
    const struct {
        bool defect;
        const char* text;
    } vertexTests[] = {
        {start != previous->getEndVertex(),
         "        startVertex der CoEdge stimmt nicht mit dem endVertex des Vergaengers ueberein!!"},
        {end != next->getStartVertex(),
         "        endVertex der CoEdge stimmt nicht mit dem startVertex des Nachfolgers ueberein!!"},
        {start == previous->getStartVertex(), "        startVertex der CoEdge = startVertex des Vergaengers !!"},
        {end == previous->getEndVertex(), "        endVertex der CoEdge = endVertex des Vergaengers !!"},
        {start == next->getStartVertex(), "        startVertex der CoEdge = startVertex des Nachfolgers!!"},
        {end == next->getEndVertex(), "        endVertex der CoEdge = endVertex des Nachfolgers!!"},
    };
    for (const auto& test : vertexTests)
        if (test.defect) {
            line() << test.text;
            passed = false;
        }

    // Held by its loop alone. The text keeps its Latin-1 bytes.
    if (c->getRefCount() == 0) {
        line() << "       Der reference counter der betrachteten CoEdge " << at(c) << "  ist 0 ! ";
        return false;
    }
    if (c->getRefCount() > 1) {
        // Octal escapes stop after three digits. A hexadecimal escape would take the following "e"
        // as one more digit and change the text.
        line() << "       Der reference counter der CoEdge " << at(c)
               << " ist gr\366\337er als 1 ! reference counter : " << c->getRefCount();
        return false;
    }

    if (const ParCurve* parCurve = c->getParCurve()) {
        if (!parCurve->isOfType(ParCurve::classType) && !parCurve->isOfType(IntCurve::classType)) {
            line() << "        Keine bekannte Geometrie fuer CoEdge " << at(c);
            passed = false;
        }
    } else if (reportMissingParCurve) {
        line() << "        Keine Geometrie fuer die CoEdge gesetzt";
        passed = false;
    }

    // The order of these branches matters: each one relies on the links tested before it, and at
    // most one partner line is printed per co-edge. The edges are compared only once the two point
    // at each other.
    const CoEdge* partner = c->getPartner();
    if (!partner) {
        if (!allowMissingPartner) {
            line() << "        CoEdge " << at(c) << " hat keinen gueltigen Partner";
            passed = false;
        }
    } else if (!partner->getPartner()) {
        line() << "        Partner der CoEdge hat keinen gueltigen Partner";
        passed = false;
    } else if (partner->getPartner() != c) {
        line() << "        Partner der CoEdge zeigt nicht auf CoEdge zurueck";
        passed = false;
    } else if (partner->getEdge() != e) {
        line() << "        CoEdges zeigen auf verschiedene Edges! ";
        passed = false;
    }

    if (verbose) line() << "     Edge : " << at(e) << " RefCount : " << e->getRefCount();
    const Edge::CoEdgeList& users = e->getCoEdgeList();
    const std::size_t k = users.size();
    if (k == 0) {
        line() << "       Die Edge hat keine CoEdges in der BaseList!";
        passed = false;
    }
    if (k == 1 && partner) {
        line() << "       Die Edge hat nur eine CoEdge in der BaseList!";
        line() << "       ... hat aber einen Partner!";
        passed = false;
    }
    if (k > 2) {
        line() << "       Die Edge hat zu viele CoEdges in der BaseList!";
        passed = false;
    }
    // Each co-edge in the list should count as one parent of the edge. Two co-edges but three
    // parents, for example, means something else is registered as a parent too.
    const std::size_t parents = e->getParentList().size();
    if (k != parents) {
        line() << "       Die Anzahl der Eltern (" << parents << ") der Edge stimmt nicht mit der Anzahl der CoEdges ("
               << k << ") ueberein!";
        passed = false;
    }
    // With two users, they must be this co-edge and its partner. A null partner matches no real
    // member, so the second user is then reported as foreign and the check ends.
    if (k == 2) {
        const CoEdge* partnersPartner = partner ? partner->getPartner() : nullptr;
        for (const CoEdge* member : users)
            if (member != c && member != partner) {
                line() << "       Edge zeigt auf verschiedene CoEdges! ";
                line() << "          temp CoEdges    : " << at(c);
                line() << "          PartnerCoEdge 1 : " << at(partner);
                line() << "          PartnerCoEdge 2 : " << at(partnersPartner);
                line() << "          observedCoEdge  : " << at(member);
                return false;
            }
        const Sense a = users[0]->getSense();
        const Sense b = users[1]->getSense();
        // Both orders are spelled out, so a pair passes only as one FORWARD and one REVERSED; two
        // equal senses would make both faces run along the edge the same way.
        const bool opposite =
            (a == Sense::FORWARD && b == Sense::REVERSED) || (a == Sense::REVERSED && b == Sense::FORWARD);
        if (!opposite) {
            line() << "       EDGE : " << at(e->getStart()) << " -> " << at(e->getEnd());
            line() << "          Die beiden CoEdges haben die gleiche Richtung!";
            line() << "          sense 1 = " << SenseOf{partner} << "   "
                   << at(partner ? partner->getStartVertex() : nullptr) << "-> "
                   << at(partner ? partner->getEndVertex() : nullptr);
            line() << "          sense 2 = " << SenseOf{c} << "   "
                   << at(partnersPartner ? partnersPartner->getStartVertex() : nullptr) << "-> "
                   << at(partnersPartner ? partnersPartner->getEndVertex() : nullptr);
            passed = false;
        }
    }

    const Curve3d* curve = e->getGeometry();
    // A missing curve and one of another type share the same line.
    if (!curve || (!curve->isOfType(Straight::classType) && !curve->isOfType(NurbsCurve3d::classType))) {
        line() << "       Keine bekannte Geometrie fuer die Edge";
        passed = false;
    }

    const Vertex* edgeStart = e->getStart();
    const Vertex* edgeEnd = e->getEnd();
    if (!edgeStart) {
        line() << "       Die betrachtete Edge hat keinen StartVertex";
        passed = false;
    } else if (verbose) {
        point(line() << "      StartVertex : " << at(edgeStart) << "  ", edgeStart)
            << "  RefCount : " << edgeStart->getRefCount();
    }
    if (!edgeEnd) {
        line() << "       Die betrachtete Edge hat keinen EndVertex";
        passed = false;
    } else if (verbose) {
        point(line() << "      EndVertex : " << at(edgeEnd) << "  ", edgeEnd)
            << "  RefCount : " << edgeEnd->getRefCount();
    }
    if (!ignoreDegeneracies && edgeStart && edgeEnd) {
        const Vector3d d = edgeEnd->getLabelPoint() - edgeStart->getLabelPoint();
        // The product is a squared length, so the limit is a distance of 0.00001 in model units.
        // Ends 0.000005 apart give 2.5e-11 and fail; ends 0.00002 apart give 4e-10 and pass. One
        // vertex used at both ends gives 0 and fails too.
        if (d.dot(d) < 1e-10) {
            line() << "        startVertex und endVertex liegen aufeinander !!";
            passed = false;
        }
    }
    return passed;
}

std::uint64_t BodyIntegrityCheck::countFaces(const Body* body) const {
    std::uint64_t count = 0;
    walkBodyFaces(body, [&count](const Face*) { ++count; });
    return count;
}

std::uint64_t BodyIntegrityCheck::countVertices(const Body* body) const {
    // Neighbouring co-edges and faces share vertices, so the set does the counting: a cube inserts
    // 6 x 4 x 2 = 48 times and ends with 8. Vertices are told apart by address, so two at the same
    // position count as two.
    VisitedSet seen;
    walkBodyFaces(body, [&seen](const Face* face) {
        walkLoopRing(face->getLoop(), [&seen](const CoEdge* c) {
            seen.insert(c->getStartVertex());
            seen.insert(c->getEndVertex());
        });
    });
    return seen.size();
}

} // namespace Kelvo
