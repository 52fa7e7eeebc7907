// A two-dimensional grid of control points, the pole net of a NURBS surface.
//
// Owns: its element array (nrU x nrV elements, stored linearly).
// The distribution type decides how (a, b) maps to the linear index; with no
// type set every access fails into the all-zero dummy element.
#ifndef KELVO_NET_H
#define KELVO_NET_H

#include "controlpoint.h"
#include "kelvolog.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace Kelvo {

enum DISTRIBUTION_TYPE : std::int32_t {
    NET_U_VARS_FIRST = 0,  // index a + b * nrU
    NET_V_VARS_FIRST = 1,  // index b + a * nrV
    NET_NOT_SPECIFIED = 2, // no mapping: access fails
};

inline const char* getDistributionTypeName(int type) {
    switch (type) {
    case NET_U_VARS_FIRST: return "NET_U_VARS_FIRST";
    case NET_V_VARS_FIRST: return "NET_V_VARS_FIRST";
    case NET_NOT_SPECIFIED: return "NET_NOT_SPECIFIED";
    }
    return "UNKNOWN";
}

namespace NetDetail {
template <class T> struct Names;
template <> struct Names<ControlPoint3d> {
    static const char* get() { return "Kelvo::Net<class Kelvo::ControlPoint3d>::get"; }
    static const char* getConst() { return "Kelvo::Net<class Kelvo::ControlPoint3d>::getConst"; }
    static const char* getIndex() { return "Kelvo::Net<class Kelvo::ControlPoint3d>::getIndex"; }
    static const char* assign() { return "Kelvo::Net<class Kelvo::ControlPoint3d>::operator ="; }
    static const char* copy() { return "Kelvo::Net<class Kelvo::ControlPoint3d>::Net"; }
};
inline void report(const char* op, int line, const std::string& text) {
    logError("net", op, line, text);
}
} // namespace NetDetail

template <class T>
class Net {
public:
    Net() = default;
    // A grid of default (all-zero) elements.
    Net(std::size_t u, std::size_t v, DISTRIBUTION_TYPE type)
        : nrU(u), nrV(v), elements(u * v), distributionType(type) {}

    // A source with dimensions but no array gives an empty net, as the
    // assignment does, instead of reading a missing array.
    Net(const Net& other) { copyFrom(other, NetDetail::Names<T>::copy()); }

    Net& operator=(const Net& other) {
        if (this == &other) return *this;
        reset();
        copyFrom(other, NetDetail::Names<T>::assign());
        return *this;
    }

    ~Net() { reset(); }

    T& get(std::size_t a, std::size_t b) { return elementAt(a, b, true); }
    const T& get(std::size_t a, std::size_t b) const {
        return const_cast<Net*>(this)->elementAt(a, b, true);
    }
    const T& getConst(std::size_t a, std::size_t b) const {
        return const_cast<Net*>(this)->elementAt(a, b, false);
    }

    std::int64_t getIndex(std::size_t a, std::size_t b) const {
        switch (distributionType) {
        case NET_U_VARS_FIRST: return static_cast<std::int64_t>(a + b * nrU);
        case NET_V_VARS_FIRST: return static_cast<std::int64_t>(b + a * nrV);
        default: break;
        }
        NetDetail::report(NetDetail::Names<T>::getIndex(), __LINE__, "DISTRIBUTION_TYPE not specified");
        return -1;
    }

    virtual void print(std::ostream& os) const {
        os << "Net( " << static_cast<const void*>(this) << ") {";
        endLine(os);
        {
            IndentGuard guard;
            os << indentation() << "nrU = " << nrU;
            endLine(os);
            os << indentation() << "nrV = " << nrV;
            endLine(os);
            os << indentation() << "distribution type = " << getDistributionTypeName(distributionType);
            endLine(os);
            os << indentation() << "matrix print layout = " << (matrixPrintLayout ? "true" : "false");
            endLine(os);
            if (matrixPrintLayout) {
                os.width(4);
                for (std::size_t a = 0; a < nrU; ++a) {
                    for (std::size_t b = 0; b < nrV; ++b) {
                        os << indentation();
                        printControlPoint3d(os, &getConst(a, b));
                    }
                    endLine(os);
                }
            } else if (distributionType == NET_V_VARS_FIRST) {
                for (std::size_t a = 0; a < nrU; ++a) {
                    for (std::size_t b = 0; b < nrV; ++b) printElementLine(os, a, b);
                    endLine(os);
                }
            } else if (distributionType == NET_U_VARS_FIRST) {
                for (std::size_t b = 0; b < nrV; ++b) {
                    for (std::size_t a = 0; a < nrU; ++a) printElementLine(os, a, b);
                    endLine(os);
                }
            }
        }
        printClose(os);
    }

    // Laplacian relaxation, each point updated in place (later points of a
    // round see the new values of earlier ones).
    virtual bool smoothInPlace(std::uint64_t count, double factor) {
        for (std::uint64_t round = 0; round < count; ++round) smoothRound(*this, factor);
        return true;
    }

    // The same rounds with simultaneous update: each round reads a copy.
    virtual bool smoothFromCopy(std::uint64_t count, double factor) {
        for (std::uint64_t round = 0; round < count; ++round) {
            const Net source(*this);
            smoothRound(source, factor);
        }
        return true;
    }

    std::size_t nrU = 0;
    std::size_t nrV = 0;
    // nrU * nrV elements whenever both dimensions are set.
    std::vector<T> elements;
    std::int32_t distributionType = NET_NOT_SPECIFIED;
    bool matrixPrintLayout = false;

private:
    void reset() {
        elements.clear();
        elements.shrink_to_fit();
        nrU = 0;
        nrV = 0;
        distributionType = NET_NOT_SPECIFIED;
        matrixPrintLayout = false;
    }

    void copyFrom(const Net& other, const char* op) {
        if (other.nrU != 0 && other.nrV != 0 && other.elements.size() < other.nrU * other.nrV) {
            NetDetail::report(op, __LINE__, "other container is empty");
            return;
        }
        nrU = other.nrU;
        nrV = other.nrV;
        distributionType = other.distributionType;
        matrixPrintLayout = other.matrixPrintLayout;
        elements.assign(other.elements.begin(), other.elements.begin() + nrU * nrV);
    }

    T& elementAt(std::size_t a, std::size_t b, bool reportAccess) {
        switch (distributionType) {
        case NET_U_VARS_FIRST: return elements[a + b * nrU];
        case NET_V_VARS_FIRST: return elements[b + a * nrV];
        default: break;
        }
        const char* op = reportAccess ? NetDetail::Names<T>::get() : NetDetail::Names<T>::getConst();
        NetDetail::report(op, __LINE__, "DISTRIBUTION_TYPE not specified");
        if (reportAccess) {
            std::ostringstream text;
            text << "Net(" << nrU << ", " << nrV << ") accessing (" << a << ", " << b << ") failed";
            NetDetail::report(op, __LINE__, text.str());
        }
        // A write through an earlier failed access must not leak into this one.
        dummy = T();
        return dummy;
    }

    void printElementLine(std::ostream& os, std::size_t a, std::size_t b) const {
        os << indentation() << "[" << a << "][" << b << "] = " << getIndex(a, b) << " = ";
        printControlPoint3d(os, &getConst(a, b));
        endLine(os);
    }

    // P += f * sum over the neighbours Q of (Q - P), all four components.
    static void relax(T& p, double f, const T& p0, const T* const* q, int nq) {
        T sum{};
        for (int i = 0; i < nq; ++i) {
            sum.x += q[i]->x - p0.x;
            sum.y += q[i]->y - p0.y;
            sum.z += q[i]->z - p0.z;
            sum.w += q[i]->w - p0.w;
        }
        p.x = p0.x + f * sum.x;
        p.y = p0.y + f * sum.y;
        p.z = p0.z + f * sum.z;
        p.w = p0.w + f * sum.w;
    }

    // One round reading from `src` (this net itself, or a copy of it). The
    // bounds are written as b + 1 < nrV so that no dimension of 0 or 1 wraps.
    void smoothRound(const Net& src, double factor) {
        if (nrU == 0 || nrV == 0) return;
        const double f2 = 2.0 * factor;
        auto apply = [&](std::size_t a, std::size_t b, double f, std::initializer_list<const T*> nb) {
            const T p0 = src.getConst(a, b);
            relax(get(a, b), f, p0, nb.begin(), static_cast<int>(nb.size()));
        };
        for (std::size_t b = 1; b + 1 < nrV; ++b)
            apply(0, b, f2, {&src.getConst(0, b + 1), &src.getConst(0, b - 1)});
        for (std::size_t b = 1; b + 1 < nrV; ++b)
            apply(nrU - 1, b, f2, {&src.getConst(nrU - 1, b - 1), &src.getConst(nrU - 1, b + 1)});
        for (std::size_t a = 1; a + 1 < nrU; ++a)
            apply(a, 0, f2, {&src.getConst(a + 1, 0), &src.getConst(a - 1, 0)});
        for (std::size_t a = 1; a + 1 < nrU; ++a)
            apply(a, nrV - 1, f2, {&src.getConst(a + 1, nrV - 1), &src.getConst(a - 1, nrV - 1)});
        for (std::size_t a = 1; a + 1 < nrU; ++a)
            for (std::size_t b = 1; b + 1 < nrV; ++b)
                apply(a, b, factor,
                      {&src.getConst(a, b - 1), &src.getConst(a, b + 1), &src.getConst(a - 1, b),
                       &src.getConst(a + 1, b)});
    }

    mutable T dummy{};
};

} // namespace Kelvo

#endif
