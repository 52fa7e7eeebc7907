#include "healresultreport.h"

#include "brepobject_navigate.h"
#include "healresult.h"
#include "kelvolog.h"
#include "trackchanges.h"

#include <charconv>
#include <iostream>

namespace Kelvo {

namespace {

// Every vertex of every reported polygon prints this line: in the plain
// stream state the identifier and the address are formatted here, as the
// stream would ("0x" and lower-case hex digits for a non-null address).
void vertexLine(const Vertex* v, int id, const Point3d& p, bool withAddress) {
    if (!plainNumberFormat(std::cout)) {
        std::cout << "        " << id << "  ";
        printPoint3d(std::cout, &p);
        if (withAddress) std::cout << " " << static_cast<const void*>(v);
        endLine(std::cout);
        return;
    }
    char text[32] = "        ";
    char* at = std::to_chars(text + 8, text + sizeof text - 2, id).ptr;
    *at++ = ' ';
    *at++ = ' ';
    std::cout.write(text, at - text);
    printPoint3d(std::cout, &p);
    if (withAddress) {
        text[0] = ' ';
        at = formatAddress(text + 1, text + sizeof text, v);
        std::cout.write(text, at - text);
    }
    endLine(std::cout);
}

} // namespace

const char* const healResultDashes = "--------------------------- ";

void printHealLine(std::string_view text) {
    std::cout << text;
    endLine(std::cout);
}

void printHealResultHeading() {
    endLine(std::cout);
    printHealLine(healResultDashes);
    printHealLine("--- HEAL RESULT ----------- ");
    printHealLine(healResultDashes);
}

void reportHealVertex(HealResult& result, const char* heading, const Vertex* vertex) {
    printHealLine(heading);
    const int id = TrackChanges::getPointID(vertex);
    const Point3d p = vertex->getLabelPoint();
    vertexLine(vertex, id, p, false);
    result.addChangedOrAddedVertex(id, p.x, p.y, p.z);
}

void reportHealPolygon(HealResult& result, const char* heading, const Face* face, bool withAddresses) {
    printHealLine(heading);
    const int id = TrackChanges::getPolygonID(face);
    // As std::to_string writes it, without building the string.
    char idLine[40] = "     Polygon ID : ";
    const std::size_t prefix = std::char_traits<char>::length(idLine);
    const char* const idEnd = std::to_chars(idLine + prefix, idLine + sizeof idLine, id).ptr;
    printHealLine(std::string_view(idLine, idEnd - idLine));
    printHealLine("     Vertex IDs : ");
    PolygonStream stream;
    stream.reserve(16);
    bool first = true;
    walkFaceLoops(face, [&](Loop* loop) {
        if (first) {
            stream.push_back(polygonStreamStart);
            first = false;
        } else {
            printHealLine("       innerLoop ");
            stream.push_back(polygonStreamHole);
        }
        for (const Vertex* v : getAllVerticesForLoop(loop)) {
            const int id = TrackChanges::getPointID(v);
            vertexLine(v, id, v->getLabelPoint(), withAddresses);
            stream.push_back(id);
        }
    });
    result.addChangedOrAddedPolygon(id, std::move(stream));
}

} // namespace Kelvo
