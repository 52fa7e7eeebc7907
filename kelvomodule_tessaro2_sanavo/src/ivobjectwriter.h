// Names and writes the intermediate Open Inventor files of a repair run:
// the body of a building after a step, with what the step touched
// highlighted, under a name made of the building, the methods run so far,
// the round, the step and an optional suffix.
#ifndef KELVO_IVOBJECTWRITER_H
#define KELVO_IVOBJECTWRITER_H

#include <string>
#include <vector>

namespace Kelvo {

class Body;
class Edge;
class Face;
class SanavoBuilding;
class SanavoClass;
class Vertex;

using IVFaceList = std::vector<Face*>;
using IVEdgeList = std::vector<Edge*>;
using IVVertexList = std::vector<Vertex*>;
using IVBodyList = std::vector<Body*>;

// The directory of every intermediate file; it is not created.
extern const char* const kIntermediateIVDirectory;

// Owns: four strings. Refers to: nothing (it holds no file and no entity).
class IVObjectWriter {
public:
    IVObjectWriter() = default;

    void appendTag(const std::string& tag) { tags += tag; }
    // The decimal text of n; -1 makes it empty.
    void setRound(int n);
    void setStep(int n);
    // "_" + tags + "_" + round + "_" + step; the suffix stays.
    std::string getLabel() const;

    // The building's working body, with the given entities highlighted.
    void writeIVObject(SanavoBuilding* building);
    void writeIVObject(SanavoBuilding* building, IVEdgeList edges, IVVertexList vertices);
    void writeIVObject(SanavoBuilding* building, IVFaceList faces);
    void writeIVObject(SanavoBuilding* building, IVFaceList faces, IVVertexList vertices);
    void writeIVObject(SanavoBuilding* building, IVFaceList faces, IVEdgeList edges);
    // A body of no building: named "randomBuilding".
    void writeIVObject(Body* body, IVFaceList faces, IVEdgeList edges, IVVertexList vertices);
    // Every building not removed, in the driver's order.
    void writeIVObjectForAllBuildings(SanavoClass* repair);

    // The file name (without directory and ".iv") of the next file of a
    // building named `base`; uses the suffix up. Within the system's limit
    // of 255 bytes for a file name (".iv" included): beyond it the oldest
    // method letters go first.
    std::string takeFileName(const std::string& base);

    std::string tags;
    std::string round;
    std::string step;
    std::string suffix;

private:
    void write(const std::string& base, Body* body, IVFaceList faces, IVEdgeList edges, IVVertexList vertices);
};

// The decimal run index of the building's first feature.
std::string getBuildingIdText(const SanavoBuilding* building);

// One file "./_ivFiles/" + name + ".iv": the body (see-through), further
// bodies in grey (wire frames when `wireframe`), the marked entities on
// top. A file that cannot be opened loses its output silently.
void writeIVFile(const std::string& name, Body* body, IVBodyList furtherBodies, bool wireframe, IVFaceList faces,
                 IVEdgeList edges, IVVertexList vertices);

} // namespace Kelvo

#endif
