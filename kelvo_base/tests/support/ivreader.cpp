/*
 * Parses one Inventor file and reports success, error texts and bounding box. Read errors reach
 * the result through a C-style callback, installed before the file is opened.
 */
#include "ivreader.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

namespace KelvoTest {

namespace {
void collectReadError(const SoError* error, void* data) {
    // `data` is the pointer registered with the callback, here the `errors` string of the result
    // being filled.
    auto* text = static_cast<std::string*>(data);
    *text += error->getDebugString().getString();
    *text += "\n";
}
} // namespace

InventorReadResult readInventorFile(const std::string& path) {
    InventorReadResult result;
    SoDB::init();
    SoReadError::setHandlerCallback(collectReadError, &result.errors);
    SoInput input;
    if (!input.openFile(path.c_str())) {
        result.errors += "cannot open " + path + "\n";
        return result;
    }
    SoSeparator* root = SoDB::readAll(&input);
    input.closeFile();
    // A non-null root is not enough: a message collected during the parse also makes the read
    // fail, though the box is still computed.
    result.ok = root != nullptr && result.errors.empty();
    if (!root) return result;
    // A new node has reference count 0, and an action's own ref/unref pair would delete it during
    // `apply`.
    root->ref();
    SoGetBoundingBoxAction box{SbViewportRegion()};
    box.apply(root);
    const SbBox3f b = box.getBoundingBox();
    if (!b.isEmpty()) {
        result.hasBox = true;
        for (int i = 0; i < 3; ++i) {
            result.min[i] = b.getMin()[i];
            result.max[i] = b.getMax()[i];
        }
    }
    root->unref();
    SoReadError::setHandlerCallback(nullptr, nullptr);
    return result;
}

} // namespace KelvoTest
