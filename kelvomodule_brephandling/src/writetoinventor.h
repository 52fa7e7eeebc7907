// Open Inventor 2.1 text of B-rep bodies and building meshes, for looking
// at the state of a repair in a viewer.
#ifndef KELVO_WRITETOINVENTOR_H
#define KELVO_WRITETOINVENTOR_H

#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

namespace Kelvo {

class Body;
class CoEdge;
class Curve3d;
class Edge;
class Face;
class Loop;
class Lump;
class NurbsCurve3d;
class Plane;
class Shell;
class Straight;
class TSMeshSurfaceNs;
class Vertex;

// A colour as a Material node writes it.
struct InventorColor {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double transparency = 0.0;
};

// Opens directory + fileName + ".iv" (plain concatenation: the directory
// brings its own trailing separator) for writing, truncated, and writes the
// header line. A file that cannot be opened gives one WARNING naming the
// path (the only report: callers add none) and a failed stream that ignores
// every later write.
std::ofstream openInventorFile(const std::string& fileName, const std::string& directory);

// The mesh as one node holding each polygon's own output; true.
bool writeMeshSurfaceToInventor(std::ostream& os, const TSMeshSurfaceNs* mesh);

// Writer of the simplified view (filled planar faces, edges, highlights) and
// of the wireframe view (the topology tree down to the vertices) of a body.
// Owns: nothing; it holds no stream.
// Refers to: the entities of the three highlight lists (no references; the
// caller keeps them alive while it writes).
// Every node header takes the next value of the process-wide DEF counter.
class WriteToInventor {
public:
    WriteToInventor();

    // Each face of `markedFaces`, each face of the first shell of the first
    // lump, the marked vertices, the edges of those faces and the marked
    // edges, each group in separators of its own; true.
    bool writeBodySimplified(std::ostream& os, Body* body);
    // The face filled, triangulated in the plane. False when no loop has
    // three usable points, when the triangulation fails (an ERROR line) or
    // without a plane; nothing is written to the stream then.
    bool writePlaneWithHoles(std::ostream& os, Face* face, Plane* plane);

    bool writeBodyWithoutPlane(std::ostream& os, Body* body);
    bool writeLumpWithoutPlane(std::ostream& os, Lump* lump);
    bool writeShellWithoutPlane(std::ostream& os, Shell* shell);
    // A null face: ERROR, nothing written, false.
    bool writeFaceWithoutPlane(std::ostream& os, Face* face);
    bool writeLoop(std::ostream& os, Loop* loop);
    bool writeCoEdge(std::ostream& os, CoEdge* coEdge);
    bool writeEdge(std::ostream& os, Edge* edge);
    bool writeVertex(std::ostream& os, Vertex* vertex);
    // A NURBS curve or a straight; false, and nothing written, for any other
    // curve.
    bool writeCurve3d(std::ostream& os, Curve3d* curve);
    bool writeStraight(std::ostream& os, Straight* straight);
    bool writeNurbsCurve3d(std::ostream& os, NurbsCurve3d* curve);
    bool writeNurbsControlPolygon(std::ostream& os, NurbsCurve3d* curve);

    InventorColor vertexColor{1, 1, 0, 0};
    InventorColor edgeColor{1, 0, 0, 0};
    InventorColor faceColor{0, 0, 1, 0};
    // Kept for callers that set them; no writer reads them.
    InventorColor reservedColor1{1, 1, 0, 0};
    InventorColor reservedColor2{0.25, 0.25, 0.25, 0};
    InventorColor controlPolygonColor{0.5, 0.5, 0.5, 0};
    InventorColor reservedColor3{0, 1, 0, 0};
    // Also draw the control polygon of a NURBS curve.
    bool writeControlPolygon = false;
    bool reservedFlag = false;
    // Trace lines on standard output.
    bool verbose = false;
    InventorColor markedVertexColor{0, 1, 0, 0};
    InventorColor markedEdgeColor{0, 1, 0, 0};
    InventorColor reservedColor4{1, 0, 0, 0};
    std::vector<Vertex*> markedVertices;
    std::vector<Edge*> markedEdges;
    std::vector<Face*> markedFaces;

private:
    // "Separator {", the filled face, "}" for a face with a first loop and a
    // start co-edge; otherwise the WARNING matching `marked`.
    void writeFaceSeparator(std::ostream& os, Face* face, bool marked);
};

} // namespace Kelvo

#endif
