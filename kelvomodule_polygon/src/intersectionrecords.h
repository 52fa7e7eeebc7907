// Result records of the polygon intersections: one piece of the
// intersection of two polygons each, kept by the intersection actions in a
// newest-first list.
#ifndef KELVO_INTERSECTIONRECORDS_H
#define KELVO_INTERSECTIONRECORDS_H

#include "intersection.h"
#include "intersectiontype.h"

#include <cstddef>
#include <iosfwd>

namespace Kelvo {

class Polygon;
class Polygon2d;
class PolyLine;
class PolyLine2d;

// One piece of the intersection of two 2-D polygons.
// Owns: one reference of `polyLine` (held, not a child link), and through it
// the polyline's segments and coordinates.
// Refers to: `polygon1`, `polygon2` (not owned); `next` (the record made
// before it in the same list; the list holds its reference).
class Polygon2dPolygon2dInt : public Intersection {
    KELVO_CLASS(Polygon2dPolygon2dInt)
public:
    Polygon2dPolygon2dInt(Polygon2d* polygon1, Polygon2d* polygon2, PolyLine2d* polyLine, int type);
    Polygon2dPolygon2dInt(const Polygon2dPolygon2dInt&) = delete;
    Polygon2dPolygon2dInt& operator=(const Polygon2dPolygon2dInt&) = delete;
    ~Polygon2dPolygon2dInt() override;

    // Header, the two polygons, then the polyline of this record and of
    // every record after it.
    void print(std::ostream& os) const override;
    // Both polygons and the polylines of this record and every record after
    // it, red to yellow; false and nothing written without a polyline.
    bool writeToInventor(std::ostream& os) const override;

    PolyLine2d* getPolyLine() const { return polyLine; }

    Polygon2dPolygon2dInt* next = nullptr;
    Polygon2d* polygon1;
    Polygon2d* polygon2;
    int type;

private:
    PolyLine2d* polyLine;
};

// One piece of the intersection of two planar polygons in space.
// Owns: one reference of `polyLine` (held, not a child link), and through it
// the polyline's segments and coordinates.
// Refers to: `polygon1`, `polygon2` (not owned); `next` (the record made
// before it in the same list; the list holds its reference).
class PolygonPolygonInt : public Intersection {
    KELVO_CLASS(PolygonPolygonInt)
public:
    PolygonPolygonInt(Polygon* polygon1, Polygon* polygon2, PolyLine* polyLine, int type);
    PolygonPolygonInt(const PolygonPolygonInt&) = delete;
    PolygonPolygonInt& operator=(const PolygonPolygonInt&) = delete;
    ~PolygonPolygonInt() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;

    PolyLine* getPolyLine() const { return polyLine; }

    PolygonPolygonInt* next = nullptr;
    Polygon* polygon1;
    Polygon* polygon2;
    int type;

private:
    PolyLine* polyLine;
};

// The newest-first result list of an intersection action.
// Owns: one reference of every record in it.
// Dying or `release` gives the references back; a record that a reader
// still holds survives with its `next` cleared.
template <class Record>
class IntersectionList {
public:
    IntersectionList() = default;
    IntersectionList(const IntersectionList&) = delete;
    IntersectionList& operator=(const IntersectionList&) = delete;
    ~IntersectionList() { release(); }

    Record* head() const { return first; }
    std::size_t size() const { return count; }

    // Takes one reference of the record and puts it in front.
    void pushFront(Record* record) {
        record->ref();
        record->next = first;
        first = record;
        ++count;
    }

    void release() {
        Record* r = first;
        first = nullptr;
        for (std::size_t i = 0; r && i < count; ++i) {
            Record* following = r->next;
            r->next = nullptr;
            r->unref();
            r = following;
        }
        count = 0;
    }

private:
    Record* first = nullptr;
    std::size_t count = 0;
};

} // namespace Kelvo

#endif
