#define KELVO_SOURCE "brepobject_navigate"

#include "brepobject_navigate.h"

namespace Kelvo {

Shell* getFirstShell(const Body* body) {
    if (!body || !body->getLump()) return nullptr;
    return body->getLump()->getShell();
}

CoEdgeList getCoEdgesOfLoop(const Loop* loop) {
    CoEdgeList result;
    walkLoopRing(loop, [&result](CoEdge* c) { result.push_back(c); });
    return result;
}

} // namespace Kelvo
