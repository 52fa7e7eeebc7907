#define KELVO_SOURCE "writestepocc"

#include "writestepocc.h"

#include "coedge.h"
#include "coordinate3d.h"
#include "edge.h"
#include "intcurve.h"
#include "kelvoface.h"
#include "kelvolog.h"
#include "loop.h"
#include "nurbsbase.h"
#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "shell.h"
#include "straight.h"
#include "vertex.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Writer.hxx>
#include <XSControl_WorkSession.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kelvo {

namespace {

constexpr const char* createShellOp = "Kelvo::WriteStepOCC::createOCCShell";
constexpr const char* applyOp = "Kelvo::WriteStepOCC::apply";
constexpr const char* applyAsSolidOp = "Kelvo::WriteStepOCC::applyAsSolid";
constexpr const char* applyAllAsOneSolidOp = "Kelvo::WriteStepOCC::applyAllAsOneSolid";
constexpr const char* applyEachAsSolidOp = "Kelvo::WriteStepOCC::applyEachAsSolid";

// Knots closer than this are one knot of higher multiplicity.
constexpr double knotTolerance = 1e-6;
// Tolerance of every edge and its vertices in the written shapes.
constexpr double edgeTolerance = 1e-4;
// Co-edges shorter than the edge tolerance are dropped by the shared form.
constexpr double shortEdgeSquared = 1e-8;

std::string failureText(const Standard_Failure& failure) {
    std::string text = failure.DynamicType()->Name();
    const char* message = failure.GetMessageString();
    if (message && *message) text += std::string(": ") + message;
    return text;
}

// The kernel's printout of an object's type; empty for a missing object.
std::string typeText(const Base* object) {
    std::ostringstream text;
    if (object) {
        const Type type = object->getType();
        printType(text, &type);
    }
    return text.str();
}

const Point3d* pointOf(const Vertex* vertex) {
    return vertex && vertex->getGeometry() ? &vertex->getGeometry()->point : nullptr;
}

gp_Pnt toPnt(const Point3d& p) { return gp_Pnt(p.x, p.y, p.z); }

// Control points are stored weighted (w*x, w*y, w*z, w); OpenCASCADE wants
// the Cartesian pole and the weight apart. A weight that is not positive is
// refused (OpenCASCADE throws on it).
bool toPole(const ControlPoint3d& point, gp_Pnt& pole, const char* op, const char* omitted) {
    if (!(point.w > 0.0)) {
        KLOG_ERROR(op, "control point weight " << point.w << " is not positive." << omitted);
        return false;
    }
    pole.SetCoord(point.x / point.w, point.y / point.w, point.z / point.w);
    return true;
}

// Distinct knot values and their multiplicities, indexed from 1.
struct Knots {
    std::vector<double> values;
    std::vector<std::uint64_t> multiplicities;

    bool read(const std::vector<double>& knots) {
        return NurbsBase::evalNrOfAppear(knots, knotTolerance, values, multiplicities);
    }
    TColStd_Array1OfReal valueArray() const {
        TColStd_Array1OfReal array(1, static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) array(static_cast<int>(i) + 1) = values[i];
        return array;
    }
    TColStd_Array1OfInteger multiplicityArray() const {
        TColStd_Array1OfInteger array(1, static_cast<int>(multiplicities.size()));
        for (std::size_t i = 0; i < multiplicities.size(); ++i)
            array(static_cast<int>(i) + 1) = static_cast<int>(multiplicities[i]);
        return array;
    }
};

const char* const omittedCurve = " Omitting the current curve.";
const char* const omittedSurface = " Omitting the current surface.";

// Null after an ERROR for data the kernel refuses; OpenCASCADE's own
// refusals arrive as Standard_Failure.
Handle(Geom_BSplineCurve) makeBSplineCurve(const GmNurbsCurve3d& curve, const char* op) {
    const std::vector<ControlPoint3d>& points = curve.getControlPoints();
    Knots knots;
    if (points.empty()) {
        KLOG_ERROR(op, "curve without control points." << omittedCurve);
        return nullptr;
    }
    if (!knots.read(curve.getKnots())) return nullptr;
    TColgp_Array1OfPnt poles(1, static_cast<int>(points.size()));
    TColStd_Array1OfReal weights(1, static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        gp_Pnt pole;
        if (!toPole(points[i], pole, op, omittedCurve)) return nullptr;
        poles(static_cast<int>(i) + 1) = pole;
        weights(static_cast<int>(i) + 1) = points[i].w;
    }
    return new Geom_BSplineCurve(poles, weights, knots.valueArray(), knots.multiplicityArray(),
                                 static_cast<int>(curve.getDegree()), Standard_False, Standard_True);
}

Handle(Geom_Surface) makeBSplineSurface(const GmNurbsSurface& surface, const char* op) {
    const Net<ControlPoint3d>& net = surface.getNet();
    Knots knotsU;
    Knots knotsV;
    if (net.nrU == 0 || net.nrV == 0) {
        KLOG_ERROR(op, "surface without control points." << omittedSurface);
        return nullptr;
    }
    if (!knotsU.read(surface.getKnotsU()) || !knotsV.read(surface.getKnotsV())) return nullptr;
    const int nrU = static_cast<int>(net.nrU);
    const int nrV = static_cast<int>(net.nrV);
    TColgp_Array2OfPnt poles(1, nrU, 1, nrV);
    TColStd_Array2OfReal weights(1, nrU, 1, nrV);
    for (int i = 0; i < nrU; ++i)
        for (int j = 0; j < nrV; ++j) {
            const ControlPoint3d& point = net.get(i, j);
            gp_Pnt pole;
            if (!toPole(point, pole, op, omittedSurface)) return nullptr;
            poles(i + 1, j + 1) = pole;
            weights(i + 1, j + 1) = point.w;
        }
    return new Geom_BSplineSurface(poles, weights, knotsU.valueArray(), knotsV.valueArray(),
                                   knotsU.multiplicityArray(), knotsV.multiplicityArray(),
                                   static_cast<int>(surface.getDegreeU()),
                                   static_cast<int>(surface.getDegreeV()), Standard_False, Standard_False);
}

TopoDS_Shell emptyShell() {
    TopoDS_Shell shell;
    TopoDS_Builder().MakeShell(shell);
    return shell;
}

// The three conversions of a kernel shell differ in the operation they name,
// in whether faces share vertices and straight edges (and short co-edges are
// dropped), and in whether the fixed face or the maker's face goes into the
// shell.
struct ConversionForm {
    const char* operation;
    bool shared;
    bool addFixedFace;
};

constexpr ConversionForm createShellForm{createShellOp, true, false};
constexpr ConversionForm applyForm{applyOp, false, true};
constexpr ConversionForm applyAsSolidForm{applyAsSolidOp, false, false};

// One shell's conversion into an OpenCASCADE shell.
// Owns: the vertex and edge maps of the shared form (OpenCASCADE handles).
// Refers to: the kernel shell being converted (read only).
class ShellConversion {
public:
    explicit ShellConversion(const ConversionForm& conversionForm) : form(conversionForm) {}

    TopoDS_Shell convert(const Shell* shell) {
        TopoDS_Shell result = emptyShell();
        if (!shell) {
            KLOG_ERROR(form.operation, "no shell given");
            return result;
        }
        if (form.shared) fillVertexMap(shell);
        walkLinks(shell->getFace(), [](Face* f) { return f->getNext(); },
                  [&](Face* face) { addFace(face, result); });
        return result;
    }

private:
    void fillVertexMap(const Shell* shell) {
        walkLinks(shell->getFace(), [](Face* f) { return f->getNext(); }, [&](Face* face) {
            walkLinks(face->getLoop(), [](Loop* l) { return l->getNext(); }, [&](Loop* loop) {
                walkLinks(loop->getStart(), [](CoEdge* c) { return c->getNext(); }, [&](CoEdge* coEdge) {
                    addToVertexMap(coEdge->getStartVertex());
                    addToVertexMap(coEdge->getEndVertex());
                });
            });
        });
    }

    void addToVertexMap(const Vertex* vertex) {
        const Point3d* point = pointOf(vertex);
        if (!point || vertexMap.count(vertex)) return;
        vertexMap.emplace(vertex, BRepBuilderAPI_MakeVertex(toPnt(*point)).Vertex());
    }

    // A face that OpenCASCADE refuses is left out; the shell goes on.
    void addFace(const Face* face, TopoDS_Shell& result) {
        try {
            const Handle(Geom_Surface) surface = makeSurface(face->getSurface());
            if (surface.IsNull()) return;
            std::optional<BRepBuilderAPI_MakeFace> faceMaker;
            bool first = true;
            walkLinks(face->getLoop(), [](Loop* l) { return l->getNext(); }, [&](Loop* loop) {
                const bool outer = first;
                first = false;
                // Holes go only into a face that its outer loop has made.
                if (!outer && !(faceMaker && faceMaker->IsDone())) return;
                TopoDS_Wire wire;
                if (!makeWire(loop, surface, wire)) return;
                if (outer)
                    faceMaker.emplace(surface, wire, Standard_True);
                else
                    faceMaker->Add(wire);
                if (!faceMaker->IsDone()) KLOG_ERROR(form.operation, static_cast<int>(faceMaker->Error()));
            });
            if (!(faceMaker && faceMaker->IsDone())) return;
            Handle(ShapeFix_Face) fixer = new ShapeFix_Face(faceMaker->Face());
            // One kernel face stays one face.
            fixer->FixSplitFaceMode() = 0;
            fixer->Perform();
            builder.Add(result, form.addFixedFace ? fixer->Face() : faceMaker->Face());
        } catch (const Standard_Failure& failure) {
            KLOG_WARNING(form.operation, "OpenCASCADE refused the face: " << failureText(failure)
                                                                           << " Omitting the current face.");
        }
    }

    Handle(Geom_Surface) makeSurface(const Surface* surface) {
        if (surface && surface->isOfType(NurbsSurface::classType))
            return makeBSplineSurface(static_cast<const NurbsSurface*>(surface)->surface, form.operation);
        if (surface && surface->isOfType(Plane::classType)) {
            const GmPlane& plane = static_cast<const Plane*>(surface)->getPlane();
            return new Geom_Plane(toPnt(plane.root), gp_Dir(plane.norm.x, plane.norm.y, plane.norm.z));
        }
        KLOG_WARNING(form.operation, "Type \"NurbsSurface\" or \"Plane\" expected. Got: \""
                                         << typeText(surface) << "\"." << omittedSurface);
        return nullptr;
    }

    // False when the loop gives no wire for the face.
    bool makeWire(const Loop* loop, const Handle(Geom_Surface)& surface, TopoDS_Wire& wire) {
        // The face maker orients a wire on a curved surface by the edges'
        // parameter curves, which a new edge lacks (planes need none).
        const bool needsPCurves = !surface->IsKind(STANDARD_TYPE(Geom_Plane));
        BRepBuilderAPI_MakeWire wireMaker;
        int counted = 0;
        walkLinks(loop->getStart(), [](CoEdge* c) { return c->getNext(); }, [&](CoEdge* coEdge) {
            if (form.shared && isShort(coEdge)) return;
            ++counted;
            // A failure of OpenCASCADE drops the co-edge as a maker failure does.
            try {
                TopoDS_Edge edge;
                if (!makeEdge(coEdge, edge)) return;
                ShapeFix_ShapeTolerance().SetTolerance(edge, edgeTolerance, TopAbs_SHAPE);
                if (needsPCurves) ShapeFix_Edge().FixAddPCurve(edge, surface, TopLoc_Location(), Standard_False);
                wireMaker.Add(edge);
                if (!wireMaker.IsDone()) KLOG_ERROR(form.operation, static_cast<int>(wireMaker.Error()));
            } catch (const Standard_Failure& failure) {
                KLOG_ERROR(form.operation, "OpenCASCADE refused the curve: " << failureText(failure) << omittedCurve);
            }
        });
        if (form.shared && counted <= 1) return false;
        if (!wireMaker.IsDone()) return false;
        wire = wireMaker.Wire();
        return true;
    }

    static bool isShort(const CoEdge* coEdge) {
        const Point3d* start = pointOf(coEdge->getStartVertex());
        const Point3d* end = pointOf(coEdge->getEndVertex());
        if (!start || !end) return false;
        const double dx = end->x - start->x;
        const double dy = end->y - start->y;
        const double dz = end->z - start->z;
        return dx * dx + dy * dy + dz * dz < shortEdgeSquared;
    }

    // False when the co-edge gives no edge.
    bool makeEdge(const CoEdge* coEdge, TopoDS_Edge& edge) {
        const Curve3d* curve = coEdge->getEdge() ? coEdge->getEdge()->getGeometry() : nullptr;
        if (curve && curve->isOfType(Straight::classType))
            return makeStraightEdge(static_cast<const Straight*>(curve), coEdge->getSense(), edge);
        const GmNurbsCurve3d* nurbs = nullptr;
        if (curve && curve->isOfType(IntCurve::classType)) {
            const NurbsCurve3d* curve3d = static_cast<const IntCurve*>(curve)->getCurve3d();
            if (!curve3d) {
                KLOG_ERROR(form.operation, "intersection curve without 3-D curve." << omittedCurve);
                return false;
            }
            nurbs = &curve3d->getCurve();
        } else if (curve && curve->isOfType(NurbsCurve3d::classType)) {
            nurbs = &static_cast<const NurbsCurve3d*>(curve)->getCurve();
        } else {
            KLOG_WARNING(form.operation, "Type \"IntCurve\" or \"NurbsCurve3d\" or \"Straight\" expected. Got: \""
                                             << typeText(curve) << "\"." << omittedCurve);
            return false;
        }
        const Handle(Geom_BSplineCurve) bspline = makeBSplineCurve(*nurbs, form.operation);
        if (bspline.IsNull()) return false;
        return takeEdge(BRepBuilderAPI_MakeEdge(bspline), edge);
    }

    bool makeStraightEdge(const Straight* straight, Sense sense, TopoDS_Edge& edge) {
        const BaseEntityList parents = straight->getParents(Edge::classType);
        if (parents.size() == 0) {
            KLOG_ERROR(form.operation, "the straight belongs to no edge." << omittedCurve);
            return false;
        }
        const Edge* carrier = static_cast<const Edge*>(parents[0]);
        const Vertex* start = carrier->getStart();
        const Vertex* end = carrier->getEnd();
        if (sense == Sense::REVERSED) std::swap(start, end);
        if (!form.shared) {
            const Point3d* startPoint = pointOf(start);
            const Point3d* endPoint = pointOf(end);
            if (!startPoint || !endPoint) {
                KLOG_ERROR(form.operation, "the edge lacks a vertex point." << omittedCurve);
                return false;
            }
            return takeEdge(BRepBuilderAPI_MakeEdge(toPnt(*startPoint), toPnt(*endPoint)), edge);
        }
        if (!vertexMap.count(start)) {
            KLOG_ERROR(form.operation, " startVertex does not exist in map ");
            return false;
        }
        if (!vertexMap.count(end)) {
            KLOG_ERROR(form.operation, " endVertex does not exist in map ");
            return false;
        }
        // Both co-edges of a kernel edge use one OpenCASCADE edge, so the
        // faces of the shell are joined along their edges.
        auto shared = edgeMap.find(carrier);
        if (shared == edgeMap.end()) {
            TopoDS_Edge made;
            const TopoDS_Vertex& first = vertexMap.at(carrier->getStart());
            const TopoDS_Vertex& last = vertexMap.at(carrier->getEnd());
            if (!takeEdge(BRepBuilderAPI_MakeEdge(first, last), made)) return false;
            shared = edgeMap.emplace(carrier, made).first;
        }
        edge = sense == Sense::REVERSED ? TopoDS::Edge(shared->second.Reversed()) : shared->second;
        return true;
    }

    bool takeEdge(BRepBuilderAPI_MakeEdge&& maker, TopoDS_Edge& edge) {
        if (!maker.IsDone()) {
            KLOG_ERROR(form.operation, static_cast<int>(maker.Error()));
            return false;
        }
        edge = maker.Edge();
        return true;
    }

    const ConversionForm form;
    TopoDS_Builder builder;
    std::unordered_map<const Vertex*, TopoDS_Vertex> vertexMap;
    std::unordered_map<const Edge*, TopoDS_Edge> edgeMap;
};

// OpenCASCADE's default messenger prints the transfer statistics to
// standard output, which is the host's log: while a writing operation runs,
// its stream printers give way to one that passes only failures, uncoloured, to
// standard error. Its printers come back as they were when the write ends,
// however it ends, for every other user of OpenCASCADE in the process.
// Owns: a copy of the messenger's printer list of before (handles).
// Refers to: the default messenger.
// When it dies the messenger holds that list again, the failure printer gone.
class MessengerRoute {
public:
    MessengerRoute() : messenger(Message::DefaultMessenger()), before(messenger->Printers()) {
        messenger->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        // "cerr" names the standard error stream.
        Handle(Message_PrinterOStream) failures = new Message_PrinterOStream("cerr", Standard_False, Message_Fail);
        failures->SetToColorize(Standard_False);
        messenger->AddPrinter(failures);
    }
    ~MessengerRoute() { messenger->ChangePrinters() = before; }
    MessengerRoute(const MessengerRoute&) = delete;
    MessengerRoute& operator=(const MessengerRoute&) = delete;

private:
    const Handle(Message_Messenger) messenger;
    const Message_SequenceOfPrinters before;
};

// One STEP writer for one call of a writing operation. Transfers leave the
// model's graph alone: computed after each of them it would cost the whole
// model so far per building; the write computes it once.
class StepOutput {
public:
    explicit StepOutput(const char* operation) : op(operation) {}

    bool transfer(const TopoDS_Shape& shape, STEPControl_StepModelType mode) {
        try {
            const IFSelect_ReturnStatus status = writer.Transfer(shape, mode, Standard_False);
            if (status == IFSelect_RetDone) return true;
            KLOG_ERROR(op, "transfer failed with status " << static_cast<int>(status));
        } catch (const Standard_Failure& failure) {
            KLOG_ERROR(op, "transfer failed: " << failureText(failure));
        }
        return false;
    }

    bool write(const std::string& fileName) {
        try {
            writer.WS()->ComputeGraph(Standard_True);
            const IFSelect_ReturnStatus status = writer.Write(fileName.c_str());
            if (status == IFSelect_RetDone) return true;
            KLOG_ERROR(op, "writing \"" << fileName << "\" failed with status " << static_cast<int>(status));
        } catch (const Standard_Failure& failure) {
            KLOG_ERROR(op, "writing \"" << fileName << "\" failed: " << failureText(failure));
        }
        return false;
    }

private:
    const char* op;
    STEPControl_Writer writer;
};

TopoDS_Solid makeSolid(const std::vector<TopoDS_Shell>& shells) {
    TopoDS_Builder builder;
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    for (const TopoDS_Shell& shell : shells) builder.Add(solid, shell);
    return solid;
}

// The single-shell forms: `shell` converted on its own and written as it is
// or inside a solid.
bool writeSingleShell(const ConversionForm& form, const Shell* shell, const std::string& fileName, bool asSolid) {
    if (!shell) {
        KLOG_ERROR(form.operation, "no shell given");
        return false;
    }
    const TopoDS_Shell occShell = ShellConversion(form).convert(shell);
    StepOutput output(form.operation);
    const bool transferred = asSolid ? output.transfer(makeSolid({occShell}), STEPControl_ManifoldSolidBrep)
                                     : output.transfer(occShell, STEPControl_AsIs);
    return transferred && output.write(fileName);
}

// Runs `body` so that no exception leaves it: anything thrown past the
// per-face and per-co-edge guards is reported and gives `fallback`.
template <class Result, class Body>
Result guarded(const char* op, Result fallback, Body body) {
    try {
        return body();
    } catch (const Standard_Failure& failure) {
        KLOG_ERROR(op, "OpenCASCADE failed: " << failureText(failure));
    } catch (const std::exception& failure) {
        KLOG_ERROR(op, "failed: " << failure.what());
    } catch (...) {
        KLOG_ERROR(op, "failed with an unknown exception");
    }
    return fallback;
}

} // namespace

WriteStepOCC::WriteStepOCC() = default;

WriteStepOCC::~WriteStepOCC() {
    fileName.clear();
    shell = nullptr;
    shells.clear();
}

Type WriteStepOCC::getType() const { return Type(); }

bool WriteStepOCC::isOfType(Type) const { return false; }

void WriteStepOCC::reset() {
    fileName.clear();
    shell = nullptr;
}

bool WriteStepOCC::apply() {
    IndentGuard guard;
    MessengerRoute route;
    return guarded(applyOp, false, [&] { return writeSingleShell(applyForm, shell, fileName, false); });
}

bool WriteStepOCC::applyAsSolid() {
    IndentGuard guard;
    MessengerRoute route;
    return guarded(applyAsSolidOp, false, [&] { return writeSingleShell(applyAsSolidForm, shell, fileName, true); });
}

bool WriteStepOCC::applyAllAsOneSolid() {
    IndentGuard guard;
    MessengerRoute route;
    return guarded(applyAllAsOneSolidOp, false, [&] {
        std::vector<TopoDS_Shell> occShells;
        for (Shell* s : shells) occShells.push_back(createOCCShell(s));
        StepOutput output(applyAllAsOneSolidOp);
        return output.transfer(makeSolid(occShells), STEPControl_ManifoldSolidBrep) && output.write(fileName);
    });
}

bool WriteStepOCC::applyEachAsSolid() {
    IndentGuard guard;
    MessengerRoute route;
    return guarded(applyEachAsSolidOp, false, [&] {
        StepOutput output(applyEachAsSolidOp);
        // A solid that fails to transfer does not keep the others out of the file.
        bool transferred = true;
        for (Shell* s : shells)
            if (!output.transfer(makeSolid({createOCCShell(s)}), STEPControl_ManifoldSolidBrep))
                transferred = false;
        return output.write(fileName) && transferred;
    });
}

TopoDS_Shell WriteStepOCC::createOCCShell(Shell* kernelShell) {
    return guarded(createShellOp, emptyShell(),
                   [&] { return ShellConversion(createShellForm).convert(kernelShell); });
}

} // namespace Kelvo
