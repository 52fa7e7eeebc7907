/*
 * Formats diagnostics, object dumps and Open Inventor fragments for the rest of the library.
 * Nested dumps share one global indent level, which the line writers turn into leading blanks, and
 * named scene nodes share one global counter. Log calls pick their stream by severity, and lines
 * are ended through endLine, which also flushes. Several helpers open a brace that their caller
 * has to close.
 */
#include "kelvolog.h"

#include <iostream>
#include <limits>

namespace Kelvo {

// Counted in blanks, not in nesting steps; one step is two blanks.
int indentLevel = 0;
int inventorDefCounter = 0;

int takeInventorDefNumber() noexcept {
    const int number = inventorDefCounter;
    // Wraps to 0 instead of overflowing, so numbers repeat only after the whole non-negative int
    // range has been used.
    inventorDefCounter = number == std::numeric_limits<int>::max() ? 0 : number + 1;
    return number;
}

namespace {
const char kBlanks[] =
    "                                                  "
    "                                                  ";
// The extra character is the terminating null, on which the pointer arithmetic in indentation
// relies.
static_assert(sizeof(kBlanks) == 101, "indentation text holds 100 blanks");

// Standard error stays unit-buffered and tied to standard output, so lines
// of both streams appear in the order they were written.
struct StreamSetup {
    StreamSetup() {
        std::cerr.tie(&std::cout);
        std::cerr.setf(std::ios::unitbuf);
    }
} streamSetup;

const char* severityWord(Severity s) {
    switch (s) {
    case Severity::Error: return "ERROR : ";
    case Severity::Warning: return "WARNING : ";
    case Severity::Todo: return "TODO : ";
    }
    // Reached only by a value outside the enumerators; the message is then written without a
    // severity word.
    return "";
}

// To-do notes go to standard output, errors and warnings to standard error.
std::ostream& streamFor(Severity s) { return s == Severity::Todo ? std::cout : std::cerr; }
} // namespace

// Returns a pointer into the shared text, so nothing is allocated or to be freed. Level 4 points
// at offset 96, leaving 4 blanks before the null. A level outside 0 to 100 gives no indentation at
// all.
const char* indentation(int level) {
    if (level < 0 || level > 100) return "";
    return kBlanks + (100 - level);
}

const char* indentation() { return indentation(indentLevel); }

// The flush keeps the lines written so far visible if the program stops abruptly.
std::ostream& endLine(std::ostream& os) { return os << '\n' << std::flush; }

void logDiagnostic(Severity severity, const char* source, const char* operation, int line,
                   const std::string& message) {
    std::ostream& os = streamFor(severity);
    os << indentation() << severityWord(severity) << source << "::" << operation << "() : " << line
       << " : " << message;
    endLine(os);
}

void logError(const char* source, const char* operation, int line, const std::string& message) {
    logDiagnostic(Severity::Error, source, operation, line, message);
}

void logWarning(const char* source, const char* operation, int line, const std::string& message) {
    logDiagnostic(Severity::Warning, source, operation, line, message);
}

void logTodo(const char* source, const char* operation, int line, const std::string& message) {
    logDiagnostic(Severity::Todo, source, operation, line, message);
}

void logTrace(const char* source, const char* operation, int line, const std::string& message) {
    std::cout << indentation() << source << " : " << operation << "() : " << line << " : "
              << message;
    endLine(std::cout);
}

// Adds neither indentation nor a severity word: the severity picks the stream alone, and callers
// put a prefix such as "ERROR : " in the text.
void logShort(Severity severity, const std::string& text) {
    std::ostream& os = streamFor(severity);
    os << text;
    endLine(os);
}

void unindent() { indentLevel -= 2; }

void printHeader(std::ostream& os, const std::string& name, int ident, const void* address) {
    os << name << "_" << ident << " : " << address << " {";
    endLine(os);
}

void printEntityHeader(std::ostream& os, const std::string& name, int ident, const void* address,
                       int refCount) {
    os << name << "_" << ident << " : " << address << " : " << refCount << " {";
    endLine(os);
}

// Leaves the line open, so a nested object can end inside its parent's line and the parent calls
// endLine.
void printClose(std::ostream& os) { os << indentation() << "}"; }

void printNull(std::ostream& os, const char* className) {
    os << indentation() << className << "( NULL)";
}

// The running number keeps the name distinct when the same object is written twice, as in "DEF
// CoEdge_5+0" and "DEF CoEdge_5+1". The caller writes the closing brace.
void writeDefName(std::ostream& os, const std::string& className, int ident) {
    os << "DEF " << className << "_" << ident << "+" << takeInventorDefNumber() << " Separator {";
    endLine(os);
}

// Draws an upright line of length 30 from the point and puts the label at its upper end; z = 5
// gives a top of 35. The inner separator confines the colour and coordinates to the line, and the
// outer one confines the translation to this label.
void writeLabelNode(std::ostream& os, double x, double y, double z, const std::string& label) {
    const double top = z + 30.0;
    os << "Separator {";
    endLine(os);
    os << "Separator {";
    endLine(os);
    os << "Material {\n diffuseColor .9 0.85 0.6\n}";
    endLine(os);
    os << "Coordinate3 {";
    endLine(os);
    os << " point[ ";
    endLine(os);
    os << x << " " << y << " " << z << ",";
    endLine(os);
    os << x << " " << y << " " << top << ",";
    endLine(os);
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "LineSet {";
    endLine(os);
    os << " startIndex 0";
    endLine(os);
    os << " numVertices 2";
    endLine(os);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
    os << "Transform {";
    endLine(os);
    os << " translation " << x << " " << y << " " << top;
    endLine(os);
    os << "}";
    endLine(os);
    os << "Text2 { string [ \"" << label << "\" ] }";
    endLine(os);
    os << "}";
    endLine(os);
}

void printListHeader(std::ostream& os, const char* listName, std::size_t size) {
    os << listName << " {";
    endLine(os);
    // Indents the entry by one step without touching the global level; the items and the closing
    // brace are left to the caller.
    os << indentation(indentLevel + 2) << "- size = " << size;
    endLine(os);
}

void printListItemPrefix(std::ostream& os, std::size_t index) {
    os << indentation() << "- [" << index << "] = ";
}

} // namespace Kelvo
