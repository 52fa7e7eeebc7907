// The walk along a ring or chain of linked members that every ring and
// chain of the kernel and of the B-rep operations uses.
#ifndef KELVO_WALKLINKS_H
#define KELVO_WALKLINKS_H

#include "pointertable.h"

namespace Kelvo {

// How a walk along a ring or chain ended.
enum class RingEnd {
    Empty,   // no first member
    Closed,  // back at the first member
    Open,    // a member without next
    Repeat   // a next link into a member met before, not the first
};

// Visits the members of a ring or chain in link order, each once, and says
// how the walk ended: at a null link, at the return to the first member, or
// at a member met before (so a ring that an edit has bent into a lasso still
// ends). The visitor may relink the member it is given: the link is read
// first. The short rings of city models are scanned, not hashed, and
// allocate nothing.
template <class T, class Next, class Visit>
RingEnd walkLinks(T* first, Next next, Visit visit) {
    if (!first) return RingEnd::Empty;
    VisitedSet seen;
    for (T* member = first;;) {
        if (!seen.insert(member)) return RingEnd::Repeat;
        T* following = next(member);
        visit(member);
        if (!following) return RingEnd::Open;
        if (following == first) return RingEnd::Closed;
        member = following;
    }
}

} // namespace Kelvo

#endif
