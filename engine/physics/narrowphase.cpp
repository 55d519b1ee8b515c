/*
 * Answers distance, overlap, penetration and cast questions between thick segments, oriented boxes
 * and triangles. The closest-point functions return a squared distance and the two points that
 * realise it; segment penetration and the sweeps are built on them, so their accuracy carries
 * through. A box against a box or a triangle goes through a separating-axis search instead, which
 * collects its best axis in MinimumAxis. Nothing is kept between calls: results leave through
 * return values and reference parameters.
 */
#include "engine/physics/narrowphase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::narrowphase {

namespace {

using glm::vec3;

// Squared lengths and divisors at or below this count as zero; for a squared length it means a
// length of 1e-6.
constexpr float kTiny = 1e-12f;

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The basis is orthonormal, so a dot product with each column inverts the rotation without a
// matrix inverse.
vec3 ToLocal(const Obb& box, const vec3& p) {
    const vec3 d = p - box.center;
    return {glm::dot(d, box.basis[0]), glm::dot(d, box.basis[1]), glm::dot(d, box.basis[2])};
}
// A direction has no position, so the centre is not subtracted; lengths are kept.
vec3 LocalDirection(const Obb& box, const vec3& d) {
    return {glm::dot(d, box.basis[0]), glm::dot(d, box.basis[1]), glm::dot(d, box.basis[2])};
}
vec3 ToWorld(const Obb& box, const vec3& p) {
    return box.center + box.basis * p;
}

// Squared distance from a local point to the box [-half, half].
float OutsideSquared(const vec3& p, const vec3& half) {
    // An axis on which the point lies between the faces adds nothing, so a point inside gives 0.
    // With half (1, 1, 1) the point (3, 0, 2) gives 4 + 0 + 1 = 5.
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::fabs(p[i]) - half[i];
        if (excess > 0.0f) sum += excess * excess;
    }
    return sum;
}

// Projection interval of a box on an axis.
float BoxRadius(const Obb& box, const vec3& axis) {
    // The result grows with the length of `axis`, just as plain dot products do, so intervals on
    // an unnormalised axis stay comparable.
    return box.half.x * std::fabs(glm::dot(box.basis[0], axis)) +
           box.half.y * std::fabs(glm::dot(box.basis[1], axis)) +
           box.half.z * std::fabs(glm::dot(box.basis[2], axis));
}

// Tracks the axis of least penetration of a separating-axis test. `direction` is the unit axis
// along which the FIRST shape moves out.
struct MinimumAxis {
    // FLT_MAX survives when no axis was usable; the penetration functions check for it before they
    // trust the direction.
    float depth = FLT_MAX;
    vec3 direction{0.0f};
    bool separated = false;

    // Intervals [aMin, aMax] of the first shape and [bMin, bMax] of the second on `axis`
    // (any length). Edge axes must beat a face axis clearly to be chosen (stable contacts).
    void Test(const vec3& axis, float aMin, float aMax, float bMin, float bMax, bool edgeAxis) {
        const float length = std::sqrt(glm::dot(axis, axis));
        // The cross product of two parallel edges is almost zero and says nothing about
        // separation, so such an axis is skipped rather than divided by.
        if (length < 1e-6f) return;
        // The comparisons are strict: intervals that merely touch are not separated, which makes
        // touching count as overlap.
        if (aMin > bMax || bMin > aMax) {
            separated = true;
            return;
        }
        const float up = bMax - aMin;    // move the first shape along +axis
        const float down = aMax - bMin;  // or along -axis
        // Overlaps on an axis of length 2 come out twice too large, hence the division. With a =
        // [0, 4], b = [2, 10] and length 2, up is 10 and down is 2, so the depth is 1 and the
        // first shape moves along -axis.
        const float d = std::min(up, down) / length;
        const float bias = edgeAxis ? 1e-4f : 0.0f;
        // The bias only decides the choice; the stored depth is the true one.
        if (d + bias < depth) {
            depth = d;
            direction = (up < down ? axis : -axis) / length;
        }
    }
};

void SegmentInterval(const Segment& s, float r, const vec3& axis, float& mn, float& mx) {
    const float pa = glm::dot(s.a, axis), pb = glm::dot(s.b, axis);
    // The projections carry the length of the axis, so the radius has to be scaled by it too.
    const float pad = r * std::sqrt(glm::dot(axis, axis));
    mn = std::min(pa, pb) - pad;
    mx = std::max(pa, pb) + pad;
}

void BoxInterval(const Obb& box, const vec3& axis, float& mn, float& mx) {
    const float c = glm::dot(box.center, axis);
    const float r = BoxRadius(box, axis);
    mn = c - r;
    mx = c + r;
}

void TriangleInterval(const Triangle& t, const vec3& axis, float& mn, float& mx) {
    const float p0 = glm::dot(t.v0, axis), p1 = glm::dot(t.v1, axis), p2 = glm::dot(t.v2, axis);
    mn = std::min({p0, p1, p2});
    mx = std::max({p0, p1, p2});
}

// Any unit vector perpendicular to `v` (v not zero).
vec3 Perpendicular(const vec3& v) {
    const vec3 other = std::fabs(v.x) < 0.7f ? vec3(1.0f, 0.0f, 0.0f) : vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::cross(v, other));
}

// Separating-axis run between a box (first) and a box or triangle (second).
template <typename IntervalB>
MinimumAxis BoxSat(const Obb& a, const vec3* bFaces, int faceCount, const vec3* bEdges, int edgeCount,
                   IntervalB intervalB, bool stopAtSeparation) {
    MinimumAxis m;
    auto test = [&](const vec3& axis, bool edge) {
        float aMin, aMax, bMin, bMax;
        BoxInterval(a, axis, aMin, aMax);
        intervalB(axis, bMin, bMax);
        m.Test(axis, aMin, aMax, bMin, bMax, edge);
    };
    // Face axes run before edge axes, so that a near tie keeps the face direction. With
    // stopAtSeparation the loops end at the first gap and leave depth and direction incomplete, so
    // callers must look at `separated` first.
    for (int i = 0; i < 3 && !(stopAtSeparation && m.separated); ++i) test(a.basis[i], false);
    for (int i = 0; i < faceCount && !(stopAtSeparation && m.separated); ++i) test(bFaces[i], false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < edgeCount && !(stopAtSeparation && m.separated); ++j)
            test(glm::cross(a.basis[i], bEdges[j]), true);
    return m;
}

MinimumAxis ObbObbSat(const Obb& a, const Obb& b, bool stop) {
    // A box's face normals are also its edge directions, so the same three columns serve twice: 3
    // + 3 face axes and 9 edge pairs give 15 tests.
    return BoxSat(
        a, &b.basis[0], 3, &b.basis[0], 3,
        [&](const vec3& axis, float& mn, float& mx) { BoxInterval(b, axis, mn, mx); }, stop);
}

MinimumAxis ObbTriangleSat(const Obb& box, const Triangle& t, bool stop) {
    const vec3 edges[3] = {t.v1 - t.v0, t.v2 - t.v1, t.v0 - t.v2};
    // Left unnormalised because Test divides by the length. A triangle collapsed to a line gives a
    // zero normal, which Test skips.
    const vec3 normal = glm::cross(edges[0], edges[1]);
    return BoxSat(
        box, &normal, 1, edges, 3,
        [&](const vec3& axis, float& mn, float& mx) { TriangleInterval(t, axis, mn, mx); }, stop);
}

// ---- sweeps ----

float Closest(const Segment& s, const Segment& t, vec3& onS, vec3& onT) {
    // The three overloads let the Sweep template pick the closest-point function by the type of
    // its target.
    return ClosestSegmentSegment(s, t, onS, onT);
}
float Closest(const Segment& s, const Obb& t, vec3& onS, vec3& onT) {
    return ClosestSegmentObb(s, t, onS, onT);
}
float Closest(const Segment& s, const Triangle& t, vec3& onS, vec3& onT) {
    return ClosestSegmentTriangle(s, t, onS, onT);
}

// Newton steps on the gap g(travel) = distance(cores) - (rs + rt). g is convex in the travel, so
// each step lands at or before the first contact; a step that would leave [0, maxDistance], or a
// gap that does not close, is a miss.
template <typename Target>
CastOutcome Sweep(const Segment& s, float rs, const vec3& dir, float maxDistance, const Target& target,
                  float rt, CastHit& hit) {
    const float reach = rs + rt;
    vec3 onS, onT;
    float d2 = Closest(s, target, onS, onT);
    // Shapes that touch at the start are reported here, so the loop below begins with a positive
    // gap.
    if (d2 <= reach * reach) return CastOutcome::StartOverlap;

    float travel = 0.0f;
    // The largest float keeps the first pass from counting as stalled.
    float previousGap = FLT_MAX;
    vec3 normal{0.0f, 1.0f, 0.0f};
    for (int iteration = 0; iteration < 48; ++iteration) {
        const float d = std::sqrt(d2);
        // When the cores coincide there is no direction to take, so the normal of the previous
        // step is kept.
        if (d > kTiny) normal = (onS - onT) / d;
        const float gap = d - reach;
        // How much of the gap one unit of travel removes. A gap of 3 closing at 0.5 lets the core
        // advance by 6.
        const float closing = -glm::dot(dir, normal);
        // The tolerance grows with the sizes and the travel, as float rounding does: a reach of
        // 0.5 after a travel of 98.5 gives 1e-3.
        const float tolerance = 1e-5f * (1.0f + reach + travel);
        // Close to contact, rounding can stop the gap from shrinking. That is taken as contact
        // instead of using up the remaining iterations.
        const bool stalled = gap >= previousGap && gap < 1e-3f * (1.0f + reach);
        if (gap <= tolerance || stalled) {
            if (closing > 1e-6f) travel += gap / closing;
            hit.distance = std::min(std::max(travel, 0.0f), maxDistance);
            hit.normal = normal;
            // onT lies on the target's core; its radius along the normal leads to the surface.
            hit.point = onT + normal * rt;
            return CastOutcome::Hit;
        }
        // The gap is convex in the travel, so once it no longer shrinks it will not start to
        // shrink later.
        if (closing <= 1e-7f) return CastOutcome::Miss;
        previousGap = gap;
        travel += gap / closing;
        if (travel > maxDistance) return CastOutcome::Miss;
        // Moved from the starting segment each time, so rounding does not add up from step to
        // step.
        const Segment moved{s.a + dir * travel, s.b + dir * travel};
        d2 = Closest(moved, target, onS, onT);
    }
    return CastOutcome::Miss;
}

}  // namespace

// ---- closest points ----

float ClosestSegmentSegment(const Segment& s1, const Segment& s2, vec3& c1, vec3& c2) {
    const vec3 d1 = s1.b - s1.a, d2 = s2.b - s2.a, r = s1.a - s2.a;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
    } else if (a <= kTiny) {
        // The first segment is a point, so it is projected onto the second and clamped to its
        // ends.
        t = Clamp01(f / e);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = Clamp01(-c / a);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // denom is a * e times the squared sine of the angle between the segments, so the
            // threshold does not depend on their lengths. For parallel segments any s will do to
            // begin with, and t is then fitted to s = 0.
            s = denom > 1e-7f * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the point on the second segment, so s must be solved again for that
            // end. For (0,0,0)-(4,0,0) and (3,3,0)-(2,1,0), s starts at 0.375 and t at 1.5; t
            // becomes 1 and s becomes (-4 + 12) / 16 = 0.5, a squared distance of 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = Clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Clamp01((b - c) / a);
            }
        }
    }
    c1 = s1.a + d1 * s;
    c2 = s2.a + d2 * t;
    const vec3 d = c1 - c2;
    return glm::dot(d, d);
}

// The squared distance from the moving point A + u t (t in [0, 1]) to the box is a convex,
// piecewise quadratic function of t, with breaks where a coordinate crosses a face plane. Each
// piece is minimised exactly.
float ClosestSegmentObb(const Segment& seg, const Obb& box, vec3& onS, vec3& onBox) {
    const vec3 a = ToLocal(box, seg.a);
    const vec3 u = LocalDirection(box, seg.b - seg.a);
    const vec3& h = box.half;

    // Room for both ends and two face crossings on each of the three axes.
    float breaks[8];
    int count = 0;
    breaks[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A coordinate that does not change crosses no face plane, and skipping it avoids a
        // division by zero.
        if (std::fabs(u[i]) <= kTiny) continue;
        const float t1 = (-h[i] - a[i]) / u[i];
        const float t2 = (h[i] - a[i]) / u[i];
        if (t1 > 0.0f && t1 < 1.0f) breaks[count++] = t1;
        if (t2 > 0.0f && t2 < 1.0f) breaks[count++] = t2;
    }
    breaks[count++] = 1.0f;
    std::sort(breaks, breaks + count);

    float bestT = 0.0f;
    float best = FLT_MAX;
    for (int k = 0; k + 1 < count; ++k) {
        const float t0 = breaks[k], t1 = breaks[k + 1];
        // No face plane is crossed inside a piece, so its midpoint tells which faces the whole
        // piece lies beyond.
        const float mid = 0.5f * (t0 + t1);
        float qa = 0.0f, qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = a[i] + u[i] * mid;
            const float face = x > h[i] ? h[i] : (x < -h[i] ? -h[i] : 0.0f);
            // A face value of 0 also occurs for a box of zero thickness; the second test keeps a
            // point outside such a box from being taken as inside.
            if (face == 0.0f && std::fabs(x) <= h[i]) continue;
            qa += u[i] * u[i];
            qb += 2.0f * u[i] * (a[i] - face);
        }
        // The minimum of qa t^2 + qb t + const. With a.x = -3, u.x = 4, h.x = 1 and the other axes
        // inside, the first piece has qa = 16 and qb = -16, so t = 0.5, where x reaches the face
        // at -1. When qa vanishes the distance is constant and the start of the piece serves.
        float t = qa > kTiny ? -qb / (2.0f * qa) : t0;
        t = std::clamp(t, t0, t1);
        const float value = OutsideSquared(a + u * t, h);
        if (value < best) {
            best = value;
            bestT = t;
        }
        if (count == 2) break;
    }
    const vec3 p = a + u * bestT;
    const vec3 q = glm::clamp(p, -h, h);
    onS = seg.a + (seg.b - seg.a) * bestT;
    onBox = ToWorld(box, q);
    return best;
}

glm::vec3 ClosestPointObb(const vec3& p, const Obb& box) {
    // A point inside the box is not moved by the clamp, so it comes back as itself apart from
    // rounding.
    return ToWorld(box, glm::clamp(ToLocal(box, p), -box.half, box.half));
}

// Voronoi-region walk (vertex, edge or face region of the point).
glm::vec3 ClosestPointTriangle(const vec3& p, const Triangle& t) {
    const vec3 &a = t.v0, &b = t.v1, &c = t.v2;
    const vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc, and below vb and va, are the unnormalised barycentric weights of c, b and a. A weight of
    // zero or less puts the point on or beyond the opposite edge.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        const float den = d1 - d3;
        return a + ab * (den > kTiny ? d1 / den : 0.0f);
    }
    const vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        const float den = d2 - d6;
        return a + ac * (den > kTiny ? d2 / den : 0.0f);
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        const float den = (d4 - d3) + (d5 - d6);
        return b + (c - b) * (den > kTiny ? (d4 - d3) / den : 0.0f);
    }
    const float sum = va + vb + vc;
    // A collapsed triangle has no usable weights, so a corner is returned; the negated comparison
    // also catches NaN.
    if (!(std::fabs(sum) > kTiny)) return a;
    const float v = vb / sum, w = vc / sum;
    return a + ab * v + ac * w;
}

float ClosestSegmentTriangle(const Segment& s, const Triangle& t, vec3& onS, vec3& onT) {
    const vec3 n = glm::cross(t.v1 - t.v0, t.v2 - t.v0);
    if (glm::dot(n, n) > kTiny) {
        const float da = glm::dot(s.a - t.v0, n), db = glm::dot(s.b - t.v0, n);
        // The ends lie on opposite sides of the plane, or one lies on it. da != db leaves out a
        // segment within the plane, which would divide by zero. With da = 3 and db = -1 the
        // crossing is 3/4 of the way along.
        if (((da <= 0.0f && db >= 0.0f) || (da >= 0.0f && db <= 0.0f)) && da != db) {
            const vec3 p = s.a + (s.b - s.a) * (da / (da - db));
            // The crossing is inside when it lies on the inner side of all three edges; the
            // distance is then 0 and both points are the same.
            if (glm::dot(glm::cross(t.v1 - t.v0, p - t.v0), n) >= 0.0f &&
                glm::dot(glm::cross(t.v2 - t.v1, p - t.v1), n) >= 0.0f &&
                glm::dot(glm::cross(t.v0 - t.v2, p - t.v2), n) >= 0.0f) {
                onS = onT = p;
                return 0.0f;
            }
        }
    }
    // Without a crossing, the nearest pair includes an end of the segment or a point on a triangle
    // edge, so testing these candidates is enough. A point core needs only its one end.
    vec3 q = ClosestPointTriangle(s.a, t);
    float best = glm::dot(s.a - q, s.a - q);
    onS = s.a;
    onT = q;
    if (s.b != s.a) {
        q = ClosestPointTriangle(s.b, t);
        const float d = glm::dot(s.b - q, s.b - q);
        if (d < best) {
            best = d;
            onS = s.b;
            onT = q;
        }
        const Segment edges[3] = {{t.v0, t.v1}, {t.v1, t.v2}, {t.v2, t.v0}};
        for (const Segment& e : edges) {
            vec3 ps, pe;
            const float de = ClosestSegmentSegment(s, e, ps, pe);
            if (de < best) {
                best = de;
                onS = ps;
                onT = pe;
            }
        }
    }
    return best;
}

// ---- overlaps ----

bool ObbObbOverlap(const Obb& a, const Obb& b) {
    return !ObbObbSat(a, b, true).separated;
}

bool ObbTriangleOverlap(const Obb& box, const Triangle& tri) {
    return !ObbTriangleSat(box, tri, true).separated;
}

// ---- penetration ----

bool SegmentSegmentPenetration(const Segment& s, float rs, const Segment& t, float rt, vec3& direction,
                               float& depth) {
    vec3 ps, pt;
    const float reach = rs + rt;
    const float d2 = ClosestSegmentSegment(s, t, ps, pt);
    // Touching has no depth to resolve, so equality is not a penetration, unlike in the overlap
    // tests.
    if (d2 >= reach * reach) return false;
    const float d = std::sqrt(d2);
    if (d > 1e-6f) {
        direction = (ps - pt) / d;
        depth = reach - d;
        return true;
    }
    // The cores cross: move sideways to both of them.
    const vec3 us = s.b - s.a, ut = t.b - t.a;
    vec3 axis = glm::cross(us, ut);
    if (glm::dot(axis, axis) > 1e-10f)
        axis = glm::normalize(axis);
    else if (glm::dot(us, us) > kTiny)
        axis = Perpendicular(us);
    else if (glm::dot(ut, ut) > kTiny)
        axis = Perpendicular(ut);
    else
        axis = vec3(0.0f, 1.0f, 0.0f);
    const vec3 between = (s.a + s.b) * 0.5f - (t.a + t.b) * 0.5f;
    // The axis has no preferred sign, so the first shape goes to the side on which its midpoint
    // already lies.
    direction = glm::dot(axis, between) < 0.0f ? -axis : axis;
    // Seen along an axis perpendicular to both cores, each core is a single point and the two
    // coincide, so only the full sum of the radii parts them.
    depth = reach;
    return true;
}

bool SegmentObbPenetration(const Segment& s, float rs, const Obb& box, vec3& direction, float& depth) {
    vec3 ps, pb;
    const float d2 = ClosestSegmentObb(s, box, ps, pb);
    if (d2 >= rs * rs) return false;
    const float d = std::sqrt(d2);
    if (d > 1e-6f) {
        direction = (ps - pb) / d;
        depth = rs - d;
        return true;
    }
    // The core reaches into the box: least push along the box axes or across the segment.
    MinimumAxis m;
    const vec3 u = s.b - s.a;
    auto test = [&](const vec3& axis, bool edge) {
        float sMin, sMax, bMin, bMax;
        SegmentInterval(s, rs, axis, sMin, sMax);
        BoxInterval(box, axis, bMin, bMax);
        m.Test(axis, sMin, sMax, bMin, bMax, edge);
    };
    for (int i = 0; i < 3; ++i) test(box.basis[i], false);
    // A point core has no direction to cross with the box edges, so the face axes are enough for
    // it.
    if (glm::dot(u, u) > kTiny)
        for (int i = 0; i < 3; ++i) test(glm::cross(u, box.basis[i]), true);
    if (m.depth == FLT_MAX || m.depth <= 0.0f) return false;
    direction = m.direction;
    depth = m.depth;
    return true;
}

bool SegmentTrianglePenetration(const Segment& s, float rs, const Triangle& tri, vec3& direction,
                                float& depth) {
    vec3 ps, pt;
    const float d2 = ClosestSegmentTriangle(s, tri, ps, pt);
    if (d2 >= rs * rs) return false;
    const float d = std::sqrt(d2);
    if (d > 1e-6f) {
        direction = (ps - pt) / d;
        depth = rs - d;
        return true;
    }
    vec3 n = glm::cross(tri.v1 - tri.v0, tri.v2 - tri.v0);
    // A collapsed triangle has no normal and so no side to push toward.
    if (!(glm::dot(n, n) > kTiny)) return false;
    n = glm::normalize(n);
    if (glm::dot((s.a + s.b) * 0.5f - tri.v0, n) < 0.0f) n = -n;
    // The end that reaches furthest behind the plane sets the depth. Ends at +2 and -1 with a
    // radius of 0.5 give 0.5 + 1 = 1.5.
    const float lowest = std::min(glm::dot(s.a - tri.v0, n), glm::dot(s.b - tri.v0, n));
    direction = n;
    depth = rs - lowest;
    return depth > 0.0f;
}

bool ObbObbPenetration(const Obb& a, const Obb& b, vec3& direction, float& depth) {
    const MinimumAxis m = ObbObbSat(a, b, true);
    if (m.separated || m.depth == FLT_MAX || m.depth <= 0.0f) return false;
    direction = m.direction;
    depth = m.depth;
    return true;
}

bool ObbTrianglePenetration(const Obb& box, const Triangle& tri, vec3& direction, float& depth) {
    const MinimumAxis m = ObbTriangleSat(box, tri, true);
    if (m.separated || m.depth == FLT_MAX || m.depth <= 0.0f) return false;
    direction = m.direction;
    depth = m.depth;
    return true;
}

// ---- rays and sweeps ----

CastOutcome RayObb(const vec3& origin, const vec3& direction, float maxDistance, const Obb& box,
                   CastHit& hit) {
    const vec3 o = ToLocal(box, origin);
    const vec3 d = LocalDirection(box, direction);
    const vec3& h = box.half;
    if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z)
        return CastOutcome::StartOverlap;
    // The ray is inside the box between the latest entry and the earliest exit over the three
    // pairs of faces. From o.x = -5 along +x with h.x = 1, the x faces give 4 and 6.
    float tEnter = -FLT_MAX, tExit = maxDistance;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) <= kTiny) {
            // A ray parallel to a pair of faces never enters the space between them unless it
            // starts there.
            if (std::fabs(o[i]) > h[i]) return CastOutcome::Miss;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return CastOutcome::Miss;
    }
    // A negative entry means that the box lies behind the origin; axis stays -1 when the direction
    // is zero on all axes.
    if (axis < 0 || tEnter < 0.0f || tEnter > maxDistance) return CastOutcome::Miss;
    vec3 n(0.0f);
    // The ray enters through the face that looks against its direction on the axis crossed last.
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    hit.distance = tEnter;
    hit.point = origin + direction * tEnter;
    hit.normal = box.basis * n;
    return CastOutcome::Hit;
}

CastOutcome RayTriangle(const vec3& origin, const vec3& direction, float maxDistance, const Triangle& tri,
                        CastHit& hit) {
    // Solves origin + t * direction = v0 + u * e1 + v * e2 with triple products, rejecting as soon
    // as u or v leaves the triangle.
    const vec3 e1 = tri.v1 - tri.v0, e2 = tri.v2 - tri.v0;
    const vec3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    // Near zero the ray runs parallel to the plane or the triangle has collapsed. Only the size is
    // tested, not the sign, which is why both faces count.
    if (std::fabs(det) <= kTiny) return CastOutcome::Miss;
    const float inv = 1.0f / det;
    const vec3 tv = origin - tri.v0;
    const float u = glm::dot(tv, p) * inv;
    if (u < 0.0f || u > 1.0f) return CastOutcome::Miss;
    const vec3 q = glm::cross(tv, e1);
    const float v = glm::dot(direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return CastOutcome::Miss;
    const float t = glm::dot(e2, q) * inv;
    // Written as a negation so that a NaN also misses; a hit at exactly maxDistance counts.
    if (!(t > 0.0f) || t > maxDistance) return CastOutcome::Miss;
    vec3 n = glm::normalize(glm::cross(e1, e2));
    if (glm::dot(n, direction) > 0.0f) n = -n;
    hit.distance = t;
    hit.point = origin + direction * t;
    hit.normal = n;
    return CastOutcome::Hit;
}

CastOutcome SweepSegmentSegment(const Segment& s, float rs, const vec3& direction, float maxDistance,
                                const Segment& target, float rt, CastHit& hit) {
    return Sweep(s, rs, direction, maxDistance, target, rt, hit);
}

CastOutcome SweepSegmentObb(const Segment& s, float rs, const vec3& direction, float maxDistance,
                            const Obb& target, CastHit& hit) {
    return Sweep(s, rs, direction, maxDistance, target, 0.0f, hit);
}

CastOutcome SweepSegmentTriangle(const Segment& s, float rs, const vec3& direction, float maxDistance,
                                 const Triangle& target, CastHit& hit) {
    return Sweep(s, rs, direction, maxDistance, target, 0.0f, hit);
}

}  // namespace engine::narrowphase
