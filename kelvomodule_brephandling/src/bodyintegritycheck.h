// The consistency check of a B-rep body, run before and after every repair
// and healing method: its findings are German lines on standard output.
#ifndef KELVO_BODYINTEGRITYCHECK_H
#define KELVO_BODYINTEGRITYCHECK_H

#include <cstdint>
#include <string>
#include <utility>

namespace Kelvo {

class Body;
class CoEdge;
class Face;
class Loop;

// Checks faces (surface and plane), loops (closed rings of at least three
// co-edges naming their loop), co-edges (links both ways, shared vertices
// with their neighbours, partners, reference count) and edges (one or two
// co-edges running opposite ways, a known curve, two distinct ends).
// Each defect is one line on standard output that begins with a line end;
// nothing goes to standard error. A check never changes the body.
// Owns: nothing; refers to nothing between checks. A plain class.
class BodyIntegrityCheck {
public:
    BodyIntegrityCheck() = default;

    void setBuildingName(std::string name) { buildingName = std::move(name); }

    // True when the body passed; a missing body and a body without faces
    // pass. A face chain that runs back into itself fails and ends there.
    bool checkBody(const Body* body) const;
    // The face's geometry; true with `checkFaceGeometry` off.
    bool checkFace(const Face* face, bool verbose) const;
    bool checkLoop(const Loop* loop) const;
    // The co-edge, its edge and the edge's vertices.
    bool checkCoEdge(const CoEdge* coEdge) const;

    // Distinct faces of the first shell, the count ending at a repeat.
    std::uint64_t countFaces(const Body* body) const;
    // Distinct vertices on the outer loops of those faces.
    std::uint64_t countVertices(const Body* body) const;

    // Also write the progress lines.
    bool verbose = false;
    // A co-edge without a parameter curve is a defect.
    bool reportMissingParCurve = false;
    // A co-edge without a partner is no defect.
    bool allowMissingPartner = false;
    // Faces of fewer than three distinct points and edges whose ends
    // coincide pass.
    bool ignoreDegeneracies = false;
    // Off: every face's geometry passes unexamined.
    bool checkFaceGeometry = true;
    // Set by the caller before each check; no line prints it.
    std::string buildingName = "RandomBuilding";
};

} // namespace Kelvo

#endif
