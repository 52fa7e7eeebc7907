// Unites buildings that touch or overlap, using exact solids. Each present building's working body
// becomes a closed, triangulated polyhedron and then a Nef polyhedron, kept in featureIDNefMap
// with its bounding box in boxes. With the Minkowski option these solids are first grown by a
// small cube and, after the pair loop, shrunk again, which also closes narrow gaps. Bodies are
// made again from the Nef polyhedra through polygon meshes; a union replaces two buildings only
// after its new body passes the integrity check. The map has to be filled before any other step,
// and a building without an entry takes no part in the later ones.
#define KELVO_SOURCE "cgalunionoperation"
// The triangulation's hint about faster number types is no finding about
// the data.
#define CGAL_NO_CDT_2_WARNING
#include "cgalunionoperation.h"

#include "body.h"
#include "bodyintegritycheck.h"
#include "brepobject_create.h"
#include "brepobject_navigate.h"
#include "coordinate3d.h"
#include "ivobjectwriter.h"
#include "kelvolog.h"
#include "sanavobuilding.h"
#include "sanavoclass.h"
#include "settings.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"

#include <CGAL/Aff_transformation_3.h>
#include <CGAL/assertions_behaviour.h>
#include <CGAL/Polyhedron_incremental_builder_3.h>
#include <CGAL/boost/graph/convert_nef_polyhedron_to_polygon_mesh.h>
#include <CGAL/IO/Polyhedron_iostream.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/minkowski_sum_3.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

using namespace Kelvo;

namespace {

using Kernel = CGALUnionOperation::Kernel;
using Polyhedron = CGALUnionOperation::Polyhedron;
using NefPolyhedron = CGALUnionOperation::NefPolyhedron;

void line(const std::string& text) {
    std::cout << text;
    endLine(std::cout);
}

// CGAL's failure texts span several lines; a diagnostic is one.
std::string oneLine(const char* text) {
    // std::string cannot be made from a null pointer, so a missing text becomes an empty one.
    std::string s = text ? text : "";
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// Runs `work`; a CGAL failure or any other exception becomes an ERROR line
// of `operation`, naming `subject` (the buildings concerned) when given,
// and false.
template <class Work>
bool guarded(const char* operation, const std::string& subject, Work&& work) {
    const std::string prefix = subject.empty() ? std::string() : subject + ": ";
    // CGAL's Failure_exception derives from std::exception, so its handler has to stand first or
    // it would not be reached. Whatever the work had changed before it threw stays changed;
    // callers reset it or drop it.
    try {
        work();
        return true;
    } catch (const CGAL::Failure_exception& e) {
        KLOG_ERROR(operation, prefix << "CGAL failure: " << oneLine(e.what()));
    } catch (const std::exception& e) {
        KLOG_ERROR(operation, prefix << "exception: " << oneLine(e.what()));
    }
    return false;
}

// CGAL's warnings as WARNING lines of the union while it lives; CGAL's
// own handler writes several lines of its own format.
class CgalWarningLines {
public:
    // Setting a handler returns the one in force before, which the destructor puts back. A copy
    // would put it back a second time, hence the deleted copy operations.
    CgalWarningLines() : previous(CGAL::set_warning_handler(&write)) {}
    ~CgalWarningLines() { CGAL::set_warning_handler(previous); }
    CgalWarningLines(const CgalWarningLines&) = delete;
    CgalWarningLines& operator=(const CgalWarningLines&) = delete;

private:
    // Static, because CGAL takes a plain function pointer and has no object to pass along.
    static void write(const char*, const char* expression, const char* file, int fileLine, const char* message) {
        KLOG_WARNING("CGALUnionOperation::applyUnion", "CGAL warning: " << oneLine(expression) << " (" << file << ":"
                                                                         << fileLine << ") " << oneLine(message));
    }
    CGAL::Failure_function previous;
};

std::string buildingText(const SanavoBuilding* b) { return "building " + b->getName(); }
std::string pairText(const SanavoBuilding* a, const SanavoBuilding* b) {
    return "buildings " + a->getName() + " and " + b->getName();
}

// The text "%f" makes of the value.
std::string fixedText(double value) {
    // The classic locale keeps the decimal point a point, whatever the program's locale is. 0.25
    // becomes "0.250000", and 0.0000004 becomes "0.000000".
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << std::fixed << std::setprecision(6) << value;
    return os.str();
}

// Bounds of the Nef polyhedron's vertices, rounded outwards; inverted
// (meeting no box) for an empty polyhedron.
CGAL::Bbox_3 boundingBox(const NefPolyhedron& nef) {
    // to_interval gives doubles that enclose the exact coordinate, so the box can be a little too
    // large but never too small. canFeaturesBeUnified relies on this when it turns down a pair by
    // the boxes alone.
    CGAL::Bbox_3 box;
    for (auto v = nef.vertices_begin(); v != nef.vertices_end(); ++v) {
        const Kernel::Point_3& p = v->point();
        const std::pair<double, double> x = CGAL::to_interval(p.x());
        const std::pair<double, double> y = CGAL::to_interval(p.y());
        const std::pair<double, double> z = CGAL::to_interval(p.z());
        box += CGAL::Bbox_3(x.first, y.first, z.first, x.second, y.second, z.second);
    }
    return box;
}

// Closed intervals: boxes that only touch meet.
bool boxesMeet(const CGAL::Bbox_3& a, const CGAL::Bbox_3& b) {
    // One axis with a gap between the intervals is enough to part the boxes. With a.max 5 and
    // b.min 5 the comparison 5 < 5 is false, so this axis does not part them.
    for (int i = 0; i < 3; ++i)
        if (a.max(i) < b.min(i) || b.max(i) < a.min(i)) return false;
    return true;
}

std::string featureText(const SanavoBuilding* b) { return getBuildingIdText(b); }

// Holds one reference of each coordinate and polygon of a mesh being made,
// so that a failure halfway leaves nothing behind.
struct MeshScratch {
    std::vector<Coordinate3d*> coordinates;
    PolygonList polygons;
    // Runs after success as well as after a throw, and gives back exactly the references that
    // createPolygonsFromNefPolyhedron took with ref().
    ~MeshScratch() {
        for (Polygon* p : polygons) p->unref();
        for (Coordinate3d* c : coordinates) c->unref();
    }
};

// Why the facet over `facet` (indices into `points`) cannot bound a solid,
// or null: fewer than three corners, two neighbouring corners at one place
// (the last and the first included), or an exact normal of zero (no area
// in any projection, such as three corners on one line).
const char* degeneracy(const std::vector<std::size_t>& facet, const std::vector<Point3d>& points) {
    if (facet.size() < 3) return "has fewer than three vertices";
    // The comparison has no tolerance: two corners that differ in the last bit of one coordinate
    // pass as an edge.
    for (std::size_t i = 0; i < facet.size(); ++i) {
        const Point3d& p = points[facet[i]];
        const Point3d& q = points[facet[(i + 1) % facet.size()]];
        if (p.x == q.x && p.y == q.y && p.z == q.z) return "has an edge of zero length";
    }
    // Newell's normal, exact: the doubles' products and sums are not rounded.
    Kernel::FT n[3] = {0, 0, 0};
    // Each edge, the closing one included, adds a term to each component. For (0,0,0), (1,0,0),
    // (0,1,0) the z sum is 0 + 1 + 0 = 1, twice the area. A symmetric bow tie such as (0,0),
    // (1,1), (1,0), (0,1) gives -1 + 0 + 1 + 0 = 0 and is turned down as well.
    for (std::size_t i = 0; i < facet.size(); ++i) {
        const Point3d& p = points[facet[i]];
        const Point3d& q = points[facet[(i + 1) % facet.size()]];
        // The doubles are converted before the first subtraction; a difference taken in doubles
        // would already be rounded, and the test for zero below would lose its meaning.
        const Kernel::FT px(p.x), py(p.y), pz(p.z), qx(q.x), qy(q.y), qz(q.z);
        n[0] += (py - qy) * (pz + qz);
        n[1] += (pz - qz) * (px + qx);
        n[2] += (px - qx) * (py + qy);
    }
    if (CGAL::is_zero(n[0]) && CGAL::is_zero(n[1]) && CGAL::is_zero(n[2]))
        return "has no area (its exact normal is zero)";
    return nullptr;
}

// The Nef construction takes its input as the boundary of a solid: every
// facet exactly planar and no two facets meeting but along their common
// edges. Neither holds for every closed polyhedron, and a violation sends
// it into endless recursion. `solid` becomes `p` with every facet
// triangulated (a bent facet is then two flat ones); the answer is why it
// bounds no solid, or null.
const char* solidBoundary(const Polyhedron& p, Polyhedron& solid) {
    namespace PMP = CGAL::Polygon_mesh_processing;
    // The triangulation works in place, so it gets a copy; the caller still prints the untouched
    // polyhedron when the body is refused.
    solid = p;
    if (!PMP::triangulate_faces(solid) || !solid.is_valid() || !solid.is_closed())
        return "has a face that cannot be triangulated";
    // The self-intersection test expects a pure triangle mesh, so it can only follow the
    // triangulation.
    if (PMP::does_self_intersect(solid)) return "intersects itself";
    return nullptr;
}

} // namespace

// ---- Polyhedron conversion ---------------------------------------------------

template <class HDS>
void CGALUnionOperation::polyhedron_builder<HDS>::operator()(HDS& hds) {
    // Works in two passes: the first numbers the vertices and collects each face's corner indices,
    // the second hands the facets to the builder. On a failure in either pass the builder is
    // rolled back and `failed` tells the caller.
    const char* const operation = "CGALUnionOperation::polyhedron_builder::operator()";
    // Verbose: CGAL explains a rejected facet on the error stream.
    CGAL::Polyhedron_incremental_builder_3<HDS> B(hds, true);
    const FaceList faces = getAllFacesForBody(body);
    B.begin_surface(countVerticesOfBody(body), faces.size());

    // Keyed by the vertex object, not by its place: faces share a corner only if they share the
    // Vertex. Two Vertex objects at one point become two polyhedron vertices, and the surface
    // stays open along the edges between them.
    std::unordered_map<const Vertex*, std::size_t> index;
    std::vector<Point3d> points;
    std::vector<std::vector<std::size_t>> facets;
    facets.reserve(faces.size());
    for (Face* face : faces) {
        std::vector<std::size_t> facet;
        // One facet over every loop of the face: holes are not triangulated.
        for (Vertex* v : getAllVerticesForFace(face, true)) {
            auto found = index.find(v);
            if (found == index.end()) {
                const Coordinate3d* c = v->getGeometry();
                if (!c) {
                    KLOG_ERROR(operation, "vertex without coordinate " << static_cast<const void*>(v));
                    failed = true;
                    break;
                }
                // The size is read before the insertion, so the first vertex gets 0, the next 1.
                // `points` and the builder's own numbering grow in the same step, which is why one
                // index serves all three.
                found = index.emplace(v, index.size()).first;
                points.push_back(c->point);
                B.add_vertex(typename HDS::Vertex::Point(c->point.x, c->point.y, c->point.z));
            }
            facet.push_back(found->second);
        }
        // The break above leaves only the loop over the face's vertices; this one ends the pass.
        // The facets gathered so far are then not built.
        if (failed) break;
        facets.push_back(std::move(facet));
    }
    for (std::size_t f = 0; !failed && f < facets.size(); ++f) {
        // The builder's own checks cover only the combinatorics; the Nef
        // construction takes a facet without area or an edge without
        // length as given and breaks on it.
        const char* const degenerate = degeneracy(facets[f], points);
        if (degenerate) {
            KLOG_ERROR(operation, "face " << static_cast<const void*>(faces[f]) << " " << degenerate);
            failed = true;
            break;
        }
        B.begin_facet();
        for (std::size_t i : facets[f]) B.add_vertex_to_facet(i);
        B.end_facet();
        // The builder refuses a facet that does not fit its neighbours, for example one that would
        // be the third at an edge or that runs along a shared edge in the same direction as the
        // other face.
        if (B.error()) failed = true;
    }
    B.end_surface();
    // A half-built structure would trip the builder and the OFF writer.
    if (failed || B.error()) {
        failed = true;
        B.rollback();
    }
}

// The operator's template body exists only in this source, so the instantiation that other sources
// link against has to be made here.
template class CGALUnionOperation::polyhedron_builder<CGALUnionOperation::HalfedgeDS>;

// Gives an empty polyhedron when the body cannot be converted. `failed` may be null; a caller that
// passes it can tell a refused body from one that gave a result.
CGALUnionOperation::Polyhedron CGALUnionOperation::createPolyhedronFromBody(Body* body, bool* failed) {
    Polyhedron p;
    polyhedron_builder<HalfedgeDS> builder(body);
    // delegate lets the builder write into the polyhedron's own halfedge structure. The builder is
    // passed by reference, so its `failed` flag can be read afterwards. A throw may leave the
    // structure half written, hence the clear() below.
    const bool done = guarded("CGALUnionOperation::createPolyhedronFromBody", "", [&] { p.delegate(builder); });
    if (!done) {
        p.clear();
        builder.failed = true;
    }
    if (failed) *failed = builder.failed;
    return p;
}

// Turns the solid's boundary into a mesh of polygons, or gives null after a failure, which is
// already reported. Callers put the result into an EntityRef at once.
TSMeshSurfaceNs* CGALUnionOperation::createPolygonsFromNefPolyhedron(const NefPolyhedron& nef) {
    TSMeshSurfaceNs* mesh = nullptr;
    guarded("CGALUnionOperation::createPolygonsFromNefPolyhedron", "", [&] {
        // Straight from the soup: shells that meet only at an edge or a
        // corner keep their own points there, and the order is the soup's.
        std::vector<Kernel::Point_3> points;
        std::vector<std::vector<std::size_t>> facets;
        CGAL::convert_nef_polyhedron_to_polygon_soup(nef, points, facets, false);

        MeshScratch scratch;
        scratch.coordinates.reserve(points.size());
        for (const Kernel::Point_3& p : points) {
            // Here the exact coordinates are rounded to doubles, so the corners of a facet may end
            // up slightly off their common plane. The Nef polyhedron in the map stays exact; later
            // unions and the erosion start from it and not from these points.
            auto* c = new Coordinate3d(CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z()));
            c->ref();
            scratch.coordinates.push_back(c);
        }
        scratch.polygons.reserve(facets.size());
        for (const std::vector<std::size_t>& facet : facets) {
            Coordinate3dList ring;
            ring.reserve(facet.size());
            // Polygons that meet at a point get the same Coordinate3d object, so neighbours are
            // joined by identity and not by comparing numbers.
            for (std::size_t i : facet) ring.push_back(scratch.coordinates[i]);
            auto* polygon = new TSPolygonNs(ring);
            polygon->ref();
            scratch.polygons.push_back(polygon);
        }
        // Set last: if anything above throws, `mesh` is still null.
        mesh = new TSMeshSurfaceNs(scratch.polygons);
    });
    return mesh;
}

// Describes an axis-parallel box as OFF text with eight corners and twelve triangles. Each low
// bound must still lie below its high bound after rounding to six decimals, or the box is flat.
std::string CGALUnionOperation::boxOffText(const double low[3], const double high[3]) {
    std::string bound[2][3];
    for (int i = 0; i < 3; ++i) {
        bound[0][i] = fixedText(low[i]);
        bound[1][i] = fixedText(high[i]);
    }
    // Which bound (0 low, 1 high) each corner takes in x, y and z.
    static const int corners[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                                      {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
    // Triangles, outward.
    static const int triangles[12][3] = {{0, 1, 3}, {3, 1, 2}, {0, 4, 1}, {1, 4, 5}, {3, 2, 7}, {7, 2, 6},
                                         {4, 0, 3}, {7, 4, 3}, {6, 4, 7}, {6, 5, 4}, {1, 5, 6}, {2, 1, 6}};
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << "OFF\n      8 12 0\n ";
    // A corner's three digits pick a bound for each axis: corner 1 is {0, 1, 0}, so it takes low
    // x, high y and low z.
    for (const auto& c : corners)
        os << "      " << bound[c[0]][0] << " " << bound[c[1]][1] << " " << bound[c[2]][2] << "\n ";
    // The order of the corners decides which side is outside. Triangle 0, 1, 3 goes from (low,
    // low) to (low, high) to (high, low) in the bottom face: +y crossed with +x points to -z, out
    // of the box. Swapping two corners would turn the face inwards.
    for (int t = 0; t < 12; ++t) {
        if (t > 0) os << "\n";
        os << "      3  " << triangles[t][0] << " " << triangles[t][1] << " " << triangles[t][2];
    }
    return os.str();
}

// `out` is assigned only when the text gives a closed, valid polyhedron. Text that cannot be read
// and an exception both end in false and the error line below; an exception has its own line
// before that.
bool CGALUnionOperation::nefFromOffText(const std::string& text, NefPolyhedron& out, const char* operation) {
    bool read = false;
    guarded(operation, "", [&] {
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        Polyhedron p;
        in >> p;
        if (!in || p.empty() || !p.is_valid() || !p.is_closed()) return;
        out = NefPolyhedron(p);
        read = true;
    });
    if (!read) KLOG_ERROR(operation, "box could not be made from its OFF text");
    return read;
}

// ---- The union ------------------------------------------------------------------

bool CGALUnionOperation::ByFeatureNumber::operator()(const SanavoBuilding* a, const SanavoBuilding* b) const {
    // Sorts by feature number, and by ident among buildings of one feature. Buildings equal in
    // both count as the same key in an ordered container, and neither value may change while the
    // building is a key there.
    if (a->getFeatureNumber() != b->getFeatureNumber()) return a->getFeatureNumber() < b->getFeatureNumber();
    return a->getIdent() < b->getIdent();
}

// The writer may be null, which only switches off the debug files. The settings and the driver are
// used without a test and have to outlive this object.
CGALUnionOperation::CGALUnionOperation(SanavoSettings_Bool* settings, SanavoClass* driver, IVObjectWriter* writer)
    : boolSettings(settings), sanavoClass(driver), ivWriter(writer), integrityCheck(new BodyIntegrityCheck) {
    // The check is set up once and used for each union; unifyBuildings changes only the building
    // name in it.
    integrityCheck->verbose = false;
    integrityCheck->reportMissingParCurve = false;
    integrityCheck->allowMissingPartner = false;
    integrityCheck->ignoreDegeneracies = true;
    integrityCheck->checkFaceGeometry = false;
}

CGALUnionOperation::~CGALUnionOperation() = default;

// The order is fixed: build the Nef polyhedra, grow them, unite, shrink, make the bodies again.
// With a cube of size 1 along the axes, walls at x = 10 and x = 10.8 grow to 10.5 and 10.3,
// overlap and unite; the shrinking finds no free space between them, so the gap of 0.8 stays
// filled.
void CGALUnionOperation::applyUnion() {
    const SanavoSettings_Bool& s = *boolSettings;
    const CgalWarningLines warnings;
    createFeatureIDNefMap();
    if (s.verbose || s.printNefMap) printNefMap("original featureIDNefMap : ");

    // One flag governs both growing and shrinking. If the cube turns out unusable both are left
    // out, since shrinking solids that were never grown would eat into the buildings.
    bool minkowski = s.useMinkowski;
    // A size "%f" writes as 0 would make a flat cube.
    if (minkowski && !(std::isfinite(s.minkowskiCubeSize) && std::stod(fixedText(s.minkowskiCubeSize * 0.5)) > 0)) {
        KLOG_WARNING("CGALUnionOperation::applyUnion",
                     "minkowskiCubeSize " << s.minkowskiCubeSize << " is not a size above 0, no minkowski sum");
        minkowski = false;
    }
    if (minkowski) {
        minkowskiCube = createRotatedMinkowskiCube();
        minkowski = minkowskiUsable;
    }
    if (minkowski) {
        increaseBuildingWithMinkowskiSum();
        // Growing changes only the Nef polyhedra. The bodies are made again at this point just so
        // that the debug files show the grown shapes.
        if (s.writeDebugIV) {
            recreateAllBodies();
            writeAllBuildings("1_(minkowski)");
        }
    }
    if (s.useUnion) {
        runPairLoop();
        if (s.writeDebugIV) writeAllBuildings("2_(bool)");
    }
    if (minkowski) {
        for (SanavoBuilding* b : sanavoClass->getBuildings())
            if (b->isPresent()) decreaseBuildingWithMinkowskiSum(b);
        // The shrinking too works on the map alone; without this call the working bodies would
        // keep the shapes they had before it.
        recreateAllBodies();
        if (s.writeDebugIV) writeAllBuildings("3_(minkowski)");
    }
    if (s.verbose || s.printNefMap) printNefMap("final featureIDNefMap : ");
}

// Tries each pair of buildings that are not removed. The list is held by reference while
// unifyBuildings calls into its owner, so the loops go by index and read the size anew.
void CGALUnionOperation::runPairLoop() {
    const std::vector<SanavoBuilding*>& list = sanavoClass->getBuildings();
    for (std::size_t i = 0; i < list.size(); ++i) {
        SanavoBuilding* a = list[i];
        if (a->isRemoved()) continue;
        // If 0 misses 1 but unites with 2, j goes back to 1, because the larger building 0 may now
        // reach it. Earlier buildings need no new test: one that met neither part does not meet
        // their union. The restarts come to an end because an absorbed building loses its map
        // entry and cannot be united again.
        for (std::size_t j = i + 1; j < list.size();) {
            SanavoBuilding* b = list[j];
            if (b->isRemoved()) {
                ++j;
                continue;
            }
            // The grown building is tested again against every later one.
            j = unifyBuildings(a, b) ? i + 1 : j + 1;
        }
    }
}

void CGALUnionOperation::printNefMap(const char* title) const {
    endLine(std::cout);
    line(title);
    line("\tID\tNumber of Vertices");
    for (const auto& entry : featureIDNefMap)
        line("\t" + featureText(entry.first) + "\t" + std::to_string(entry.second.number_of_vertices()));
    endLine(std::cout);
}

void CGALUnionOperation::writeAllBuildings(const char* suffix) {
    if (!ivWriter) return;
    for (SanavoBuilding* b : sanavoClass->getBuildings()) {
        if (!b->isPresent()) continue;
        ivWriter->suffix = suffix;
        ivWriter->writeIVObject(b);
    }
}

// Gives each present building with a usable closed body an entry in the map and a box. A building
// that fails here gets neither, and later steps report it as not found and pass over it.
void CGALUnionOperation::createFeatureIDNefMap() {
    const char* const operation = "CGALUnionOperation::createFeatureIDNefMap";
    for (SanavoBuilding* b : sanavoClass->getBuildings()) {
        if (!b->isPresent()) continue;
        Body* body = b->getWorkingBody();
        if (!body) {
            KLOG_ERROR(operation, "building " << b->getName() << " has no body");
            continue;
        }
        // An open or invalid building stays out of the union; the others
        // still take part.
        guarded(operation, buildingText(b), [&] {
            bool failed = false;
            const Polyhedron p = createPolyhedronFromBody(body, &failed);
            // Filled only by solidBoundary, the last test in the chain below. The order matters:
            // each test is made only if the ones before it passed, so closedness is not asked of
            // an invalid polyhedron.
            Polyhedron solid;
            const char* const why = failed           ? "has a face the polyhedron builder refused"
                                    : !p.is_valid()  ? "makes no valid polyhedron"
                                    : !p.is_closed() ? "is not closed"
                                                     : solidBoundary(p, solid);
            if (why) {
                KLOG_ERROR(operation, buildingText(b) << " " << why);
                KLOG_ERROR(operation, "cgal polyhedron is not valid ");
                KLOG_ERROR(operation, "");
                // Writes the polyhedron as built from the body, before triangulation, in OFF
                // format; after a refusal by the builder it holds no facets.
                std::cerr << p;
                endLine(std::cerr);
                // Leaves only the lambda; the loop goes on with the next building.
                return;
            }
            NefPolyhedron n(solid);
            if (!n.is_valid()) {
                // Only a simple Nef polyhedron, one whose boundary is a 2-manifold, can be
                // converted back to a polyhedron. Any other goes straight to the second validity
                // test and is reported.
                if (n.is_simple()) {
                    Polyhedron triangulated;
                    n.convert_to_polyhedron(triangulated);
                    n = NefPolyhedron(triangulated);
                    if (boolSettings->verbose) line("  nef polyhedron triangulated for feature " + featureText(b));
                }
                if (!n.is_valid()) {
                    KLOG_ERROR(operation, "nef polyhedron is not valid ");
                    return;
                }
            }
            // Map and box are written together as the last step, so a throw in any earlier step
            // leaves no half entry.
            featureIDNefMap.emplace(b, n);
            boxes[b] = boundingBox(n);
        });
    }
}

// The pointer leads into the map and holds until that entry is erased; assigning a new value to
// the entry changes what it points to. `operation` is the caller's name for the error line.
const NefPolyhedron* CGALUnionOperation::findEntry(const SanavoBuilding* building, const char* operation) const {
    const auto found = featureIDNefMap.find(building);
    if (found != featureIDNefMap.end()) return &found->second;
    KLOG_ERROR(operation, "Element not found");
    return nullptr;
}

// Gives a copy, so the caller cannot change the map through it. A missing building yields an empty
// polyhedron, which looks the same as an entry that has become empty.
NefPolyhedron CGALUnionOperation::getNefPolyhedronFromMap(const SanavoBuilding* building) {
    const NefPolyhedron* entry = findEntry(building, "CGALUnionOperation::getNefPolyhedronFromMap");
    return entry ? *entry : NefPolyhedron();
}

// The building must already have an entry, as the result of find is used without a test. The box
// is computed anew because growing and shrinking move it.
void CGALUnionOperation::setEntry(const SanavoBuilding* building, const NefPolyhedron& nef) {
    featureIDNefMap.find(building)->second = nef;
    boxes[building] = boundingBox(nef);
}

void CGALUnionOperation::updateFeatureIDNefMap(const SanavoBuilding* building, const NefPolyhedron& nef) {
    if (findEntry(building, "CGALUnionOperation::updateFeatureIDNefMap")) setEntry(building, nef);
}

// Books a finished union: `kept` takes the united solid, `absorbed` loses its entry and its box.
// If `kept` has no entry, nothing changes, for `absorbed` either.
void CGALUnionOperation::updateFeatureIDNefMap(const SanavoBuilding* kept, const SanavoBuilding* absorbed,
                                               const NefPolyhedron& united) {
    const char* const operation = "CGALUnionOperation::updateFeatureIDNefMap";
    if (!findEntry(kept, operation)) return;
    featureIDNefMap.find(kept)->second = united;
    // The union's box is the two boxes' hull.
    const auto absorbedBox = boxes.find(absorbed);
    // The hull saves a walk over all vertices of the union: x ranges 0 to 5 and 4 to 9 become 0 to
    // 9.
    if (absorbedBox != boxes.end()) boxes[kept] += absorbedBox->second;
    featureIDNefMap.erase(absorbed);
    boxes.erase(absorbed);
}

// Besides returning the cube it sets minkowskiUsable, which applyUnion reads right after the call;
// the returned cube counts only when that flag is true.
NefPolyhedron CGALUnionOperation::createRotatedMinkowskiCube() {
    const char* const operation = "CGALUnionOperation::createRotatedMinkowskiCube";
    // Half the size to each side of the origin. A cube centred elsewhere would shift the buildings
    // while growing them.
    const double h = boolSettings->minkowskiCubeSize * 0.5;
    const double low[3] = {-h, -h, -h};
    const double high[3] = {h, h, h};
    NefPolyhedron cube;
    minkowskiUsable = nefFromOffText(boxOffText(low, high), cube, operation);
    if (!minkowskiUsable || !boolSettings->rotateMinkowskiCube) return cube;

    line("  ROTATE CUBE");
    const double a = getRotationAngle();
    minkowskiUsable = guarded(operation, "", [&] {
        // A turn about the z axis, counter-clockwise for a positive angle; the last argument is
        // the common divisor of the matrix. The rounded cosine and sine are taken over as exact
        // numbers, so the cube is turned and scaled by a tiny amount.
        const Kernel::FT c(std::cos(a)), s(std::sin(a)), zero(0), one(1);
        const CGAL::Aff_transformation_3<Kernel> turn(c, -s, zero, s, c, zero, zero, zero, one, one);
        cube.transform(turn);
    });
    return cube;
}

// Finds the largest upright planar face of all present buildings and gives the direction of its
// normal in radians. A cube turned that way has faces parallel to this wall and moves it out by
// half the cube's size, not by the reach of a corner. Without such a wall the angle is 0. Normal
// (0.6, -0.8, 0) gives acos 0.6, about 53.13 degrees, and -53.13 for the negative y.
double CGALUnionOperation::getRotationAngle() {
    const char* const operation = "CGALUnionOperation::getRotationAngle";
    double bestArea = 0.0;
    double angle = 0.0;
    bool facesPlusY = false;
    for (SanavoBuilding* b : sanavoClass->getBuildings()) {
        if (!b->isPresent()) continue;
        for (Face* face : getAllFacesForBody(b->getWorkingBody())) {
            Surface* surface = face->getSurface();
            if (!surface || !surface->isOfType(Plane::classType)) {
                KLOG_ERROR(operation, "  Face does not contain a plane");
                continue;
            }
            const UnitVector3d& n = static_cast<Plane*>(surface)->getPlane().norm;
            // A wall may lean by about 0.57 degrees (the arc sine of 0.01) and still count; roofs
            // and floors are passed over.
            if (std::fabs(n.z) > 0.01) continue;
            const double area = calculateAreaOfFace(face);
            // Of equally large walls the first one stays. Written as a negation so that an area
            // that is not a number is passed over as well.
            if (!(area > bestArea)) continue;
            const double t = n.x;
            // Normals this close to the x axis get exactly 0 or pi, so a wall along the axes leads
            // to no tiny stray turn. The clamp in the other branch keeps the argument within the
            // range of acos.
            const double eps = 1.1102230246251565e-15;
            if (std::fabs(std::fabs(t) - 1.0) <= eps)
                angle = t >= 0 ? 0.0 : 3.141592653589793;
            else
                angle = std::acos(std::max(-1.0, std::min(1.0, t)));
            facesPlusY = n.y > 0;
            bestArea = area;
        }
    }
    if (boolSettings->printNefMap) {
        std::ostringstream os;
        os << "  Rotate Minkowski Cube be " << angle * 57.29577951308232 << " degrees ";
        line(os.str());
    }
    // A wall facing +y lies at +angle from +x, one facing -y at -angle.
    return facesPlusY ? angle : -angle;
}

// Makes the box that bounds the free space around a building during the shrinking, not the cube
// used for growing. An empty result means that no box could be made.
NefPolyhedron CGALUnionOperation::createMinkowskiCube(Body* body) {
    const char* const operation = "CGALUnionOperation::createMinkowskiCube";
    const VertexList vertices = getAllVerticesForBody(body);
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    bool any = false;
    for (Vertex* v : vertices) {
        if (!v->getGeometry()) continue;
        const Point3d& p = v->getGeometry()->point;
        const double xyz[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            // The first vertex with a coordinate sets both bounds. Starting from the zeros above
            // would pull the box to the origin.
            low[i] = any ? std::min(low[i], xyz[i]) : xyz[i];
            high[i] = any ? std::max(high[i], xyz[i]) : xyz[i];
        }
        any = true;
    }
    NefPolyhedron box;
    if (!any) {
        KLOG_ERROR(operation, "body has no vertices, no box");
        return box;
    }
    // The body may still have its size from before the growing, while the solid already reaches
    // out by half the cube, or by about 0.71 of its size at the corner of a turned cube. The
    // margin has to go beyond that to leave free space on all sides: for size 1 it is 1.5.
    const double m = boolSettings->minkowskiCubeSize + 0.5;
    for (int i = 0; i < 3; ++i) {
        low[i] -= m;
        high[i] += m;
    }
    nefFromOffText(boxOffText(low, high), box, operation);
    return box;
}

// Replaces each entry by its Minkowski sum with the cube, which moves the surface outwards; the
// working bodies stay as they are.
void CGALUnionOperation::increaseBuildingWithMinkowskiSum() {
    const char* const operation = "CGALUnionOperation::increaseBuildingWithMinkowskiSum";
    for (SanavoBuilding* b : sanavoClass->getBuildings()) {
        if (!b->isPresent()) continue;
        if (boolSettings->printNefMap)
            line("  increase Building " + b->getName() + " (feature " + featureText(b) +
                 ")  with minkowski sum >>>>");
        const NefPolyhedron* entry = findEntry(b, "CGALUnionOperation::getNefPolyhedronFromMap");
        if (!entry) continue;
        NefPolyhedron grown;
        // minkowski_sum_3 decomposes its operands in place: it gets copies.
        const bool done = guarded(operation, buildingText(b), [&] {
            NefPolyhedron cube = minkowskiCube;
            NefPolyhedron n = *entry;
            grown = CGAL::minkowski_sum_3(cube, n);
        });
        if (done) {
            setEntry(b, grown);
        } else {
            // Undilated, it would be eroded later: it leaves the union.
            featureIDNefMap.erase(b);
            boxes.erase(b);
        }
    }
}

// Undoes the growing by growing the free space instead: what the enlarged space covers is cut from
// the building. Spaces closed by the growing are not opened again.
void CGALUnionOperation::decreaseBuildingWithMinkowskiSum(const SanavoBuilding* building) {
    const char* const operation = "CGALUnionOperation::decreaseBuildingWithMinkowskiSum";
    if (boolSettings->printNefMap)
        line("  decrease Building" + building->getName() + " (feature " + featureText(building) +
             ") with minkowski sum >>>>");
    const NefPolyhedron* entry = findEntry(building, "CGALUnionOperation::getNefPolyhedronFromMap");
    if (!entry) return;
    const NefPolyhedron box = createMinkowskiCube(building->getWorkingBody());
    // Without a box there is no space to take off: the entry stays.
    if (box.is_empty()) return;
    NefPolyhedron eroded;
    const bool done = guarded(operation, buildingText(building), [&] {
        const NefPolyhedron& n = *entry;
        // The space around the building inside the box, grown by the cube,
        // is what the erosion takes off.
        NefPolyhedron around = (!n) * box;
        NefPolyhedron cube = minkowskiCube;
        // For size 1 and a wall grown from 10 to 10.5 the box ends at 11.5, so the space runs from
        // 10.5 to 11.5. Grown by 0.5 it begins at 10, and the cut puts the wall back there.
        const NefPolyhedron taken = CGAL::minkowski_sum_3(cube, around);
        eroded = (!taken) * n;
    });
    if (done) {
        setEntry(building, eroded);
    } else {
        // With the entry gone, recreateAllBodies passes over the building, which keeps the working
        // body it has.
        featureIDNefMap.erase(building);
        boxes.erase(building);
    }
}

// True only if both buildings have an entry and their exact solids share at least one point. A
// failure inside CGAL counts as not meeting.
bool CGALUnionOperation::canFeaturesBeUnified(const SanavoBuilding* a, const SanavoBuilding* b) {
    const char* const operation = "CGALUnionOperation::canFeaturesBeUnified";
    const NefPolyhedron* na = findEntry(a, operation);
    const NefPolyhedron* nb = findEntry(b, operation);
    if (!na || !nb) return false;
    bool meet = false;
    // The boxes are cheap to compare and rounded outwards, so boxes that miss each other prove
    // that the solids do too. Boxes that meet prove nothing; the exact intersection then decides.
    if (!boxPrefilter || boxesMeet(boxes[a], boxes[b])) {
        // Not regularised: a shared face, edge or single point is enough.
        guarded(operation, pairText(a, b), [&] { meet = !(*na * *nb).is_empty(); });
    }
    if (boolSettings->verbose) line(meet ? "   features can be unified " : "   features can NOT be unified ");
    return meet;
}

// Gives the sum of both solids, or an empty one if an entry is missing or the sum itself fails.
NefPolyhedron CGALUnionOperation::createUnifiedNefPolyhedron(const SanavoBuilding* a, const SanavoBuilding* b) {
    const char* const operation = "CGALUnionOperation::createUnifiedNefPolyhedron";
    const NefPolyhedron* na = findEntry(a, operation);
    const NefPolyhedron* nb = findEntry(b, operation);
    NefPolyhedron united;
    if (!na || !nb) return united;
    bool valid = false;
    guarded(operation, pairText(a, b), [&] {
        united = *na + *nb;
        valid = united.is_valid();
    });
    // The validity is only reported here and the solid is returned either way; unifyBuildings
    // decides by emptiness and by the check of the finished body.
    if (valid) {
        if (boolSettings->verbose) line("   polys combined and valid nef created ");
    } else if (boolSettings->verbose) {
        line("   Polyhedron for Combined Body is NOT valid !!!");
    } else {
        KLOG_WARNING(operation, "Polyhedron for Combined Body is not valid");
    }
    return united;
}

// Buildings, map and boxes stay untouched until the new body has passed its check, so at each
// return of false both buildings are as before and the pair loop can go on.
bool CGALUnionOperation::unifyBuildings(SanavoBuilding* a, SanavoBuilding* b) {
    const char* const operation = "CGALUnionOperation::unifyBuildings";
    const bool verbose = boolSettings->verbose;
    if (verbose)
        line("  try to unify building " + a->getName() + " (feature " + featureText(a) + ") " + " with building " +
             b->getName() + " (feature " + featureText(b) + ")");
    if (!canFeaturesBeUnified(a, b)) return false;

    const NefPolyhedron united = createUnifiedNefPolyhedron(a, b);
    // Two solids that share a point never unite into nothing: an empty
    // result is a failed join, already reported.
    if (united.is_empty()) return false;
    TSMeshSurfaceNs* mesh = createPolygonsFromNefPolyhedron(united);
    if (!mesh) return false;
    // Keeps the mesh alive while the body is made from it and gives it up on each way out;
    // holdBody does the same for a body that is turned down.
    EntityRef holdMesh(mesh);
    if (verbose) line("   TSMeshSurfaceNs of combined polys created ");
    Body* body = createBodyFromMesh(mesh);
    EntityRef holdBody(body);

    // Names the pair, as the body under test belongs to neither building yet.
    integrityCheck->setBuildingName(a->getName() + "+" + b->getName());
    // A missing body would pass the check; it must not replace a building.
    if (body && integrityCheck->checkBody(body)) {
        if (verbose) line("   check New Body : OK ");
        sanavoClass->combineBuildings(a, b, body);
        // Stores the exact union and not a solid made from the rounded body, so rounding does not
        // add up over a chain of unions.
        updateFeatureIDNefMap(a, b, united);
        return true;
    }
    if (verbose)
        line("   Combined Body is not valid");
    else
        KLOG_WARNING(operation, "Combined Body is NOT valid !!!");
    return false;
}

// Gives each present building a new working body from its current Nef polyhedron. A building
// without an entry, or whose mesh cannot be made, keeps its body.
void CGALUnionOperation::recreateAllBodies() {
    const char* const operation = "CGALUnionOperation::recreateAllBodies";
    for (SanavoBuilding* b : sanavoClass->getBuildings()) {
        if (!b->isPresent()) continue;
        const NefPolyhedron* entry = findEntry(b, operation);
        if (!entry) continue;
        TSMeshSurfaceNs* mesh = createPolygonsFromNefPolyhedron(*entry);
        if (!mesh) continue;
        EntityRef holdMesh(mesh);
        Body* body = createBodyFromMesh(mesh);
        // No body (nothing left of the solid): the building keeps its own.
        if (body) b->setWorkingBody(body);
    }
}
