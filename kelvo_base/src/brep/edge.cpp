// Ties a curve to the two vertices that bound it and keeps a list of co-edges. Both constructors
// store their arguments and then run one shared check, which either takes the curve and vertices
// as children or leaves the edge empty. Later vertex changes go through one helper that keeps the
// child references in step with the two ends. Printing and Inventor output cope with an edge whose
// parts are null.
#define KELVO_SOURCE "edge"

#include "edge.h"

#include "coedge.h"
#include "curve3d.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "vertex.h"

#include <algorithm>
#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Edge)

Edge::Edge(Curve3d* curve, Sense edgeSense, Vertex* startVertex, Vertex* endVertex)
    : geometry(curve), start(startVertex), end(endVertex), sense(edgeSense) {
    init(false);
}

Edge::Edge(Curve3d* curve, Sense edgeSense, Vertex* startVertex, const Parameter& startParam,
           Vertex* endVertex, const Parameter& endParam)
    : geometry(curve), start(startVertex), end(endVertex), startParameter(startParam),
      endParameter(endParam), sense(edgeSense) {
    init(true);
}

// The checks form one else-if chain, so just the first missing part is logged. The flag selects
// the log text and has no effect on what is accepted.
void Edge::init(bool withParameters) {
    bool complete = true;
    if (!geometry) {
        if (withParameters)
            KLOG_ERROR("Kelvo::Edge::Edge", "no curve given");
        else
            KLOG_ERROR("Kelvo::Edge::Edge", "no curve given for Edge " << static_cast<const void*>(this));
        complete = false;
    } else if (!start) {
        KLOG_ERROR("Kelvo::Edge::Edge", "no pStart given");
        complete = false;
    } else if (!end) {
        KLOG_ERROR("Kelvo::Edge::Edge", "no pEnd given");
        complete = false;
    }
    if (!complete) {
        // Keep nothing that is not owned: the caller still owns what it gave.
        geometry = nullptr;
        start = nullptr;
        end = nullptr;
        return;
    }
    addChild(geometry);
    addChild(start);
    // A closed edge holds its one vertex once.
    if (end != start) addChild(end);
}

Edge::~Edge() {
    geometry = nullptr;
    start = nullptr;
    end = nullptr;
    coEdges.clear();
}

// The slot is the end being changed and other is the opposite end, which may hold the same vertex
// under a single child reference. With start and end both A, setStart(B) adds B and keeps A for
// the end; setEnd(B) then adds nothing and releases A. A null vertex empties the slot.
Vertex* Edge::replaceEnd(Vertex*& slot, Vertex* other, Vertex* vertex) {
    if (vertex == slot) return vertex;
    // Adopt first: the new vertex may be held only through the old one.
    if (vertex && vertex != other) addChild(vertex);
    Vertex* old = slot;
    slot = vertex;
    if (old && old != other) removeChild(old);
    return vertex;
}

Vertex* Edge::setStart(Vertex* vertex) { return replaceEnd(start, end, vertex); }

Vertex* Edge::setEnd(Vertex* vertex) { return replaceEnd(end, start, vertex); }

void Edge::dropCoEdge(CoEdge* coEdge) {
    coEdges.erase(std::remove(coEdges.begin(), coEdges.end(), coEdge), coEdges.end());
}

// Loop::removeCoEdge calls this before it gives up the last reference to a co-edge, so that
// neither this list nor the partner goes on naming it.
CoEdge* Edge::removeCoEdge(CoEdge* coEdge) {
    if (coEdges.empty()) {
        KLOG_ERROR("Kelvo::Edge::removeCoEdge", "coEdgelist is already empty");
        return nullptr;
    }
    if (!coEdge) {
        KLOG_ERROR("Kelvo::Edge::removeCoEdge", "no face coEdge");
        return nullptr;
    }
    dropCoEdge(coEdge);
    if (CoEdge* partner = coEdge->getPartner()) partner->setPartner(nullptr);
    return coEdge;
}

void Edge::print(std::ostream& os) const {
    printEntityHeader(os, "Edge", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- sense = " << senseName(sense);
        endLine(os);
        os << indentation() << "- start = ";
        if (start)
            start->print(os);
        else
            os << "Vertex( NULL)";
        endLine(os);
        os << indentation() << "- start parameter = " << startParameter.value;
        endLine(os);
        os << indentation() << "- end = ";
        if (end)
            end->print(os);
        else
            os << "Vertex( NULL)";
        endLine(os);
        os << indentation() << "- end parameter = " << endParameter.value;
        endLine(os);
        os << indentation() << "- geometry = ";
        if (geometry)
            geometry->print(os);
        else
            printNull(os, "Curve3d");
        endLine(os);
    }
    printClose(os);
}

// Inventor applies a property to the nodes after it, so colour and line width must come before the
// curve and vertices. The last brace closes the group begun by writeDefName.
bool Edge::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    os << "Material {\ndiffuseColor 1 0 0\n}";
    endLine(os);
    os << "DrawStyle {\nlineWidth 2\n}";
    endLine(os);
    // After a failed construction the group holds whatever parts exist.
    if (geometry) geometry->writeToInventor(os);
    if (start) start->writeToInventor(os);
    if (end) end->writeToInventor(os);
    os << "}";
    endLine(os);
    return true;
}

Point3d Edge::getLabelPoint() const { return geometry ? geometry->getLabelPoint() : Point3d(); }

Box3d Edge::getBoundingBox() const { return geometry ? geometry->getBoundingBox() : Box3d(); }

} // namespace Kelvo
