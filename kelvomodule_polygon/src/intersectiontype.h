// The kinds of a polygon intersection, as the intersection records carry them.
#ifndef KELVO_INTERSECTIONTYPE_H
#define KELVO_INTERSECTIONTYPE_H

namespace Kelvo {

enum IntersectionType {
  PARTIALLY_EMBEDDED_EDGE = 0,
  FULLY_EMBEDDED_EDGE = 1,
  PARTIALLY_EMBEDDED_POLYGON = 2,
  POLYGON_1_FULLY_EMBEDDED = 3,
  POLYGON_2_FULLY_EMBEDDED = 4,
  NORMAL_INTERSECTION = 5,
  UNDEFINED_INTERSECTION = 6,
  MAX_INTERSECTION = 7
};

} // namespace Kelvo

#endif
