// The walk along a ring or chain of linked members that every ring and
// chain of the kernel uses.
#ifndef KELVO_WALKLINKS_H
#define KELVO_WALKLINKS_H

#include <algorithm>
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
    constexpr std::size_t scanLimit = 32;
    std::vector<const T*> seenList;
    std::unordered_set<const T*> seenSet;
    for (T* member = first; member;) {
        if (seenSet.empty() && seenList.size() < scanLimit) {
            if (std::find(seenList.begin(), seenList.end(), member) != seenList.end()) return;
            seenList.push_back(member);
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
