// Common base of the B-rep classes, their orientation values, and the
// back-pointer bookkeeping of their owners.
#ifndef KELVO_TOPOLOGY_H
#define KELVO_TOPOLOGY_H

#include "box3d.h"
#include "entity.h"
#include "entitypool.h"
#include "gmbase.h"
#include "walklinks.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

namespace Kelvo {

// Orientation of an edge against its curve, of a co-edge against its edge
// and of a face against its surface. Other values may be stored; they print
// as "PROGRAMMING ERROR".
enum class Sense : int { UNKNOWN = -1, FORWARD = 0, REVERSED = 1 };

// "UNKNOWN", "FORWARD", "REVERSED" or "PROGRAMMING ERROR".
const char* senseName(Sense sense);

// Base of the B-rep classes (and of the building classes of the modules).
// Owns: nothing of its own.
class Topology : public Entity {
    KELVO_CLASS(Topology)
public:
    Topology() = default;
    ~Topology() override;

    // "Topology_" and the Topology-level number; the block has no body.
    void print(std::ostream& os) const override;
};

// The members whose back-pointer names their owner, former members
// included: the owner clears those back-pointers when it dies, so no member
// is left naming a freed owner. Each member remembers its place in the set
// (its `slot` field), so both insertion and removal are constant time.
template <class Member>
class BackPointerSet {
public:
    using Slot = std::size_t Member::*;
    // Appends the member and returns its place, which the member keeps.
    std::size_t append(Member* member) {
        // A loop has a few co-edges, a face a loop or two: one allocation.
        if (members.capacity() == 0) members.reserve(4);
        members.push_back(member);
        return members.size() - 1;
    }
    void erase(Member* member, Slot slot) {
        const std::size_t at = member->*slot;
        Member* moved = members.back();
        members[at] = moved;
        moved->*slot = at;
        members.pop_back();
    }
    // Calls clear(member) on every member, then forgets them all.
    template <class Clear>
    void clearAll(Clear clear) {
        for (Member* member : members) clear(member);
        members.clear();
    }

private:
    std::vector<Member*, EntityPool::Allocator<Member*>> members;
};

// Points a member's back-pointer `field` at `owner` (null allowed), moving
// the member from the old owner's set to the new one's.
template <class Owner, class Member>
void pointBack(Member* member, Owner*& field, Owner* owner, BackPointerSet<Member> Owner::*set,
               typename BackPointerSet<Member>::Slot slot) {
    if (field == owner) return;
    // Appended first: a failed allocation leaves the back-pointer as it was.
    const std::size_t place = owner ? (owner->*set).append(member) : 0;
    if (field) (field->*set).erase(member, slot);
    member->*slot = place;
    field = owner;
}

} // namespace Kelvo

#endif
