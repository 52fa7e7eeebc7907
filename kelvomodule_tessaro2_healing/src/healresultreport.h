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

// The heading line, the face's "PolygonID" and its vertices loop by loop
// ("       innerLoop " before each hole), each vertex line followed by its
// address when `withAddresses` is set; the face goes into the result as a
// polygon stream (-1 before the outer ring, -2 before each hole).
void reportHealPolygon(HealResult& result, const char* heading, const Face* face, bool withAddresses);

} // namespace Kelvo

#endif
