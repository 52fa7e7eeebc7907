#define KELVO_SOURCE "ivobjectwriter"
#include "ivobjectwriter.h"

#include "body.h"
#include "halvorfeature.h"
#include "kelvolog.h"
#include "sanavobuilding.h"
#include "pathcomponent.h"
#include "sanavoclass.h"
#include "writetoinventor.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <utility>

namespace Kelvo {

const char* const kIntermediateIVDirectory = "./_ivFiles/";

namespace {
std::string numberText(int n) { return n == -1 ? std::string() : std::to_string(n); }

// The system's limit on one file name, ".iv" included.
constexpr std::size_t maxFileNameBytes = 255;
constexpr std::size_t maxNameBytes = maxFileNameBytes - 3;
} // namespace

void IVObjectWriter::setRound(int n) { round = numberText(n); }
void IVObjectWriter::setStep(int n) { step = numberText(n); }

std::string IVObjectWriter::getLabel() const { return "_" + tags + "_" + round + "_" + step; }

std::string IVObjectWriter::takeFileName(const std::string& base) {
    // Only the building's name comes from the host; the rest is ours.
    std::string building = safePathComponent(base);
    std::string after = "_" + round + "_" + step;
    if (!suffix.empty()) {
        after += "_" + suffix;
        suffix.clear();
    }
    // Every round of the driver adds a letter: past the system's limit the
    // oldest letters go, so that the file is still written under the
    // building's name, round, step and suffix.
    const std::size_t fixed = building.size() + 1 + after.size();
    const std::size_t drop = fixed + tags.size() > maxNameBytes ? fixed + tags.size() - maxNameBytes : 0;
    std::string name = building + "_" + tags.substr(std::min(drop, tags.size())) + after;
    // Without letters only a long building name with a long suffix is still
    // over: the building's name is cut, then whatever remains over.
    if (name.size() > maxNameBytes) {
        const std::size_t over = name.size() - maxNameBytes;
        if (over < building.size()) name.erase(building.size() - over, over);
        name.resize(std::min(name.size(), maxNameBytes));
    }
    return name;
}

void IVObjectWriter::write(const std::string& base, Body* body, IVFaceList faces, IVEdgeList edges,
                           IVVertexList vertices) {
    const std::string name = takeFileName(base);
    std::cout << "   -> writeIVObject (new) : " << name;
    endLine(std::cout);
    writeIVFile(name, body, {}, false, std::move(faces), std::move(edges), std::move(vertices));
}

void IVObjectWriter::writeIVObject(SanavoBuilding* b) { write(b->getName(), b->getWorkingBody(), {}, {}, {}); }

void IVObjectWriter::writeIVObject(SanavoBuilding* b, IVEdgeList edges, IVVertexList vertices) {
    write(b->getName(), b->getWorkingBody(), {}, std::move(edges), std::move(vertices));
}

void IVObjectWriter::writeIVObject(SanavoBuilding* b, IVFaceList faces) {
    write(b->getName(), b->getWorkingBody(), std::move(faces), {}, {});
}

void IVObjectWriter::writeIVObject(SanavoBuilding* b, IVFaceList faces, IVVertexList vertices) {
    write(b->getName(), b->getWorkingBody(), std::move(faces), {}, std::move(vertices));
}

void IVObjectWriter::writeIVObject(SanavoBuilding* b, IVFaceList faces, IVEdgeList edges) {
    write(b->getName(), b->getWorkingBody(), std::move(faces), std::move(edges), {});
}

void IVObjectWriter::writeIVObject(Body* body, IVFaceList faces, IVEdgeList edges, IVVertexList vertices) {
    write("randomBuilding", body, std::move(faces), std::move(edges), std::move(vertices));
}

void IVObjectWriter::writeIVObjectForAllBuildings(SanavoClass* repair) {
    for (SanavoBuilding* b : repair->getBuildings())
        if (b->isPresent()) writeIVObject(b);
}

std::string getBuildingIdText(const SanavoBuilding* building) {
    return std::to_string(building->features.front()->getRunIndex());
}

void writeIVFile(const std::string& name, Body* body, IVBodyList furtherBodies, bool wireframe, IVFaceList faces,
                 IVEdgeList edges, IVVertexList vertices) {
    WriteToInventor writer;
    writer.markedFaces = std::move(faces);
    writer.markedEdges = std::move(edges);
    writer.markedVertices = std::move(vertices);
    // An unwritable directory loses the output; the stream ignores writes.
    std::ofstream os = openInventorFile(name, kIntermediateIVDirectory);
    if (body) {
        writer.faceColor.transparency = 0.8;
        writer.edgeColor.transparency = 0.7;
        writer.vertexColor.transparency = 0.6;
        writer.writeBodySimplified(os, body);
    }
    for (Body* further : furtherBodies) {
        writer.faceColor = writer.edgeColor = writer.vertexColor = InventorColor{0.75, 0.75, 0.75, 0};
        if (wireframe)
            writer.writeBodyWithoutPlane(os, further);
        else
            writer.writeBodySimplified(os, further);
    }
}

} // namespace Kelvo
