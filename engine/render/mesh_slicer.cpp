#include "engine/render/mesh_slicer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>

namespace engine {

SlicedMesh SlicedMesh::FromSurface(const Mesh& mesh) {
    SlicedMesh piece;
    piece.surface = mesh;
    return piece;
}

namespace {

// ---- points of the piece ---------------------------------------------------------------------

// Vertices at the same place share one point id (and so do the points a cut makes).
using PointKey = std::uint32_t;

std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return static_cast<std::uint64_t>(a) << 32 | b;
}

struct CellHash {
    std::size_t operator()(const std::array<std::int64_t, 3>& c) const {
        std::uint64_t h = 1469598103934665603ull;
        for (std::int64_t v : c) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

// Gives every vertex position a point id; positions within `tolerance` of an earlier one get its id.
class PointWelder {
public:
    explicit PointWelder(float tolerance) : _tolerance(tolerance), _cell(tolerance * 4.0f) {}

    std::uint32_t Add(const glm::vec3& p) {
        const std::array<std::int64_t, 3> c = Cell(p);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = _grid.find({c[0] + dx, c[1] + dy, c[2] + dz});
                    if (it == _grid.end()) continue;
                    for (std::uint32_t id : it->second)
                        if (glm::length(points[id] - p) <= _tolerance) return id;
                }
        const auto id = static_cast<std::uint32_t>(points.size());
        points.push_back(p);
        _grid[c].push_back(id);
        return id;
    }

    std::vector<glm::vec3> points;

private:
    std::array<std::int64_t, 3> Cell(const glm::vec3& p) const {
        return {static_cast<std::int64_t>(std::floor(p.x / _cell)),
                static_cast<std::int64_t>(std::floor(p.y / _cell)),
                static_cast<std::int64_t>(std::floor(p.z / _cell))};
    }

    float _tolerance;
    float _cell;
    std::unordered_map<std::array<std::int64_t, 3>, std::vector<std::uint32_t>, CellHash> _grid;
};

// ---- the two halves being built --------------------------------------------------------------

struct HalfBuilder {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::unordered_map<std::uint64_t, std::uint32_t> remap;  // source vertex (or source edge) -> index

    std::uint32_t Vertex(std::uint64_t key, const MeshVertex& v) {
        const auto [it, added] = remap.try_emplace(key, static_cast<std::uint32_t>(vertices.size()));
        if (added) vertices.push_back(v);
        return it->second;
    }
};

// A corner of a triangle being split: a source vertex or a point made on a source edge.
struct Corner {
    std::uint64_t vertexKey;  // in HalfBuilder::remap
    PointKey point;
    MeshVertex vertex;
};

struct Segment {
    PointKey from, to;
};

// ---- the cap ---------------------------------------------------------------------------------

double Cross(const glm::dvec2& o, const glm::dvec2& a, const glm::dvec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double SignedArea(const std::vector<glm::dvec2>& pts, const std::vector<int>& loop) {
    double area = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const glm::dvec2& a = pts[static_cast<std::size_t>(loop[i])];
        const glm::dvec2& b = pts[static_cast<std::size_t>(loop[(i + 1) % loop.size()])];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5;
}

bool InsidePolygon(const glm::dvec2& p, const std::vector<glm::dvec2>& pts, const std::vector<int>& loop) {
    bool inside = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const glm::dvec2& a = pts[static_cast<std::size_t>(loop[i])];
        const glm::dvec2& b = pts[static_cast<std::size_t>(loop[j])];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The open segments ab and cd cross at a point inside both.
bool SegmentsCross(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c, const glm::dvec2& d) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Joins each hole into its outline through the nearest outline vertex it can see, so that one
// polygon (touching itself along the bridges) remains.
void BridgeHoles(const std::vector<glm::dvec2>& pts, std::vector<int>& outline,
                 std::vector<std::vector<int>> holes) {
    auto rightmost = [&](const std::vector<int>& loop) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < loop.size(); ++i)
            if (pts[static_cast<std::size_t>(loop[i])].x > pts[static_cast<std::size_t>(loop[best])].x)
                best = i;
        return best;
    };
    std::sort(holes.begin(), holes.end(), [&](const std::vector<int>& a, const std::vector<int>& b) {
        return pts[static_cast<std::size_t>(a[rightmost(a)])].x >
               pts[static_cast<std::size_t>(b[rightmost(b)])].x;
    });
    for (std::size_t h = 0; h < holes.size(); ++h) {
        const std::vector<int>& hole = holes[h];
        const std::size_t m = rightmost(hole);
        const glm::dvec2& mp = pts[static_cast<std::size_t>(hole[m])];
        auto blocked = [&](const glm::dvec2& p, const std::vector<int>& loop) {
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const glm::dvec2& a = pts[static_cast<std::size_t>(loop[i])];
                const glm::dvec2& b = pts[static_cast<std::size_t>(loop[(i + 1) % loop.size()])];
                if (SegmentsCross(mp, p, a, b)) return true;
            }
            return false;
        };
        std::size_t best = outline.size();
        double bestDistance = 0.0;
        std::size_t nearest = 0;
        double nearestDistance = -1.0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const glm::dvec2& p = pts[static_cast<std::size_t>(outline[i])];
            const double distance = glm::dot(p - mp, p - mp);
            if (nearestDistance < 0.0 || distance < nearestDistance) nearestDistance = distance, nearest = i;
            if (best != outline.size() && distance >= bestDistance) continue;
            bool hidden = blocked(p, outline);
            for (std::size_t k = h; k < holes.size() && !hidden; ++k) hidden = blocked(p, holes[k]);
            if (!hidden) best = i, bestDistance = distance;
        }
        if (best == outline.size()) best = nearest;
        std::vector<int> joined;
        joined.reserve(outline.size() + hole.size() + 2);
        joined.insert(joined.end(), outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(best) + 1);
        for (std::size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
        joined.push_back(outline[best]);
        joined.insert(joined.end(), outline.begin() + static_cast<std::ptrdiff_t>(best) + 1, outline.end());
        outline.swap(joined);
    }
}

// Ear clipping of a counter-clockwise polygon (it may touch itself where holes were bridged);
// appends triangles of point indices, counter-clockwise. A corner on a straight run of the outline
// is kept as a corner of the triangles around it (never skipped), so that every outline edge stays
// an edge of a triangle; ears of zero area are clipped only when nothing else is left.
void Triangulate(const std::vector<glm::dvec2>& pts, std::vector<int> poly, double tolerance,
                 std::vector<std::array<int, 3>>& out) {
    auto same = [&](int a, int b) {
        return a == b || pts[static_cast<std::size_t>(a)] == pts[static_cast<std::size_t>(b)];
    };
    auto at = [&](int i) -> const glm::dvec2& { return pts[static_cast<std::size_t>(i)]; };
    // The corner i cuts off a triangle with nothing of the polygon inside or on it (within the
    // tolerance, so that a corner lying on the new diagonal blocks it).
    auto isEar = [&](std::size_t i, bool allowFlat) {
        const std::size_t n = poly.size();
        const int a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
        const double cross = Cross(at(a), at(b), at(c));
        if (cross < -tolerance || (cross <= tolerance && !allowFlat)) return false;
        if (cross <= tolerance) return true;
        for (std::size_t k = 0; k < n; ++k) {
            const int q = poly[k];
            if (same(q, a) || same(q, b) || same(q, c)) continue;
            if (Cross(at(a), at(b), at(q)) >= -tolerance && Cross(at(b), at(c), at(q)) >= -tolerance &&
                Cross(at(c), at(a), at(q)) >= -tolerance)
                return false;
        }
        return true;
    };
    while (poly.size() > 3) {
        const std::size_t n = poly.size();
        std::size_t ear = n;
        for (std::size_t i = 0; i < n && ear == n; ++i)
            if (isEar(i, false)) ear = i;
        for (std::size_t i = 0; i < n && ear == n; ++i)
            if (isEar(i, true)) ear = i;
        if (ear == n) {
            // Nothing qualifies (rounding on a nearly degenerate outline): clip the most convex corner.
            double most = -1e300;
            for (std::size_t i = 0; i < n; ++i) {
                const double cross = Cross(at(poly[(i + n - 1) % n]), at(poly[i]), at(poly[(i + 1) % n]));
                if (cross > most) most = cross, ear = i;
            }
        }
        out.push_back({poly[(ear + n - 1) % n], poly[ear], poly[(ear + 1) % n]});
        poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (poly.size() == 3) out.push_back({poly[0], poly[1], poly[2]});
}

}  // namespace

std::optional<SliceResult> SliceMesh(const SlicedMesh& piece, const glm::vec3& point, const glm::vec3& normal,
                                     const UvRegion& capRegion) {
    const float normalLength = glm::length(normal);
    if (!(normalLength > 0.0f) || piece.Empty()) return std::nullopt;
    const glm::vec3 n = normal / normalLength;
    const std::array<const Mesh*, 2> groups{&piece.surface, &piece.crossSection};

    // Size of the piece, for the tolerances.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const Mesh* mesh : groups)
        if (!mesh->Empty()) lo = glm::min(lo, mesh->BoundsMin()), hi = glm::max(hi, mesh->BoundsMax());
    const float size = std::max(glm::length(hi - lo), 1e-6f);
    // Points nearer than this are one point, and points nearer the plane are on it. The two must be
    // the same: a crossing can then only meet a point that is on the plane.
    const float weld = size * 1e-5f;
    const float onPlane = weld;

    PointWelder welder(weld);
    std::array<std::vector<std::uint32_t>, 2> pointOf;  // per group: vertex -> point id
    for (std::size_t g = 0; g < groups.size(); ++g) {
        pointOf[g].reserve(groups[g]->Vertices().size());
        for (const MeshVertex& v : groups[g]->Vertices()) pointOf[g].push_back(welder.Add(v.position));
    }
    const std::vector<glm::vec3>& points = welder.points;
    std::vector<float> distance(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
        const float d = glm::dot(points[p] - point, n);
        distance[p] = std::abs(d) < onPlane ? 0.0f : d;
    }

    // halves[0] = upper, halves[1] = lower; one builder per group.
    std::array<std::array<HalfBuilder, 2>, 2> halves;
    std::vector<Segment> segments;
    std::unordered_map<std::uint64_t, std::uint32_t> edgePoints;  // edge of points -> its crossing

    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<MeshVertex>& vertices = groups[g]->Vertices();
        const std::vector<std::uint32_t>& indices = groups[g]->Indices();
        const std::vector<std::uint32_t>& pid = pointOf[g];
        auto side = [&](std::uint32_t v) { return distance[pid[v]] >= 0.0f ? 0 : 1; };
        // Vertices welded into one point take its one position, so that they stay together.
        auto atPoint = [&](std::uint32_t v) {
            MeshVertex m = vertices[v];
            m.position = welder.points[pid[v]];
            return m;
        };
        auto original = [&](std::uint32_t v) { return Corner{v, pid[v], atPoint(v)}; };
        // The point where the plane crosses the edge between v and w (on opposite sides): one point
        // per edge of points, computed from the lower point id first, so that both triangles along
        // the edge get the same one. A crossing next to a point already there (an end of the edge,
        // or a crossing of a neighbouring edge) is that point: no sliver is left between them.
        auto cut = [&](std::uint32_t v, std::uint32_t w) {
            const std::uint64_t vertexKey =
                (static_cast<std::uint64_t>(std::min(v, w)) + 1) << 32 | std::max(v, w);
            if (distance[pid[v]] == 0.0f) return Corner{vertexKey, pid[v], atPoint(v)};
            if (distance[pid[w]] == 0.0f) return Corner{vertexKey, pid[w], atPoint(w)};
            if (pid[v] > pid[w] || (pid[v] == pid[w] && v > w)) std::swap(v, w);
            const float dv = distance[pid[v]], dw = distance[pid[w]];
            const float t = dv / (dv - dw);
            const auto [it, added] = edgePoints.try_emplace(EdgeKey(pid[v], pid[w]), 0u);
            if (added)
                it->second = welder.Add(welder.points[pid[v]] * (1.0f - t) + welder.points[pid[w]] * t);
            const std::uint32_t point = it->second;
            if (point == pid[v]) return Corner{vertexKey, point, atPoint(v)};
            if (point == pid[w]) return Corner{vertexKey, point, atPoint(w)};
            MeshVertex m;
            m.position = welder.points[point];
            const glm::vec3 blended = vertices[v].normal * (1.0f - t) + vertices[w].normal * t;
            const float length = glm::length(blended);
            m.normal = length > 1e-12f ? blended / length : vertices[v].normal;
            m.uv = vertices[v].uv * (1.0f - t) + vertices[w].uv * t;
            return Corner{vertexKey, point, m};
        };
        auto emit = [&](int half, const Corner& a, const Corner& b, const Corner& c) {
            if (a.point == b.point || b.point == c.point || c.point == a.point) return;
            HalfBuilder& out = halves[static_cast<std::size_t>(half)][g];
            out.indices.push_back(out.Vertex(a.vertexKey, a.vertex));
            out.indices.push_back(out.Vertex(b.vertexKey, b.vertex));
            out.indices.push_back(out.Vertex(c.vertexKey, c.vertex));
        };

        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            std::array<std::uint32_t, 3> v{indices[t], indices[t + 1], indices[t + 2]};
            const std::array<int, 3> s{side(v[0]), side(v[1]), side(v[2])};
            if (s[0] == s[1] && s[1] == s[2]) {
                int half = s[0];
                // A face lying in the plane bounds the half it faces away from.
                if (distance[pid[v[0]]] == 0.0f && distance[pid[v[1]]] == 0.0f &&
                    distance[pid[v[2]]] == 0.0f) {
                    const glm::vec3 front = glm::cross(points[pid[v[1]]] - points[pid[v[0]]],
                                                       points[pid[v[2]]] - points[pid[v[0]]]);
                    half = glm::dot(front, n) > 0.0f ? 1 : 0;
                }
                emit(half, original(v[0]), original(v[1]), original(v[2]));
                continue;
            }
            // Turn the triangle so that its lone vertex (alone on its side) comes first.
            const int lone = s[0] != s[1] && s[0] != s[2] ? 0 : (s[1] != s[0] && s[1] != s[2] ? 1 : 2);
            std::rotate(v.begin(), v.begin() + lone, v.end());
            const int loneSide = s[static_cast<std::size_t>(lone)];
            const Corner c0 = original(v[0]), c1 = original(v[1]), c2 = original(v[2]);
            const Corner a = cut(v[0], v[1]), b = cut(v[2], v[0]);
            emit(loneSide, c0, a, b);
            emit(1 - loneSide, a, c1, c2);
            emit(1 - loneSide, a, c2, b);
            // The cut as the lower half's outline runs along it.
            if (a.point != b.point)
                segments.push_back(loneSide == 1 ? Segment{a.point, b.point} : Segment{b.point, a.point});
        }
    }
    for (const auto& half : halves)
        if (half[0].indices.empty() && half[1].indices.empty()) return std::nullopt;

    // ---- the cap: chain the segments into outlines ----
    std::unordered_multimap<PointKey, std::size_t> startingAt;
    for (std::size_t i = 0; i < segments.size(); ++i) startingAt.emplace(segments[i].from, i);
    std::vector<bool> used(segments.size(), false);
    std::vector<PointKey> keys;  // cap point -> its key
    std::unordered_map<PointKey, int> capIndex;
    std::vector<std::vector<int>> loops;  // of cap points
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (used[s]) continue;
        std::vector<PointKey> chain;
        std::size_t current = s;
        bool closed = false;
        while (true) {
            used[current] = true;
            chain.push_back(segments[current].from);
            const PointKey end = segments[current].to;
            if (end == segments[s].from) {
                closed = true;
                break;
            }
            std::size_t next = segments.size();
            for (auto [it, last] = startingAt.equal_range(end); it != last; ++it)
                if (!used[it->second]) {
                    next = it->second;
                    break;
                }
            if (next == segments.size()) break;
            current = next;
        }
        if (!closed || chain.size() < 3) continue;
        std::vector<int> loop;
        loop.reserve(chain.size());
        for (PointKey key : chain) {
            const auto [it, added] = capIndex.try_emplace(key, static_cast<int>(keys.size()));
            if (added) keys.push_back(key);
            loop.push_back(it->second);
        }
        loops.push_back(std::move(loop));
    }

    // Plane coordinates: u, v with u x v = n.
    const glm::vec3 helper = std::abs(n.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 u = glm::normalize(glm::cross(helper, n));
    const glm::vec3 w = glm::cross(n, u);
    std::vector<glm::dvec2> flat(keys.size());
    std::vector<glm::vec3> capPositions(keys.size());
    glm::dvec2 flatMin(1e300), flatMax(-1e300);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        capPositions[i] = welder.points[keys[i]];
        const glm::vec3 rel = capPositions[i] - point;
        flat[i] = {glm::dot(rel, u), glm::dot(rel, w)};
        flatMin = glm::min(flatMin, flat[i]);
        flatMax = glm::max(flatMax, flat[i]);
    }

    // Outlines and holes: an outline inside an odd number of others is a hole of the smallest one
    // around it.
    const double minArea = static_cast<double>(onPlane) * static_cast<double>(onPlane);
    // Rounding of the cut points: three of them on one line may be this far off it (as a cross
    // product, in squared size).
    const double crossTolerance = 1e-6 * static_cast<double>(size) * static_cast<double>(size);
    std::vector<double> area(loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) area[i] = SignedArea(flat, loops[i]);
    std::vector<int> depth(loops.size(), 0), parent(loops.size(), -1);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (std::abs(area[i]) < minArea) continue;
        // A point just inside the outline next to its first edge stands for it: a vertex could lie
        // on another outline where the two touch.
        const glm::dvec2 probe = flat[static_cast<std::size_t>(loops[i][0])] * 0.999 +
                                 flat[static_cast<std::size_t>(loops[i][1])] * 0.001;
        for (std::size_t j = 0; j < loops.size(); ++j) {
            if (i == j || std::abs(area[j]) <= std::abs(area[i])) continue;
            if (!InsidePolygon(probe, flat, loops[j])) continue;
            ++depth[i];
            if (parent[i] < 0 || std::abs(area[j]) < std::abs(area[static_cast<std::size_t>(parent[i])]))
                parent[i] = static_cast<int>(j);
        }
    }
    std::vector<std::array<int, 3>> capTriangles;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (std::abs(area[i]) < minArea || depth[i] % 2 != 0) continue;
        std::vector<int> outline = loops[i];
        if (area[i] < 0.0) std::reverse(outline.begin(), outline.end());
        std::vector<std::vector<int>> holes;
        for (std::size_t j = 0; j < loops.size(); ++j) {
            if (parent[j] != static_cast<int>(i) || depth[j] % 2 == 0 || std::abs(area[j]) < minArea)
                continue;
            holes.push_back(loops[j]);
            if (area[j] > 0.0) std::reverse(holes.back().begin(), holes.back().end());
        }
        BridgeHoles(flat, outline, std::move(holes));
        Triangulate(flat, std::move(outline), crossTolerance, capTriangles);
    }

    // The caps: counter-clockwise in (u, v) faces +n, the lower half's outside.
    const glm::dvec2 extent = glm::max(flatMax - flatMin, glm::dvec2(1e-12));
    const glm::vec2 regionSize = capRegion.max - capRegion.min;
    for (int half = 0; half < 2; ++half) {
        HalfBuilder& out = halves[static_cast<std::size_t>(half)][1];
        const glm::vec3 facing = half == 1 ? n : -n;
        const auto first = static_cast<std::uint32_t>(out.vertices.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const glm::dvec2 t = (flat[i] - flatMin) / extent;
            out.vertices.push_back(
                {capPositions[i], facing,
                 capRegion.min + glm::vec2(static_cast<float>(t.x), static_cast<float>(t.y)) * regionSize});
        }
        for (const auto& tri : capTriangles) {
            const auto a = first + static_cast<std::uint32_t>(tri[0]);
            const auto b = first + static_cast<std::uint32_t>(tri[1]);
            const auto c = first + static_cast<std::uint32_t>(tri[2]);
            if (half == 1)
                out.indices.insert(out.indices.end(), {a, b, c});
            else
                out.indices.insert(out.indices.end(), {a, c, b});
        }
    }

    SliceResult result;
    std::array<SlicedMesh*, 2> targets{&result.upper, &result.lower};
    for (std::size_t half = 0; half < 2; ++half) {
        targets[half]->surface.SetData(std::move(halves[half][0].vertices),
                                       std::move(halves[half][0].indices));
        targets[half]->crossSection.SetData(std::move(halves[half][1].vertices),
                                            std::move(halves[half][1].indices));
    }
    return result;
}

}  // namespace engine
