// Reads an Open Inventor file with a real reader (Coin3D), so tests check
// that what the library writes parses, and where its geometry lies.
#ifndef KELVO_IVREADER_H
#define KELVO_IVREADER_H

#include <string>

namespace KelvoTest {

struct InventorReadResult {
    bool ok = false;           // parsed without a read error
    std::string errors;        // the reader's messages
    bool hasBox = false;       // the scene has geometry
    double min[3] = {0, 0, 0}; // its bounding box
    double max[3] = {0, 0, 0};
};

InventorReadResult readInventorFile(const std::string& path);

} // namespace KelvoTest

#endif
