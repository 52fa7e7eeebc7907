#define KELVO_SOURCE "polygontriangulation"
#include "polygontriangulation.h"

#include "kelvolog.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <exception>
#include <list>
#include <string>

namespace Kelvo {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
// -1: not reached yet; otherwise the number of ring constraints crossed from
// the outside. Odd levels are inside the polygon.
struct FaceNesting {
    int level = -1;
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceNesting, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
// Crossing constraints are an error, never a new point (the tag formerly
// named No_intersection_tag); touching and overlapping ones are fine.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::No_constraint_intersection_requiring_constructions_tag>;

const char* const kOperation = "Kelvo::triangulatePolygonRings";

// Flood fill from `start`: faces reached without crossing a constraint share
// one level; each constraint met seeds the next level.
void markLevel(Cdt& cdt, Cdt::Face_handle start, int level, std::list<Cdt::Edge>& border) {
    if (start->info().level != -1) return;
    std::list<Cdt::Face_handle> queue;
    queue.push_back(start);
    while (!queue.empty()) {
        Cdt::Face_handle f = queue.front();
        queue.pop_front();
        if (f->info().level != -1) continue;
        f->info().level = level;
        for (int i = 0; i < 3; ++i) {
            Cdt::Face_handle n = f->neighbor(i);
            if (n->info().level != -1) continue;
            if (cdt.is_constrained(Cdt::Edge(f, i)))
                border.push_back(Cdt::Edge(f, i));
            else
                queue.push_back(n);
        }
    }
}

void markNesting(Cdt& cdt) {
    for (Cdt::Face_handle f : cdt.all_face_handles()) f->info().level = -1;
    std::list<Cdt::Edge> border;
    markLevel(cdt, cdt.infinite_face(), 0, border);
    while (!border.empty()) {
        Cdt::Edge e = border.front();
        border.pop_front();
        Cdt::Face_handle n = e.first->neighbor(e.second);
        if (n->info().level == -1) markLevel(cdt, n, e.first->info().level + 1, border);
    }
}

bool triangulate(const std::vector<TriangulationRing>& rings, std::vector<TriangleIndices>& triangles) {
    Cdt cdt;
    for (const TriangulationRing& ring : rings) {
        if (ring.size() < 3) continue;
        std::vector<Cdt::Vertex_handle> corners;
        corners.reserve(ring.size());
        for (const TriangulationPoint& p : ring) {
            const std::size_t before = cdt.number_of_vertices();
            Cdt::Vertex_handle v = cdt.insert(Cdt::Point(p.u, p.v));
            // A coincident point returns the vertex made first; keep its number.
            if (cdt.number_of_vertices() != before) v->info() = p.index;
            corners.push_back(v);
        }
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Cdt::Vertex_handle a = corners[i];
            Cdt::Vertex_handle b = corners[(i + 1) % corners.size()];
            if (a == b) continue; // a side between merged points
            cdt.insert_constraint(a, b);
        }
    }
    // Fewer than three points, or all on one line: nothing to fill, and no
    // faces to walk.
    if (cdt.dimension() < 2) return true;
    markNesting(cdt);
    for (Cdt::Face_handle f : cdt.finite_face_handles()) {
        if (f->info().level % 2 != 1) continue;
        triangles.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
    }
    return true;
}

// Diagnostics are one line each; the triangulator's texts span several.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

} // namespace

bool triangulatePolygonRings(const std::vector<TriangulationRing>& rings,
                             std::vector<TriangleIndices>& triangles) {
    triangles.clear();
    for (const TriangulationRing& ring : rings)
        for (const TriangulationPoint& p : ring)
            if (!std::isfinite(p.u) || !std::isfinite(p.v)) {
                KLOG_ERROR(kOperation, "point " << p.index << " has no finite plane coordinates");
                return false;
            }
    try {
        return triangulate(rings, triangles);
    } catch (const std::exception& e) {
        triangles.clear();
        KLOG_ERROR(kOperation, "triangulation failed: " << oneLine(e.what()));
    } catch (...) {
        triangles.clear();
        KLOG_ERROR(kOperation, "triangulation failed");
    }
    return false;
}

} // namespace Kelvo
