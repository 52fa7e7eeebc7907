// An attribute carrying one double value, looked for by the colour-coded
// mesh output.
#ifndef KELVO_DOUBLEATTRIBUTE_H
#define KELVO_DOUBLEATTRIBUTE_H

#include "attribute.h"

namespace Kelvo {

// Nothing in the kernel creates one; callers attach it to coordinates.
class DoubleAttribute : public Attribute {
    KELVO_CLASS(DoubleAttribute)
public:
    DoubleAttribute(const std::string& name, double v) : Attribute(name), value(v) {}
    ~DoubleAttribute() override;

    BaseEntity* copy(bool deep) const override;
    void update() override {}

    double value;
};

} // namespace Kelvo

#endif
