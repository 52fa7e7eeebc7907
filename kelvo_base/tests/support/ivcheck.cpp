// Command-line form of the Inventor reader check, for tests outside C++:
// prints "OK xmin ymin zmin xmax ymax zmax" (or "OK empty") and exits 0, or
// prints the read errors and exits 1.
#include "ivreader.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kelvo_ivcheck <file.iv>\n";
        return 2;
    }
    const KelvoTest::InventorReadResult r = KelvoTest::readInventorFile(argv[1]);
    if (!r.ok) {
        std::cout << "READ ERROR\n" << r.errors;
        return 1;
    }
    if (!r.hasBox) {
        std::cout << "OK empty\n";
        return 0;
    }
    std::cout << "OK " << r.min[0] << " " << r.min[1] << " " << r.min[2] << " " << r.max[0] << " "
              << r.max[1] << " " << r.max[2] << "\n";
    return 0;
}
