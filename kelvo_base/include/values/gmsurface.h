// Abstract root of the surface values (planes, NURBS surfaces).
#ifndef KELVO_GMSURFACE_H
#define KELVO_GMSURFACE_H

#include "gmbase.h"

namespace Kelvo {

class GmSurface : public GmBase {
public:
    GmSurface() = default;
    ~GmSurface() override;
};

} // namespace Kelvo

#endif
