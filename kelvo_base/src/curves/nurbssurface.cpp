// Presents a NURBS surface geometry as a kernel entity and writes it to Inventor in two ways.
// writeToInventor lets the geometry write itself, whereas writeSampledToInventor evaluates it on a
// grid and emits temporary polylines along both parameter directions. Evaluation is forwarded to
// the held geometry.
#define KELVO_SOURCE "nurbssurface"

#include "nurbssurface.h"

#include "coordinate3d.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "polyline.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(NurbsSurface)

namespace {

// Samples per wire and wires per direction of the sampled picture.
constexpr int samplesPerLine = 10;

// One wire through the given points, written and destroyed again.
void writeWire(std::ostream& os, const Coordinate3dList& coordinates) {
    // The coordinates are distinct objects, so `closed` leaves the line open.
    PolyLine* line = new PolyLine(coordinates, true);
    // The reference is taken before writing, so the line is held for the whole of the output.
    const EntityRef hold(line);
    line->writeToInventor(os);
}

} // namespace

NurbsSurface::NurbsSurface(const GmNurbsSurface& geometry) {
    surface = geometry;
}

NurbsSurface::~NurbsSurface() = default;

void NurbsSurface::print(std::ostream& os) const {
    os << indentation();
    printEntityHeader(os, "NurbsSurface", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- surface = ";
        surface.print(os);
        endLine(os);
    }
    printClose(os);
}

bool NurbsSurface::writeToInventor(std::ostream& os) const {
    writeDefName(os, "NurbsSurface", ident.value());
    surface.writeToInventor(os);
    os << "}";
    endLine(os);
    return true;
}

// The point is a parameter pair: x is u and y is v.
Point3d NurbsSurface::evaluatePosition(const Point2d& uv) const {
    return surface.evaluate(uv.x, uv.y);
}

// Draws 10 wires of constant u followed by 10 of constant v, which takes 200 evaluations in all.
bool NurbsSurface::writeSampledToInventor(std::ostream& os) const {
    writeDefName(os, "NurbsSurface", ident.value());
    const Interval uRange = surface.getKnotVectorU().getInterval();
    const Interval vRange = surface.getKnotVectorV().getInterval();
    // Ten samples have nine gaps, so both ends of the range are drawn: a range of 0 to 9 gives
    // steps of 1.
    const double du = (uRange.max - uRange.min) / (samplesPerLine - 1);
    const double dv = (vRange.max - vRange.min) / (samplesPerLine - 1);

    // Comes before the wires because an Inventor material applies to the shapes that follow it in
    // the same group. It is opaque blue.
    os << "Material {";
    endLine(os);
    os << "   diffuseColor " << 0 << " " << 0 << " " << 1;
    endLine(os);
    os << "   transparency " << 0;
    endLine(os);
    os << "}";
    endLine(os);
    endLine(os);
    endLine(os);

    double u = uRange.min;
    for (int i = 0; i < samplesPerLine; ++i, u += du) {
        Coordinate3dList coordinates;
        double v = vRange.min;
        for (int j = 0; j < samplesPerLine; ++j, v += dv)
            coordinates.push_back(new Coordinate3d(surface.evaluate(u, v)));
        writeWire(os, coordinates);
    }
    double v = vRange.min;
    for (int j = 0; j < samplesPerLine; ++j, v += dv) {
        Coordinate3dList coordinates;
        // u has to restart for each wire, since the loop before it left u past the end of the
        // range.
        u = uRange.min;
        for (int i = 0; i < samplesPerLine; ++i, u += du)
            coordinates.push_back(new Coordinate3d(surface.evaluate(u, v)));
        writeWire(os, coordinates);
    }
    os << "}";
    endLine(os);
    return true;
}

} // namespace Kelvo
