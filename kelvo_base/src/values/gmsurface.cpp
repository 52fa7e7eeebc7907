// Defines GmSurface's defaulted destructor out of line, in this translation unit.
#define KELVO_SOURCE "gmsurface"

#include "gmsurface.h"

namespace Kelvo {

GmSurface::~GmSurface() = default;

} // namespace Kelvo
