// Models a face as a surface bounded by a chain of loops, and adds the plane surface type. A face
// takes its loops and surface as children and gives the loops a link back to itself. For Inventor
// output of a NURBS surface it follows the co-edges of each loop, gathers their parameter curves
// into one shared point table, and writes profiles that index that table ahead of the surface.
#define KELVO_SOURCE "kelvoface"

#include "kelvoface.h"

#include "coedge.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "loop.h"
#include "nurbscurve2d.h"
#include "parcurve.h"
#include "shell.h"

#include <cmath>
#include <ostream>
#include <sstream>
#include <unordered_set>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Face)
KELVO_KERNEL_CLASS_DEF(Plane)

namespace {

Loop* nextLoop(Loop* l) { return l->getNext(); }

// Junction points closer than this in every component count as joined.
constexpr double junctionTolerance = 1e-6;

// Weights count as well as positions, so equal x and y with weights 1 and 2 are a gap. A
// difference of 5e-7 passes and 2e-6 does not. Because the test is negated, a NaN difference
// counts as joined.
bool joined(const ControlPoint2d& a, const ControlPoint2d& b) {
    return !(std::fabs(a.x - b.x) > junctionTolerance || std::fabs(a.y - b.y) > junctionTolerance ||
             std::fabs(a.w - b.w) > junctionTolerance);
}

// Clamped knots for a degree 1 curve: two control points and order 2 need four knots, and the
// doubled ends make the curve start and finish on its points.
KnotVector straightKnots() { return KnotVector(std::vector<double>{0.0, 0.0, 1.0, 1.0}); }

// Closes a gap from the last collected point to `to` with a straight.
void addConnectingStraight(const ControlPoint2d& to, std::vector<ControlPoint2d>& points,
                           std::vector<std::uint64_t>& curveSizes, std::vector<KnotVector>& knotVectors) {
    KLOG_WARNING("Kelvo::Face::getNurbsCurve2dDataFromLoop",
                 "Found a gap in the trim profile. " << "Fixing it with a connecting straight.");
    // One point is added but the size is 2, because the straight begins at the last point already
    // in the list. The list must therefore not be empty.
    points.push_back(to);
    curveSizes.push_back(2);
    knotVectors.push_back(straightKnots());
}

} // namespace

// ------------------------------------------------------------------- Face

Face::Face(Surface* faceSurface, Loop* firstLoop, Sense faceSense) {
    // Both arguments are checked before any member is set or child added, so a refused face has
    // taken nothing from the caller.
    if (!faceSurface) {
        KLOG_ERROR("Kelvo::Face::Face", "no surface given");
        return;
    }
    if (!firstLoop) {
        KLOG_ERROR("Kelvo::Face::Face", "no loop given");
        return;
    }
    surface = faceSurface;
    loop = firstLoop;
    sense = faceSense;
    walkLinks(loop, nextLoop, [this](Loop* l) {
        addChild(l);
        l->setFace(this);
    });
    addChild(surface);
}

Face::~Face() {
    // Loops that other owners keep must not name a freed face.
    loopBackPointers.clearAll([](Loop* l) { l->face = nullptr; });
    setShellLink(nullptr);
    surface = nullptr;
    loop = nullptr;
    next = nullptr;
}

void Face::setShellLink(Shell* owner) { pointBack(this, shell, owner, &Shell::faceBackPointers, &Face::shellSlot); }

// The shell keeps an index of predecessors and a last face, both derived from these links, so it
// has to hear of a changed link. Setting the same successor again changes nothing and sends no
// notice.
void Face::setNext(Face* face) {
    if (face == next) return;
    next = face;
    if (shell) shell->chainEdited();
}

Surface* Face::setSurface(Surface* newSurface) { return replaceChild(surface, newSurface); }

Loop* Face::removeLoop(Loop* l) {
    if (!loop) {
        KLOG_ERROR("Kelvo::Face::removeLoop", "face is already empty");
        return nullptr;
    }
    if (!l) {
        KLOG_ERROR("Kelvo::Face::removeLoop", "no loop given");
        return nullptr;
    }
    // Stays null when the loop heads the chain; the unlinking below then moves the head instead of
    // a predecessor's link.
    Loop* before = nullptr;
    bool found = loop == l;
    if (!found)
        walkLinks(loop, nextLoop, [&](Loop* member) {
            if (!found && member->getNext() == l) {
                before = member;
                found = true;
            }
        });
    // A loop of another face is left to that face.
    if (!found) {
        KLOG_ERROR("Kelvo::Face::removeLoop", "loop is not part of this face");
        return nullptr;
    }

    // Each co-edge once: co-edges that other owners keep stay linked, so the
    // start comes round again.
    std::unordered_set<const CoEdge*> removed;
    // Loop::removeCoEdge moves start forward and sets it to null once no other co-edge follows. If
    // co-edges a, b and c are all kept elsewhere, their ring stays whole and start returns to a,
    // which the set recognises, so the loop is emptied by hand.
    while (CoEdge* c = l->start) {
        if (!removed.insert(c).second) {
            l->start = nullptr;
            break;
        }
        // A refused co-edge would leave start where it is, so there is no point in going on.
        if (!l->removeCoEdge(c)) break;
    }

    // The chain is mended before removeChild, because l->next must be read while the face still
    // holds its reference.
    if (before)
        before->next = l->next;
    else
        loop = l->next;
    // Co-edges that outlive a dying loop lose their link to it there.
    removeChild(l);
    return l;
}

void Face::print(std::ostream& os) const {
    printEntityHeader(os, "Face", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- surface = ";
        if (surface)
            surface->print(os);
        else
            os << "Surface (NULL)";
        endLine(os);
        os << indentation() << "- loop = " << static_cast<const void*>(loop);
        endLine(os);
        walkLinks(loop, nextLoop, [&os](Loop* l) {
            l->print(os);
            endLine(os);
        });
    }
    printClose(os);
}

bool Face::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    walkLinks(loop, nextLoop, [&os](Loop* l) { l->writeToInventor(os); });
    // The inner separator keeps the blue material to the surface, leaving the loops written above
    // it unaffected.
    os << "Separator {";
    endLine(os);
    os << "Material {\ndiffuseColor 0 0 1\n}";
    endLine(os);
    if (surface && surface->isOfType(KernelType::NurbsSurface)) {
        // In Inventor a profile trims the NURBS surface that follows it, so this order must stay.
        writeNurbsTrimCurvesToInventor(os);
        surface->writeToInventor(os);
    } else if (surface && surface->isOfType(Plane::classType)) {
        writePlaneTrimCurvesToInventor(os);
    }
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
    return true;
}

void Face::writePlaneTrimCurvesToInventor(std::ostream&) const {
    static bool reported = false;
    // The flag is static, so the message appears once per run and not once per plane face.
    if (reported) return;
    reported = true;
    KLOG_TODO("Kelvo::Face::writePlaneTrimCurvesToInventor",
              "writePlaneTrimCurvesToInventor no longer supported");
}

Point3d Face::getLabelPoint() const { return surface ? surface->getLabelPoint() : Point3d(); }

Box3d Face::getBoundingBox() const { return surface ? surface->getBoundingBox() : Box3d(); }

// Walks the ring of co-edges and fills three lists. Sizes and knot vectors run in parallel, one
// entry per curve, while neighbouring curves share their junction point. Two joined curves of 4
// points give 7 points and sizes 4 and 4. A null start leaves the lists untouched; a later failure
// may leave them partly filled, so they are of use only on success.
Result Face::getNurbsCurve2dDataFromLoop(CoEdge* start, std::vector<ControlPoint2d>& points,
                                         std::vector<std::uint64_t>& curveSizes,
                                         std::vector<KnotVector>& knotVectors) {
    const char* op = "Kelvo::Face::getNurbsCurve2dDataFromLoop";
    if (!start) return Result(PARAMETER_IS_NULL, "No starting CoEdge given");
    points.clear();
    curveSizes.clear();
    knotVectors.clear();

    std::unordered_set<const CoEdge*> visited;
    CoEdge* c = start;
    while (true) {
        ParCurve* parCurve = c->getParCurve();
        if (!parCurve) {
            std::ostringstream text;
            text << "CoEdge \n";
            c->print(text);
            text << "\ndoesn't define a parameter curve. Buggy data model?";
            KLOG_WARNING(op, text.str());
            return Result(PARAMETER_IS_BAD, text.str());
        }
        NurbsCurve2d* nurbs = parCurve->getParCurve();
        if (!nurbs) {
            KLOG_ERROR(op, "No NurbsCurve2d given, can't write nurbs profiles " << "to inventor file");
            return Result(PARAMETER_IS_BAD, "At least one parameter curve doesn't have a NurbsCurve2d");
        }
        const std::vector<ControlPoint2d>& curvePoints = nurbs->getCurve().getControlPoints();
        // A curve without points has no junction to share.
        if (curvePoints.empty())
            return Result(PARAMETER_IS_BAD, "At least one NurbsCurve2d has no control points");
        if (c == start) {
            points.insert(points.end(), curvePoints.begin(), curvePoints.end());
        } else {
            if (!joined(curvePoints.front(), points.back()))
                addConnectingStraight(curvePoints.front(), points, curveSizes, knotVectors);
            // The first point is skipped in both cases: either the previous curve's end stands in
            // for it, or the connecting straight has just added it.
            points.insert(points.end(), curvePoints.begin() + 1, curvePoints.end());
        }
        curveSizes.push_back(curvePoints.size());
        knotVectors.push_back(nurbs->getCurve().getKnotVector());

        visited.insert(c);
        c = c->getNext();
        // Meeting a visited co-edge other than the start means the links run into a smaller
        // circle, as in a, b, c, b. Without this test the walk would not end. A single co-edge
        // that is its own successor is a valid ring.
        if (!c || (c != start && visited.count(c))) return Result(ERROR, "CoEdges doesn't form a circle.");
        if (c == start) break;
    }
    // The junction from the last curve back to the first is not covered inside the walk, so it is
    // tested here.
    if (!joined(points.front(), points.back())) {
        const ControlPoint2d first = points.front();
        addConnectingStraight(first, points, curveSizes, knotVectors);
    }
    return Result(SUCCESSFUL, "");
}

void Face::writeNurbsTrimCurvesToInventor(std::ostream& os) const {
    struct LoopData {
        std::vector<ControlPoint2d> points;
        std::vector<std::uint64_t> sizes;
        std::vector<KnotVector> knots;
    };
    // All loops are collected before anything is written, so one bad loop suppresses the whole
    // trim output instead of leaving half of it in the stream.
    std::vector<LoopData> loops;
    bool failed = false;
    Result failure;
    walkLinks(loop, nextLoop, [&](Loop* l) {
        // The callback has no way to stop the walk, so after a failure the remaining loops are
        // passed over and the first failure is kept.
        if (failed) return;
        LoopData data;
        const Result result = getNurbsCurve2dDataFromLoop(l->getStart(), data.points, data.sizes, data.knots);
        if (result.value != SUCCESSFUL) {
            failed = true;
            failure = result;
            return;
        }
        loops.push_back(std::move(data));
    });
    if (failed) {
        KLOG_WARNING("Kelvo::Face::writeNurbsTrimCurvesToInventor",
                     "An error occured, fetching the nurbs data from a " << "loop. Not writing any nurbs profile data");
        KLOG_TRACE("Kelvo::Face::writeNurbsTrimCurvesToInventor", failure.message);
        return;
    }

    os << "ProfileCoordinate3 {";
    endLine(os);
    os << "  point [";
    endLine(os);
    for (const LoopData& data : loops)
        for (const ControlPoint2d& p : data.points) {
            os << "    " << p.x << " " << p.y << " " << p.w << ", ";
            endLine(os);
        }
    os << "  ]";
    endLine(os);
    os << "}";
    endLine(os);
    endLine(os);

    // Position in the shared point table where the next profile begins. For a loop with sizes 4
    // and 4, the profiles use indices 0 to 3 and 3 to 6.
    std::uint64_t offset = 0;
    for (const LoopData& data : loops) {
        for (std::size_t k = 0; k < data.sizes.size(); ++k) {
            const std::uint64_t count = data.sizes[k];
            os << "NurbsProfile {";
            endLine(os);
            os << "  index [ ";
            for (std::uint64_t i = 0; i < count; ++i) os << offset + i << ", ";
            os << " ]";
            endLine(os);
            // The first curve of a loop opens a new profile, and the others extend it into one
            // closed outline.
            os << "  linkage " << (k == 0 ? "START_NEW" : "ADD_TO_CURRENT");
            endLine(os);
            os << "  knotVector [ ";
            for (double knot : data.knots[k].getKnots()) os << knot << ", ";
            os << " ]";
            endLine(os);
            os << "}";
            endLine(os);
            endLine(os);
            // Steps to the curve's last point, which the next curve reuses. Curves without points
            // were refused earlier, so the subtraction cannot wrap.
            offset += count - 1;
        }
        // Loops share no points, so the last index is passed as well: after 3 + 3 + 1 the next
        // loop starts at 7.
        offset += 1;
    }
}

// ------------------------------------------------------------------ Plane

Plane::Plane(const GmPlane& gmPlane) : plane(gmPlane) {}

Plane::~Plane() = default;

void Plane::print(std::ostream& os) const {
    os << indentation();
    printEntityHeader(os, "Plane", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- surface = ";
        plane.print(os);
        endLine(os);
    }
    printClose(os);
}

// Face::writeToInventor does not call this for a plane; it goes to the plane trim writer instead.
bool Plane::writeToInventor(std::ostream& os) const {
    plane.writeToInventor(os);
    return true;
}

} // namespace Kelvo
