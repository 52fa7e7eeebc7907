#define KELVO_SOURCE "healresultreport"
#include "healresultreport.h"

#include "brepobject_navigate.h"
#include "healresult.h"
#include "kelvolog.h"
#include "trackchanges.h"

#include <charconv>
#include <iostream>
#include <vector>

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

const char* const reportPolygonOp = "Kelvo::reportHealPolygon";

struct RingVertex {
    const Vertex* vertex;
    int id;
};
using Ring = std::vector<RingVertex>;

// Whether the ring holds three distinct identifiers (all of them >= 0); it
// stops at the third.
bool hasThreeDistinct(const Ring& ring) {
    int first = -1;
    int second = -1;
    for (const RingVertex& r : ring) {
        if (first < 0)
            first = r.id;
        else if (r.id != first && second < 0)
            second = r.id;
        else if (r.id != first && r.id != second)
            return true;
    }
    return false;
}

// "     Polygon ID : " + id, as std::to_string writes it, without building
// the string.
void polygonIdLine(int id) {
    char line[40] = "     Polygon ID : ";
    const std::size_t prefix = std::char_traits<char>::length(line);
    const char* const end = std::to_chars(line + prefix, line + sizeof line, id).ptr;
    printHealLine(std::string_view(line, end - line));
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

void reportHealDeletion(HealResult& result, int id) {
    printHealLine("  delete Polygon : ");
    polygonIdLine(id);
    result.addChangedOrAddedPolygon(id, PolygonStream{});
}

bool reportHealPolygon(HealResult& result, const char* heading, const Face* face, bool withAddresses,
                       DegenerateFace degenerate) {
    const int id = TrackChanges::getPolygonID(face);
    // The rings as the host will read them: a body keeps one vertex per
    // distinct point, so a host ring that repeats a point may come back with
    // two, which the host refuses, as it refuses -1 inside a ring.
    std::vector<Ring> rings;
    walkFaceLoops(face, [&](Loop* loop) {
        Ring ring;
        for (const Vertex* v : getAllVerticesForLoop(loop)) {
            const int pointId = TrackChanges::getPointID(v);
            if (pointId < 0) {
                KLOG_ERROR(reportPolygonOp,
                           "polygon " << id << ": a vertex without point identifier is left out of its ring");
                continue;
            }
            ring.push_back({v, pointId});
        }
        if (!rings.empty() && !hasThreeDistinct(ring)) {
            KLOG_WARNING(reportPolygonOp,
                         "polygon " << id << ": a hole of fewer than three distinct points is left out");
            return;
        }
        rings.push_back(std::move(ring));
    });
    if (rings.empty() || !hasThreeDistinct(rings.front())) {
        if (degenerate == DegenerateFace::ReportDeleted) {
            KLOG_WARNING(reportPolygonOp,
                         "polygon " << id << " has fewer than three distinct points: reported deleted");
            reportHealDeletion(result, id);
        } else {
            KLOG_WARNING(reportPolygonOp,
                         "polygon " << id << " has fewer than three distinct points: left out of the result");
        }
        return false;
    }

    printHealLine(heading);
    polygonIdLine(id);
    printHealLine("     Vertex IDs : ");
    PolygonStream stream;
    stream.reserve(16);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        if (r == 0) {
            stream.push_back(polygonStreamStart);
        } else {
            printHealLine("       innerLoop ");
            stream.push_back(polygonStreamHole);
        }
        for (const RingVertex& v : rings[r]) {
            vertexLine(v.vertex, v.id, v.vertex->getLabelPoint(), withAddresses);
            stream.push_back(v.id);
        }
    }
    result.addChangedOrAddedPolygon(id, std::move(stream));
    return true;
}

} // namespace Kelvo
