// The work of the healing natives in plain C++: the handle check, the
// request and the registration of its heal result, kept apart from the JNI
// calls so that it can be tested without a virtual machine.
#ifndef KELVO_HEALINGREQUEST_H
#define KELVO_HEALINGREQUEST_H

#include "bridgecore.h"

#include <cstdint>
#include <memory>
#include <vector>

class HealResult;

namespace Kelvo {

// A registered heal-result handle, or the Java exception to raise.
struct HealingCall {
    std::int64_t handle = 0;
    bool failed = false;
    JavaError error{nullptr, {}};
};

// Checks the feature handle before anything is made (a failed check makes
// nothing), runs one healing request, registers its heal result and returns
// its handle. A feature without a mesh fails with the feature natives'
// exception for it, and its empty result is freed.
HealingCall healFeatureHandle(std::int64_t featureHandle, int methodId, const std::vector<int>& polygonIds);

// The fixed heal result of the host's reading test: points 2 (2, 7, 3) and
// 10 (4, 2, 6), polygon 1 with the stream -1 2 0 10, polygon 0 empty.
std::unique_ptr<HealResult> makeFixedTestHealResult();
// A new one of them, registered; its handle.
std::int64_t issueFixedTestHealResult();

} // namespace Kelvo

#endif
