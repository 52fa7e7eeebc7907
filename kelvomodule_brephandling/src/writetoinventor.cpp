// Turns a B-rep body into Open Inventor text in two ways. The simplified view fills planar faces
// with triangles made from their loops and then draws marked vertices and edge curves; the
// wireframe view descends from body to vertex and nests one node per entity. Both meet in the
// curve and vertex writers. Colours and marked lists are read from the writer's public members
// during the walk, so they have to be set before writing starts. Braces are balanced by hand:
// whoever opens a node writes its closing line too, and null input is refused before any output.
#define KELVO_SOURCE "writetoinventor"

#include "writetoinventor.h"

#include "body.h"
#include "brepobject_navigate.h"
#include "coedge.h"
#include "coordinate3d.h"
#include "edge.h"
#include "kelvoface.h"
#include "kelvolog.h"
#include "loop.h"
#include "lump.h"
#include "nurbscurve3d.h"
#include "polygontriangulation.h"
#include "shell.h"
#include "straight.h"
#include "tsmeshsurfacens.h"
#include "vertex.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <ostream>

namespace Kelvo {

namespace {

// Co-edges closer than this (squared) give no triangulation point.
constexpr double coincidentSquared = 1e-6;

// The text may hold newlines of its own, so one call can write a small block such as a DrawStyle
// node; the end of the last line is added here.
void line(std::ostream& os, const char* text) {
    os << text;
    endLine(os);
}

void trace(const char* label, const void* address) {
    std::cout << label << address;
    endLine(std::cout);
}

// The trace label with the entity's address, then the node header under
// the entity's class name.
template <class T>
void openNode(std::ostream& os, bool verbose, const char* label, const T* entity) {
    // The name in the header comes from the static type T, not from the entity's dynamic class.
    // The caller owes the matching "}" line once the members are written.
    if (verbose) trace(label, entity);
    writeDefName(os, T::classType.getName(), entity->getIdent());
}

// In Inventor a Material colours the nodes that follow it up to the end of the enclosing
// Separator. It therefore has to be written after the node is opened and before the geometry it is
// meant for.
void writeMaterial(std::ostream& os, const InventorColor& c) {
    line(os, "Material {");
    os << "   diffuseColor " << c.r << " " << c.g << " " << c.b;
    endLine(os);
    os << "   transparency " << c.transparency;
    endLine(os);
    line(os, "}\n");
}

// The comma follows the last point as well; Inventor accepts a trailing comma in a value list, so
// callers need no special case for the end.
void writePointLine(std::ostream& os, const Point3d& p) {
    os << p.x << " " << p.y << " " << p.z << ",";
    endLine(os);
}

// The point's line in a Coordinate3 block and, when verbose, its point form
// after `indent` on standard output.
void writeTracedPointLine(std::ostream& os, const Point3d& p, bool verbose, const char* indent) {
    writePointLine(os, p);
    if (!verbose) return;
    std::cout << indent;
    printPoint3d(std::cout, &p);
    endLine(std::cout);
}

// A null vertex gives a default point, which lets callers pass an edge's end without checking it
// first.
Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

// A linear search, run once for each edge or vertex written, so its cost grows with the length of
// the marked list.
template <class List, class T>
bool contains(const List& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// End of an edge on its straight: from the parameter when set, else the
// foot of the vertex's point.
Point3d straightEnd(const GmStraight& line, const Parameter& parameter, const Vertex* vertex) {
    // The direction is used as it stands, without normalising: origin (1,0,0), direction (0,2,0)
    // and value 3 give (1,6,0).
    if (parameter.isSet) return line.origin + parameter.value * line.direction;
    return line.getClosestPoint(pointOf(vertex));
}

// The index stored in a ring point refers to `uv`, which also keeps the points of rings that were
// too short. A loop of two points followed by one of four gives one ring with indices 2 to 5 and
// six entries in `uv`; dropping the unused two would shift the later indices.
struct FacePoints {
    std::vector<TriangulationRing> rings; // rings of three points or more
    std::vector<Point2d> uv;              // every point, by index
};

void printUv(const TriangulationRing& ring) {
    for (const TriangulationPoint& p : ring) {
        std::cout << "         point (" << p.u << ", " << p.v << ")";
        endLine(std::cout);
    }
}

// Each co-edge gives its start point only, because its end is the start of the next one in the
// ring. Outer boundary and holes are collected alike, one ring per loop, and are not told apart
// here.
FacePoints collectFacePoints(const Face* face, const GmPlane& plane) {
    FacePoints result;
    walkFaceLoops(face, [&](Loop* loop) {
        TriangulationRing ring;
        walkLoopRing(loop, [&](CoEdge* c) {
            const Vertex* s = c->getStartVertex();
            const Vertex* e = c->getEndVertex();
            // A co-edge without its two ends has no point to give.
            if (!s || !e) return;
            const Point3d sp = pointOf(s);
            // The distance is measured in space, before projection, and compared squared: 1e-6
            // stands for a length of 0.001. Without this step a very short edge would hand two
            // nearly equal points to the triangulation.
            if ((pointOf(e) - sp).squaredLength() < coincidentSquared) {
                std::cout << " EndCoord = start ";
                endLine(std::cout);
                return;
            }
            const Point2d uv = plane.getPlaneCoordinates(sp);
            // The index is the size of `uv` before the point is added, so this line has to come
            // before the push_back below it.
            ring.push_back({uv.x, uv.y, static_cast<int>(result.uv.size())});
            result.uv.push_back(uv);
        });
        printUv(ring);
        // Fewer than three points enclose no area. The ring is moved out, which is fine because it
        // is local to this loop's call.
        if (ring.size() >= 3) result.rings.push_back(std::move(ring));
    });
    return result;
}

} // namespace

// ----------------------------------------------------------------- files

std::ofstream openInventorFile(const std::string& fileName, const std::string& directory) {
    const std::string path = directory + fileName + ".iv";
    std::ofstream os(path, std::ios::out | std::ios::trunc);
    if (!os) {
        KLOG_WARNING("Kelvo::openInventorFile", "cannot open " << path << " for writing; its output is lost");
        return os;
    }
    // Readers recognise the format by this line, so it has to be the first in the file, ahead of
    // any node.
    line(os, "#Inventor V2.1 ascii");
    return os;
}

bool writeMeshSurfaceToInventor(std::ostream& os, const TSMeshSurfaceNs* mesh) {
    // Null gives false and leaves the stream untouched.
    if (!mesh) return false;
    writeDefName(os, MeshSurfaceNs::classType.getName(), mesh->getIdent());
    for (const Polygon* p : mesh->getPolygons())
        if (p) p->writeToInventor(os);
    line(os, "}");
    return true;
}

// ---------------------------------------------------------------- writer

WriteToInventor::WriteToInventor() = default;

// The messages carry the name of writeBodySimplified, the caller, and `marked` selects the wording
// that tells its two passes apart. The tests run from the loop to its start co-edge to the
// surface, so each pointer is checked before it is followed.
void WriteToInventor::writeFaceSeparator(std::ostream& os, Face* face, bool marked) {
    const char* const op = "Kelvo::WriteToInventor::writeBodySimplified";
    if (!face) return;
    if (!face->getLoop()) {
        if (marked)
            KLOG_WARNING(op, "  cpTempFace->getLoop() == NULL ");
        else
            KLOG_WARNING(op, "  pFace->getLoop() == NULL ");
        return;
    }
    if (!face->getLoop()->getStart()) {
        if (marked)
            KLOG_WARNING(op, "  cpTempFace->getLoop()->getStart() == NULL ");
        else
            KLOG_WARNING(op, "  pFace->getLoop()->getStart() == NULL ");
        return;
    }
    // Only planar faces can be filled; a face on another surface is left out.
    Surface* surface = face->getSurface();
    // The type test is what makes the static_cast to Plane below valid.
    if (!surface || !surface->isOfType(Plane::classType)) {
        KLOG_WARNING(op, "  face " << static_cast<const void*>(face) << " has no plane and is left out ");
        return;
    }
    line(os, "Separator {");
    // The result is not needed: if the face cannot be filled, nothing is written between the two
    // braces and an empty, still well-formed Separator remains.
    writePlaneWithHoles(os, face, static_cast<Plane*>(surface));
    line(os, "}");
}

bool WriteToInventor::writeBodySimplified(std::ostream& os, Body* body) {
    line(os, "Separator {");
    for (Face* face : markedFaces) writeFaceSeparator(os, face, true);
    line(os, "}");

    // Marked faces are not skipped here, so a marked face that belongs to the body appears twice
    // in the text.
    walkBodyFaces(body, [&](Face* face) { writeFaceSeparator(os, face, false); });

    line(os, "Separator {");
    // These vertices are in the marked list by definition, so writeVertex gives them the marked
    // colour and the larger point size.
    for (Vertex* v : markedVertices)
        if (v) writeVertex(os, v);
    line(os, "}");

    // Edges are reached through the co-edges of each face, so an edge shared by two faces is
    // written twice. No Material is written in these separators; the curves take the viewer's
    // default colour.
    walkBodyFaces(body, [&](Face* face) {
        line(os, "Separator {");
        walkFaceLoops(face, [&](Loop* loop) {
            walkLoopRing(loop, [&](CoEdge* c) {
                if (Edge* e = c->getEdge()) writeCurve3d(os, e->getGeometry());
            });
        });
        line(os, "}");
    });

    line(os, "Separator {");
    writeMaterial(os, markedEdgeColor);
    for (Edge* e : markedEdges)
        if (e) writeCurve3d(os, e->getGeometry());
    line(os, "}");
    return true;
}

// All work that can fail on the geometry comes first: collecting, the test for rings, the
// triangulation. The node header follows only after that, so a refused face leaves no half-written
// node.
bool WriteToInventor::writePlaneWithHoles(std::ostream& os, Face* face, Plane* plane) {
    const char* const op = "Kelvo::WriteToInventor::writePlaneWithHoles";
    if (!face || !plane) return false;
    const GmPlane gm = plane->getPlane();
    if (verbose) trace("        writePlaneWithHoles ", plane);
    // The point lists grow with the face; a failed allocation leaves the
    // face out instead of leaving the writer.
    try {
        const FacePoints points = collectFacePoints(face, gm);
        if (points.rings.empty()) return false;

        if (verbose) {
            std::cout << "         P2T Polyline : ";
            endLine(std::cout);
            for (std::size_t i = 0; i < points.rings.size(); ++i) {
                if (i > 0) {
                    std::cout << "         ------";
                    endLine(std::cout);
                }
                printUv(points.rings[i]);
            }
        }

        std::vector<TriangleIndices> triangles;
        if (!triangulatePolygonRings(points.rings, triangles)) {
            KLOG_ERROR(op, "face " << static_cast<const void*>(face) << " cannot be triangulated; it is left out");
            return false;
        }

        writeDefName(os, Plane::classType.getName(), plane->getIdent());
        writeMaterial(os, faceColor);
        line(os, "ShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}");
        line(os, "Coordinate3 {");
        line(os, "point [");
        if (verbose) {
            std::cout << "          plane normal : " << "( " << gm.norm.x << ", " << gm.norm.y << ", " << gm.norm.z
                      << ")";
            endLine(std::cout);
            std::cout << "          plane point  : ";
            printPoint3d(std::cout, &gm.root);
            endLine(std::cout);
        }
        // The corners are rebuilt from their plane coordinates instead of read from the vertices,
        // so they lie in the plane: root (0,0,5), axes along x and y and uv (2,3) give (2,3,5).
        // The whole list is written in order, because the triangles address it by position.
        for (const Point2d& uv : points.uv)
            writeTracedPointLine(os, gm.root + uv.x * gm.dir1 + uv.y * gm.dir2, verbose, "          ");
        line(os, "]");
        line(os, "}");
        line(os, "IndexedFaceSet  {");
        line(os, "coordIndex  [");
        // In a coordIndex list -1 ends one face, so each triangle is three indices and a -1, as in
        // "0, 1, 2, -1".
        for (const TriangleIndices& t : triangles) os << "   " << t[0] << ", " << t[1] << ", " << t[2] << ", -1, \n";
        line(os, "]");
        line(os, "}");
        line(os, "}");
        return true;
    } catch (const std::exception& e) {
        KLOG_ERROR(op, "face " << static_cast<const void*>(face) << " left out: " << e.what());
    }
    return false;
}

// ------------------------------------------------------------- wireframe

namespace {

// One node of the wireframe tree: trace label, header, the members, "}".
template <class T, class WriteMembers>
bool writeTreeNode(std::ostream& os, bool verbose, const char* label, const T* entity, WriteMembers writeMembers) {
    // The members are passed as a callable and run after this test, so the lambdas of the callers
    // may dereference the entity without a check of their own.
    if (!entity) return false;
    openNode(os, verbose, label, entity);
    writeMembers();
    line(os, "}");
    return true;
}

} // namespace

// Follows the whole chain of lumps, and below it all shells and faces, whereas the simplified view
// stays with the first shell.
bool WriteToInventor::writeBodyWithoutPlane(std::ostream& os, Body* body) {
    return writeTreeNode(os, verbose, "writeBody (WO Plane)", body, [&] {
        walkLinks(body->getLump(), [](Lump* l) { return l->getNext(); },
                  [&](Lump* l) { writeLumpWithoutPlane(os, l); });
    });
}

bool WriteToInventor::writeLumpWithoutPlane(std::ostream& os, Lump* lump) {
    return writeTreeNode(os, verbose, "  writeLump (WO Plane)", lump, [&] {
        walkLinks(lump->getShell(), [](Shell* s) { return s->getNext(); },
                  [&](Shell* s) { writeShellWithoutPlane(os, s); });
    });
}

bool WriteToInventor::writeShellWithoutPlane(std::ostream& os, Shell* shell) {
    return writeTreeNode(os, verbose, "    writeShell (WO Plane)", shell, [&] {
        walkLinks(shell->getFace(), [](Face* f) { return f->getNext(); },
                  [&](Face* f) { writeFaceWithoutPlane(os, f); });
    });
}

bool WriteToInventor::writeFaceWithoutPlane(std::ostream& os, Face* face) {
    // writeTreeNode would refuse null as well; the test stands here for the sake of the log line.
    if (!face) {
        KLOG_ERROR("Kelvo::WriteToInventor::writeFaceWithoutPlane", " no Face to write");
        return false;
    }
    return writeTreeNode(os, verbose, "      writeFace (WO Plane)", face,
                         [&] { walkFaceLoops(face, [&](Loop* l) { writeLoop(os, l); }); });
}

bool WriteToInventor::writeLoop(std::ostream& os, Loop* loop) {
    return writeTreeNode(os, verbose, "        writeLoop ", loop,
                         [&] { walkLoopRing(loop, [&](CoEdge* c) { writeCoEdge(os, c); }); });
}

// An edge used by two co-edges is written under both. A co-edge without an edge still gives its
// own, empty node.
bool WriteToInventor::writeCoEdge(std::ostream& os, CoEdge* coEdge) {
    return writeTreeNode(os, verbose, "          writeCoEdge ", coEdge, [&] {
        if (Edge* e = coEdge->getEdge()) writeEdge(os, e);
    });
}

bool WriteToInventor::writeEdge(std::ostream& os, Edge* edge) {
    if (!edge) return false;
    openNode(os, verbose, "            writeEdge ", edge);
    // The colour holds for the curve that follows. The end vertices set their own Material inside
    // their own nodes, so neither colour reaches the other's geometry.
    writeMaterial(os, contains(markedEdges, edge) ? markedEdgeColor : edgeColor);
    line(os, "DrawStyle {\nlineWidth 2\n}");
    if (edge->getGeometry()) writeCurve3d(os, edge->getGeometry());
    if (edge->getStart()) writeVertex(os, edge->getStart());
    if (edge->getEnd()) writeVertex(os, edge->getEnd());
    line(os, "}");
    return true;
}

bool WriteToInventor::writeVertex(std::ostream& os, Vertex* vertex) {
    if (!vertex) return false;
    openNode(os, verbose, "              writeVertex ", vertex);
    // Membership in the marked list decides both colour and size, 15 against 6, so that marked
    // vertices stand out in either view.
    if (contains(markedVertices, vertex)) {
        writeMaterial(os, markedVertexColor);
        line(os, "DrawStyle {\npointSize 15\n}");
    } else {
        writeMaterial(os, vertexColor);
        line(os, "DrawStyle {\npointSize 6\n}");
    }
    line(os, "Coordinate3 {");
    line(os, "point [");
    writeTracedPointLine(os, pointOf(vertex), verbose, "                ");
    line(os, "]");
    line(os, "}");
    line(os, "PointSet {\n startIndex 0\n numPoints 1\n }");
    line(os, "}");
    return true;
}

// ---------------------------------------------------------------- curves

bool WriteToInventor::writeCurve3d(std::ostream& os, Curve3d* curve) {
    // The two isOfType tests select the cast. True means the curve is of a supported kind, not
    // that a line was drawn: the results of the inner writers are not passed on.
    if (!curve) return false;
    if (verbose) trace("              writeCurve3d ", curve);
    if (curve->isOfType(NurbsCurve3d::classType)) {
        NurbsCurve3d* nurbs = static_cast<NurbsCurve3d*>(curve);
        writeNurbsCurve3d(os, nurbs);
        if (writeControlPolygon) writeNurbsControlPolygon(os, nurbs);
        return true;
    }
    if (curve->isOfType(Straight::classType)) {
        writeStraight(os, static_cast<Straight*>(curve));
        return true;
    }
    return false;
}

// A straight is unbounded, so its ends are taken from the edges that use it. One segment is
// written per parent edge: a straight shared by two edges gives two segments whenever it is
// written, even if the call came from one of them. An invalid straight, or one without parent
// edges, leaves an empty node.
bool WriteToInventor::writeStraight(std::ostream& os, Straight* straight) {
    if (!straight) return false;
    openNode(os, verbose, "                writeStraight ", straight);
    const GmStraight& gm = straight->getCurve();
    if (gm.valid) {
        // Parents are asked for by the Edge class, which is what the cast in the loop relies on.
        for (BaseEntity* parent : straight->getParents(Edge::classType)) {
            const Edge* edge = static_cast<const Edge*>(parent);
            const Point3d s = straightEnd(gm, edge->getStartParameter(), edge->getStart());
            const Point3d e = straightEnd(gm, edge->getEndParameter(), edge->getEnd());
            os << "DEF GmStraight_" << static_cast<const void*>(this) << " Separator {";
            endLine(os);
            line(os, "  Coordinate3 {");
            line(os, "    point [");
            os << "      ";
            writePointLine(os, s);
            os << "      ";
            writePointLine(os, e);
            line(os, "    ]");
            line(os, "  }");
            line(os, "  LineSet {");
            line(os, "    startIndex 0");
            line(os, "    numVertices 2");
            line(os, "  }");
            line(os, "}");
        }
    }
    line(os, "}");
    return true;
}

bool WriteToInventor::writeNurbsCurve3d(std::ostream& os, NurbsCurve3d* curve) {
    if (!curve) return false;
    openNode(os, verbose, "                writeNurbsCurve3d ", curve);
    // Sampled every 0.01 in parameter; equal end knots give one point and no
    // polyline. The sample list grows with the knot range.
    try {
        // A failure while sampling is caught here so that the closing brace below is still written
        // and the nodes around this one stay balanced. The method returns true in that case too;
        // the log line is the sign of the failure.
        curve->getCurve().writeToInventor(os);
    } catch (const std::exception& e) {
        KLOG_ERROR("Kelvo::WriteToInventor::writeNurbsCurve3d", "curve " << static_cast<const void*>(curve)
                                                                          << " not sampled: " << e.what());
    }
    line(os, "}");
    return true;
}

// Joins the control points in order with straight lines, in a Separator of its own so that its
// colour ends with it.
bool WriteToInventor::writeNurbsControlPolygon(std::ostream& os, NurbsCurve3d* curve) {
    if (!curve) return false;
    const std::vector<ControlPoint3d>& poles = curve->getCurve().getControlPoints();
    line(os, "Separator {");
    writeMaterial(os, controlPolygonColor);
    line(os, "Coordinate3 {");
    line(os, "point [");
    for (const ControlPoint3d& p : poles) {
        os << p.x << " " << p.y << " " << p.z << ",";
        endLine(os);
    }
    line(os, "]");
    line(os, "}");
    line(os, "LineSet {");
    line(os, "startIndex 0");
    // The count comes from the same list as the points above and has to match them: four poles
    // give four point lines and "numVertices 4".
    os << "numVertices " << poles.size();
    endLine(os);
    line(os, "}");
    line(os, "}");
    return true;
}

} // namespace Kelvo
