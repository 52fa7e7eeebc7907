// Diagnostics, trace lines and the shared print nesting level of the kernel.
//
// Every module writes its problems through these helpers only, so the line
// format stays one: indentation, severity, source name, "::", operation,
// "() : ", line, " : ", message. Each line ends with a flush.
#ifndef KELVO_KELVOLOG_H
#define KELVO_KELVOLOG_H

#include <cstddef>
#include <iosfwd>
#include <sstream>
#include <string>

namespace Kelvo {

// Print nesting level, raised by 2 per open block.
extern int indentLevel;
// Process-wide counter behind every Open Inventor DEF name.
extern int inventorDefCounter;
// The counter's number for the next DEF name; after the largest int it
// starts again at 0, so a long-lived host never overflows it or writes a
// negative suffix.
int takeInventorDefNumber() noexcept;

// Blanks for the current level; empty outside 0..100.
const char* indentation();
const char* indentation(int level);

// Newline and flush: the end of every diagnostic and print line.
std::ostream& endLine(std::ostream& os);

enum class Severity { Error, Warning, Todo };

// Full diagnostic line. ERROR and WARNING go to standard error, TODO to
// standard output.
void logDiagnostic(Severity severity, const char* source, const char* operation, int line,
                   const std::string& message);
void logError(const char* source, const char* operation, int line, const std::string& message);
void logWarning(const char* source, const char* operation, int line, const std::string& message);
void logTodo(const char* source, const char* operation, int line, const std::string& message);
// Trace line on standard output: no severity word, " : " after the source name.
void logTrace(const char* source, const char* operation, int line, const std::string& message);

// Short form: a fixed text holding severity, operation and message, written
// without indentation, source or line.
void logShort(Severity severity, const std::string& text);

// Raises the nesting level by 2 for its lifetime; restores it on every way
// out, exceptions included.
class IndentGuard {
public:
    IndentGuard() { indentLevel += 2; }
    ~IndentGuard() { indentLevel -= 2; }
    IndentGuard(const IndentGuard&) = delete;
    IndentGuard& operator=(const IndentGuard&) = delete;
};

// Lowers the level by 2: the closing step of a print block.
void unindent();

// Print-block helpers. `printHeader` writes "Name_ident : address {" and an
// end of line; `printEntityHeader` adds " : refCount" before the brace;
// `printClose` writes the indentation and "}" without an end of line.
void printHeader(std::ostream& os, const std::string& name, int ident, const void* address);
void printEntityHeader(std::ostream& os, const std::string& name, int ident, const void* address,
                       int refCount);
void printClose(std::ostream& os);
// "<indent>Name( NULL)": the text of a missing nested object.
void printNull(std::ostream& os, const char* className);

// One DEF node name: "DEF Name_ident+counter Separator {" and an end of line;
// takes the counter once.
void writeDefName(std::ostream& os, const std::string& className, int ident);

// Open Inventor label node of an object anchored at (x, y, z): a short line
// up to z + 30 and the label text there. Writes no DEF name.
void writeLabelNode(std::ostream& os, double x, double y, double z, const std::string& label);

// List-block helpers: `printListHeader` writes "Name {" and the "- size = n"
// line one level in; the caller then raises the level (IndentGuard) for the
// elements, each starting with `printListItemPrefix`, and after lowering it
// closes the block with `printClose`.
void printListHeader(std::ostream& os, const char* listName, std::size_t size);
void printListItemPrefix(std::ostream& os, std::size_t index);

// The whole list block of objects held by pointer; a null entry is written
// as `nullText` directly after "] = ".
template <class List>
std::ostream& printPointerList(std::ostream& os, const char* listName, const char* nullText, const List& list) {
    printListHeader(os, listName, list.size());
    {
        IndentGuard guard;
        for (std::size_t i = 0; i < list.size(); ++i) {
            printListItemPrefix(os, i);
            if (list[i])
                list[i]->print(os);
            else
                os << nullText;
            endLine(os);
        }
    }
    printClose(os);
    return os;
}

} // namespace Kelvo

// Each source file defines KELVO_SOURCE as its own name without extension,
// for example: #define KELVO_SOURCE "gmstraight"
#define KELVO_LOG_AT_(fn, op, msg)                                                     \
    do {                                                                               \
        std::ostringstream kelvo_log_text_;                                            \
        kelvo_log_text_ << msg;                                                        \
        ::Kelvo::fn(KELVO_SOURCE, op, __LINE__, kelvo_log_text_.str());                \
    } while (0)
#define KLOG_ERROR(op, msg) KELVO_LOG_AT_(logError, op, msg)
#define KLOG_WARNING(op, msg) KELVO_LOG_AT_(logWarning, op, msg)
#define KLOG_TODO(op, msg) KELVO_LOG_AT_(logTodo, op, msg)
#define KLOG_TRACE(op, msg) KELVO_LOG_AT_(logTrace, op, msg)

#endif
