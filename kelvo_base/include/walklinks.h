// The walk along a ring or chain of linked members that every ring and
// chain of the kernel uses.
#ifndef KELVO_WALKLINKS_H
#define KELVO_WALKLINKS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_set>
#include <vector>

namespace Kelvo {

// Visits the members of a ring or chain in link order, each once: stops at a
// null link, at the return to the first member, or at a member met before
// (so a ring that an edit has bent into a lasso still ends).
template <class T, class Next, class Visit>
void walkLinks(T* first, Next next, Visit visit) {
    // A scan is cheaper than hashing for the short rings of city models.
    // The first members are kept on the stack: most walks allocate nothing.
    constexpr std::size_t scanLimit = 32;
    std::array<const T*, scanLimit> seenList;
    std::size_t seenCount = 0;
    std::unordered_set<const T*> seenSet;
    for (T* member = first; member;) {
        if (seenSet.empty() && seenCount < scanLimit) {
            const auto seenEnd = seenList.begin() + seenCount;
            if (std::find(seenList.begin(), seenEnd, member) != seenEnd) return;
            seenList[seenCount++] = member;
        } else {
            if (seenSet.empty()) seenSet.insert(seenList.begin(), seenList.end());
            if (!seenSet.insert(member).second) return;
        }
        T* following = next(member);
        visit(member);
        if (following == first) return;
        member = following;
    }
}

} // namespace Kelvo

#endif
