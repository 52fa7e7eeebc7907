// The printout of a heal result, written while the result is filled: the
// healing driver and the repair report their tracked changes through here.
// All lines go to standard output.
#ifndef KELVO_HEALRESULTREPORT_H
#define KELVO_HEALRESULTREPORT_H

#include <string>
#include <string_view>

class HealResult;

namespace Kelvo {

class Face;
class Vertex;

// The text and a line end (a view: a literal heading builds no string).
void printHealLine(std::string_view text);

// "--------------------------- ", the framing line of the printout.
extern const char* const healResultDashes;

// A line end, then the three lines of the "--- HEAL RESULT" heading.
void printHealResultHeading();

// The heading line, then eight blanks, the vertex's "PointID", two blanks
// and its point; the vertex goes into the result with that identifier.
void reportHealVertex(HealResult& result, const char* heading, const Vertex* vertex);

// What becomes of a face whose outer ring has fewer than three distinct
// point identifiers: the host cannot load such a ring.
enum class DegenerateFace {
    // Reported as deleted (a polygon the host has, whose stream it must drop).
    ReportDeleted,
    // Not reported at all (a polygon the host does not have, or a result that
    // lists no deletions: the host keeps the polygon it loaded).
    LeaveOut,
};

// The heading line, the face's "PolygonID" and its vertices loop by loop
// ("       innerLoop " before each hole), each vertex line followed by its
// address when `withAddresses` is set; the face goes into the result as a
// polygon stream (-1 before the outer ring, -2 before each hole).
// Every ring of the stream has at least three distinct identifiers: a
// vertex without identifier is left out of its ring (ERROR), a hole of
// fewer than three is left out of the stream (WARNING), and a face whose
// outer ring has fewer than three goes as `degenerate` says (WARNING).
// Returns whether the face went into the result with a stream.
bool reportHealPolygon(HealResult& result, const char* heading, const Face* face, bool withAddresses,
                       DegenerateFace degenerate);

// The lines "  delete Polygon : " and "     Polygon ID : " + id; the
// identifier goes into the result with an empty stream.
void reportHealDeletion(HealResult& result, int id);

} // namespace Kelvo

#endif
