// A B-rep vertex: one point of a body.
#ifndef KELVO_VERTEX_H
#define KELVO_VERTEX_H

#include "topology.h"

namespace Kelvo {

class Coordinate3d;

// A corner of a body.
// Owns: its coordinate (child), when it has one.
class Vertex : public Topology {
    KELVO_CLASS(Vertex)
public:
    // Adopts the coordinate; null gives a vertex without geometry.
    explicit Vertex(Coordinate3d* coordinate);
    // A vertex on a new coordinate at the point.
    explicit Vertex(const Point3d& point);
    ~Vertex() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    // The coordinate's point, or the origin.
    Point3d getLabelPoint() const override;

    Coordinate3d* getGeometry() const { return geometry; }

private:
    Coordinate3d* geometry = nullptr;
};

} // namespace Kelvo

#endif
