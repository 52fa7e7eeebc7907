/*
 * Turns a feature handle into a registered heal result: the handle is checked, the request runs on
 * the feature, and the result goes into the registry before ownership passes to the host. Failures
 * come back as values in HealingCall, so no JNI environment is needed. The fixed test result takes
 * the same registration step, and the host reads and deletes it like a real one.
 */
#include "healingrequest.h"

#include "halvorfeature.h"
#include "healingclass.h"
#include "healresult.h"

namespace Kelvo {

namespace {

// Registered first, so a failed registration leaves the result ours to free.
std::int64_t issue(std::unique_ptr<HealResult> result) {
    const std::int64_t handle = issueHealResultHandle(result.get());
    result.release(); // the host's now
    return handle;
}

} // namespace

HealingCall healFeatureHandle(std::int64_t featureHandle, int methodId, const std::vector<int>& polygonIds) {
    HealingCall call;
    Base* object = nullptr;
    const HandleCheck check = checkHandle(featureHandle, HalvorFeature::classType, object);
    if (check != HandleCheck::Ok) {
        call.failed = true;
        call.error = errorForHandleCheck(check);
        return call;
    }
    // The downcast relies on checkHandle having confirmed the HalvorFeature type above.
    HealingOutcome outcome = runHealingRequest(static_cast<HalvorFeature*>(object), methodId, polygonIds);
    // NoMesh is the only code turned into an exception. With any other code the result is still
    // issued, and the host gets its handle.
    if (outcome.code == static_cast<int>(FeatureErrorCode::NoMesh)) {
        call.failed = true;
        call.error = errorForCode(outcome.code);
        return call;
    }
    call.handle = issue(std::move(outcome.result));
    return call;
}

std::unique_ptr<HealResult> makeFixedTestHealResult() {
    auto result = std::make_unique<HealResult>();
    result->addChangedOrAddedVertex(2, 2.0, 7.0, 3.0);
    result->addChangedOrAddedVertex(10, 4.0, 2.0, 6.0);
    result->addChangedOrAddedPolygon(1, PolygonStream{-1, 2, 0, 10});
    result->addChangedOrAddedPolygon(0, PolygonStream{});
    return result;
}

std::int64_t issueFixedTestHealResult() { return issue(makeFixedTestHealResult()); }

} // namespace Kelvo
