/*
 * Assembles B-rep test bodies from the bottom up: vertices, edges, co-edges, loops, faces, then
 * shell, lump and body, with constructors taking the parts beneath them. The central step is
 * makeCornerLoop, which turns a ring of corner indices into a loop. Its caller passes the same
 * edge map for the faces of one body, so that neighbouring rings meet on one edge and their
 * co-edges become partners. The remaining helpers register classes for leak counting and mask text
 * that varies between runs.
 */
#include "brepfixtures.h"

#include "kelvotestsupport.h"

#include "coordinate3d.h"
#include "gmstraight.h"
#include "intcurve.h"
#include "nurbscurve3d.h"
#include "nurbscurve2d.h"
#include "parcurve.h"
#include "straight.h"

#include <algorithm>
#include <map>

namespace KelvoTest {

using namespace Kelvo;

void trackBrepLiveCounts() {
    trackLiveCount<Topology>("Topology");
    trackLiveCount<Body>("Body");
    trackLiveCount<Lump>("Lump");
    trackLiveCount<Shell>("Shell");
    trackLiveCount<Face>("Face");
    trackLiveCount<Loop>("Loop");
    trackLiveCount<CoEdge>("CoEdge");
    trackLiveCount<Edge>("Edge");
    trackLiveCount<Vertex>("Vertex");
    trackLiveCount<Surface>("Surface");
    trackLiveCount<Plane>("Plane");
    trackLiveCount<Curve>("Curve");
    trackLiveCount<Curve3d>("Curve3d");
    trackLiveCount<Curve2d>("Curve2d");
    trackLiveCount<Straight>("Straight");
    trackLiveCount<ParCurve>("ParCurve");
    trackLiveCount<NurbsCurve2d>("NurbsCurve2d");
    trackLiveCount<NurbsCurve3d>("NurbsCurve3d");
    trackLiveCount<IntCurve>("IntCurve");
}

std::string maskBrepText(const std::string& text) {
    const std::string masked = maskVolatile(text);
    const std::string tail = " Separator {";
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t plus = masked.find('+', at);
        if (plus == std::string::npos) break;
        std::size_t end = plus + 1;
        while (end < masked.size() && masked[end] >= '0' && masked[end] <= '9') ++end;
        out += masked.substr(at, plus + 1 - at);
        // Digits after a plus are masked only when " Separator {" follows them directly. So "+17
        // Separator {" becomes "+N Separator {", while the exponent in "1e+05" keeps its digits.
        if (end > plus + 1 && masked.compare(end, tail.size(), tail) == 0)
            out += "N";
        else
            out += masked.substr(plus + 1, end - plus - 1);
        at = end;
    }
    return out + masked.substr(at);
}

Edge* makeStraightEdge(Vertex* start, Vertex* end) {
    const GmStraight line(start->getGeometry()->point, end->getGeometry()->point);
    return new Edge(new Straight(line), Sense::FORWARD, start, end);
}

Plane* makePlane(const Point3d& root, const Vector3d& normal) {
    return new Plane(GmPlane(root, UnitVector3d(normal)));
}

void linkRing(const std::vector<CoEdge*>& ring) {
    // The last co-edge wraps round to the first, and a ring of one links to itself.
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i]->setNext(ring[(i + 1) % ring.size()]);
}

Loop* makeCornerLoop(const std::vector<int>& ring, const std::vector<Vertex*>& vertices, CornerEdges& edges,
                     std::vector<CoEdge*>& coEdges, const EdgeMaker& makeEdge) {
    // The ring must not be empty, because the loop is made from the first link.
    std::vector<CoEdge*> links;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const int from = ring[k];
        const int to = ring[(k + 1) % ring.size()];
        Vertex* a = vertices[from];
        Vertex* b = vertices[to];
        // Ordering the indices lets 2 to 0 and 0 to 2 reach the same entry. A new pair gets a null
        // slot, which the reference fills in place.
        Edge*& e = edges[{std::min(from, to), std::max(from, to)}];
        if (!e) e = makeEdge ? makeEdge(a, b) : makeStraightEdge(a, b);
        // Taken before the new co-edge is made, since that adds itself to the edge and would be
        // counted among the earlier ones.
        const std::vector<CoEdge*> before = e->getCoEdges();
        CoEdge* c = new CoEdge(e, e->getStart() == a ? Sense::FORWARD : Sense::REVERSED);
        // Exactly one earlier co-edge means this is the second use. A third use finds two and
        // stays without a partner.
        if (before.size() == 1 && !before.front()->getPartner()) {
            c->setPartner(before.front());
            before.front()->setPartner(c);
        }
        links.push_back(c);
    }
    linkRing(links);
    coEdges.insert(coEdges.end(), links.begin(), links.end());
    return new Loop(links.front());
}

// Seen from outside, the rings run counterclockwise. The bottom goes (0,0,0), (0,1,0), (1,1,0),
// and the cross product of its first two sides points to -z.
const int UnitCube::faceCorners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

UnitCube::UnitCube() {
    for (int i = 0; i < 8; ++i)
        vertices[i] = new Vertex(Point3d(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    // In the same order as the rows of faceCorners; both must be changed together.
    const Vector3d normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    const std::vector<Vertex*> corners(vertices.begin(), vertices.end());
    // Runs at the first use of a corner pair, so the list ends with 12 edges although there are 24
    // co-edges.
    const EdgeMaker listed = [this](Vertex* start, Vertex* end) {
        edges.push_back(makeStraightEdge(start, end));
        return edges.back();
    };
    CornerEdges byCorners;
    std::vector<CoEdge*> made;
    for (int f = 0; f < 6; ++f) {
        loops[f] = makeCornerLoop({faceCorners[f], faceCorners[f] + 4}, corners, byCorners, made, listed);
        const Point3d root = vertices[faceCorners[f][0]]->getGeometry()->point;
        faces[f] = new Face(makePlane(root, normals[f]), loops[f], Sense::FORWARD);
    }
    // Six rings of four give exactly the 24 entries of the array.
    std::copy(made.begin(), made.end(), coEdges.begin());
    // The shell is handed just the first face, so the other five must hang on this chain. The last
    // face gets no successor.
    for (int f = 0; f + 1 < 6; ++f) faces[f]->setNext(faces[f + 1]);
    shell = new Shell(faces[0]);
    lump = new Lump(shell);
    body = new Body(lump);
    body->ref();
}

UnitCube::~UnitCube() { release(); }

void UnitCube::release() {
    if (body) body->unref();
    // Clearing the pointer lets the destructor run after an explicit release without giving the
    // reference back twice. The other members keep their old values.
    body = nullptr;
}

} // namespace KelvoTest
