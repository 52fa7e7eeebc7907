// Prints a rotation as axis and angle and writes it in Inventor syntax. writeToInventor wraps the
// line from writeRotationField in a Rotation node; that line alone fits into a node already
// opened. The angle goes out unconverted, and both writers return true whatever the stream's
// state.
#define KELVO_SOURCE "gmrotation"

#include "gmrotation.h"

#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

GmRotation::~GmRotation() = default;

void GmRotation::print(std::ostream& os) const {
    os << "GmRotation( " << static_cast<const void*>(this) << ") {";
    endLine(os);
    {
        IndentGuard guard;
        os << indentation() << "- axis  = ";
        printUnitVector3d(os, axis);
        endLine(os);
        os << indentation() << "- angle = " << angle;
        endLine(os);
    }
    printClose(os);
}

bool GmRotation::writeToInventor(std::ostream& os) const {
    os << "Rotation {";
    endLine(os);
    writeRotationField(os);
    os << "}";
    endLine(os);
    return true;
}

bool GmRotation::writeRotationField(std::ostream& os) const {
    os << "rotation " << axis.x << " " << axis.y << " " << axis.z << " " << angle;
    endLine(os);
    return true;
}

} // namespace Kelvo
