// Output of B-rep shells as STEP files through OpenCASCADE.
#ifndef KELVO_WRITESTEPOCC_H
#define KELVO_WRITESTEPOCC_H

#include "action.h"

#include <TopoDS_Shell.hxx>

#include <string>
#include <vector>

namespace Kelvo {

class Shell;

// Converts kernel shells into OpenCASCADE shapes and writes them as one STEP
// file with the STEP writer's default settings.
// Owns: nothing of the kernel; every OpenCASCADE object it makes lives for
// one call only.
// Refers to: `shell` and the entries of `shells` (no references; the caller
// keeps them alive while an operation runs).
// Not registered: its type is 0 and its type test answers false.
// The four writing operations return false with an ERROR line when the
// transfer or the write does not succeed; a face or co-edge that cannot be
// converted is left out with a message and the rest is written. No
// OpenCASCADE exception leaves them. While one runs, OpenCASCADE's default
// messenger passes only failures, to standard error; its printers are back
// as they were when it returns.
class WriteStepOCC : public Action {
public:
    WriteStepOCC();
    ~WriteStepOCC() override;

    Type getType() const override;
    bool isOfType(Type type) const override;

    using Action::apply;
    // Empties `fileName` and forgets `shell`; `shells` keeps its entries.
    void reset() override;

    // `shell` as a shell (transfer mode as is).
    virtual bool apply();
    // `shell` inside one solid (manifold solid).
    virtual bool applyAsSolid();
    // Every shell of `shells` inside one common solid.
    virtual bool applyAllAsOneSolid();
    // Every shell of `shells` as a solid of its own, all in one file.
    virtual bool applyEachAsSolid();
    // The shell's faces as an OpenCASCADE shell whose faces share their
    // vertices and straight edges; co-edges shorter than 1e-4 are dropped.
    virtual TopoDS_Shell createOCCShell(Shell* shell);

    std::string fileName;
    Shell* shell = nullptr;
    std::vector<Shell*> shells;
};

} // namespace Kelvo

#endif
