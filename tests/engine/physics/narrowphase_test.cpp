// The exact primitives of the narrowphase against brute force on seeded random configurations.
#include "engine/physics/narrowphase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

using namespace engine::narrowphase;
using glm::vec3;

// Draws the random shapes for the tests below. Each test makes its own instance with a fixed seed,
// so its cases do not depend on which other tests run. Tri does not filter its corners, so thin
// triangles can occur.
class Shapes {
public:
    explicit Shapes(unsigned seed) : _rng(seed) {}
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(_rng); }
    vec3 Point(float extent) {
        return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
    }
    // Rejection sampling: points outside the unit ball are drawn again, which keeps the directions
    // evenly spread instead of favouring the cube's corners. Points within 0.1 of the centre are
    // dropped too, so normalize never divides by a length near zero.
    vec3 Unit() {
        vec3 v;
        do v = Point(1.0f);
        while (glm::dot(v, v) < 0.01f || glm::dot(v, v) > 1.0f);
        return glm::normalize(v);
    }
    Obb Box() {
        const glm::quat q = glm::angleAxis(Uniform(0.0f, 6.28f), Unit());
        // The last member holds half extents, so the sides are 0.2 to 3 long.
        return {
            Point(1.0f), glm::mat3_cast(q), {Uniform(0.1f, 1.5f), Uniform(0.1f, 1.5f), Uniform(0.1f, 1.5f)}};
    }
    Segment Seg(float extent) {
        const vec3 a = Point(extent);
        // Some points, some segments parallel to an axis.
        switch (_rng() % 4) {
            case 0:
                return {a, a};
            case 1:
                return {a, a + vec3(0.0f, Uniform(-2.0f, 2.0f), 0.0f)};
            default:
                return {a, Point(extent)};
        }
    }
    Triangle Tri() { return {Point(2.0f), Point(2.0f), Point(2.0f)}; }

private:
    // One stream feeds every shape, so an added, removed or reordered draw changes all the cases
    // after it. The standard fixes this engine's sequence but not how the distribution maps it to
    // floats, so cases may differ between standard libraries.
    std::mt19937 _rng;
};

float PointObbDistance(const vec3& p, const Obb& b) {
    return glm::length(p - ClosestPointObb(p, b));
}
float PointTriangleDistance(const vec3& p, const Triangle& t) {
    return glm::length(p - ClosestPointTriangle(p, t));
}
// The point goes in as a segment of zero length. The call returns a squared distance, hence the
// root; the closest points are not needed here.
float PointSegmentDistance(const vec3& p, const Segment& s) {
    vec3 a, b;
    return std::sqrt(ClosestSegmentSegment({p, p}, s, a, b));
}

// Minimum over points sampled along `s`, and the sampling's own error bound (distance is
// 1-Lipschitz in the point).
template <typename F>
float SampledMinimum(const Segment& s, F&& distanceFrom, float& slack) {
    constexpr int kSamples = 400;
    float best = FLT_MAX;
    for (int i = 0; i <= kSamples; ++i)
        best = std::min(best, distanceFrom(s.a + (s.b - s.a) * (float(i) / kSamples)));
    // No point of the segment is further from a sample than half the spacing. A segment 8 long is
    // sampled every 0.02, which gives a slack of 0.01 plus 1e-4 for rounding.
    slack = glm::length(s.b - s.a) / (2.0f * kSamples) + 1e-4f;
    return best;
}

// Each exact distance is bounded from both sides: samples lie on the segment, so none can be
// nearer than the true minimum, and the best one can exceed it by the slack at most. The
// closest-point functions return squared distances, so roots are taken before comparing.
TEST(Narrowphase, ClosestPointsMatchBruteForce) {
    Shapes rng(7);
    for (int i = 0; i < 400; ++i) {
        const Segment s = rng.Seg(3.0f);
        float slack;
        vec3 p, q;

        const Obb box = rng.Box();
        const float dBox = std::sqrt(ClosestSegmentObb(s, box, p, q));
        const float sBox = SampledMinimum(
            s, [&](const vec3& x) { return PointObbDistance(x, box); }, slack);
        EXPECT_LE(dBox, sBox + 1e-4f) << i;
        EXPECT_GE(dBox, sBox - slack) << i;
        EXPECT_NEAR(glm::length(p - q), dBox, 1e-4f) << i;  // the reported points realise it

        const Triangle tri = rng.Tri();
        const float dTri = std::sqrt(ClosestSegmentTriangle(s, tri, p, q));
        const float sTri = SampledMinimum(
            s, [&](const vec3& x) { return PointTriangleDistance(x, tri); }, slack);
        EXPECT_LE(dTri, sTri + 1e-4f) << i;
        EXPECT_GE(dTri, sTri - slack) << i;

        const Segment t = rng.Seg(3.0f);
        const float dSeg = std::sqrt(ClosestSegmentSegment(s, t, p, q));
        const float sSeg = SampledMinimum(
            s, [&](const vec3& x) { return PointSegmentDistance(x, t); }, slack);
        EXPECT_LE(dSeg, sSeg + 1e-4f) << i;
        EXPECT_GE(dSeg, sSeg - slack) << i;
    }
}

// A sweep's hit is the first contact: touching at the reported travel, clear before it; a miss is
// clear all the way; a start overlap touches at travel 0.
TEST(Narrowphase, SweepsFindTheFirstContact) {
    Shapes rng(11);
    int hits = 0, misses = 0, starts = 0;
    for (int i = 0; i < 600; ++i) {
        const Segment s = rng.Seg(4.0f);
        const float r = rng.Uniform(0.05f, 0.8f);
        // Half of the casts head for the targets (near the origin), the others anywhere.
        const vec3 aim = -s.a + rng.Point(1.0f);
        // An aim too short to normalise falls back to a random direction, as the odd passes do.
        const vec3 dir = i % 2 == 0 && glm::dot(aim, aim) > 1e-4f ? glm::normalize(aim) : rng.Unit();
        const float maxDistance = rng.Uniform(0.5f, 8.0f);
        // The kind repeats every 3 passes and the aiming every 2, so each kind gets both aimed and
        // free casts.
        const int kind = i % 3;
        const Obb box = rng.Box();
        const Triangle tri = rng.Tri();
        const Segment target = rng.Seg(1.5f);
        const float rt = rng.Uniform(0.05f, 0.8f);
        // Distance between the surfaces after moving by `travel`, negative when they overlap. It
        // is computed from the closest-point functions, not from the sweep. The third kind has a
        // radius on both sides: axes 1.0 apart with radii 0.3 and 0.2 leave 0.5.
        auto gap = [&](float travel) {
            const Segment m{s.a + dir * travel, s.b + dir * travel};
            vec3 p, q;
            if (kind == 0) return std::sqrt(ClosestSegmentObb(m, box, p, q)) - r;
            if (kind == 1) return std::sqrt(ClosestSegmentTriangle(m, tri, p, q)) - r;
            return std::sqrt(ClosestSegmentSegment(m, target, p, q)) - r - rt;
        };
        CastHit hit;
        const CastOutcome o = kind == 0   ? SweepSegmentObb(s, r, dir, maxDistance, box, hit)
                              : kind == 1 ? SweepSegmentTriangle(s, r, dir, maxDistance, tri, hit)
                                          : SweepSegmentSegment(s, r, dir, maxDistance, target, rt, hit);
        if (o == CastOutcome::StartOverlap) {
            ++starts;
            EXPECT_LE(gap(0.0f), 0.0f) << i;
            continue;
        }
        const float end = o == CastOutcome::Hit ? hit.distance : maxDistance;
        for (int k = 0; k <= 200; ++k) {
            // For a hit the samples are shifted back by 2e-3, so the last one lies just before the
            // contact, where the gap may be zero. A hit at 4 is sampled from -0.002 to 3.998, and
            // the negative travel is skipped.
            const float travel = end * float(k) / 200.0f - (o == CastOutcome::Hit ? 2e-3f : 0.0f);
            if (travel >= 0.0f) {
                EXPECT_GT(gap(travel), -1e-4f) << i << " at " << travel;
            }
        }
        if (o == CastOutcome::Hit) {
            ++hits;
            EXPECT_NEAR(gap(hit.distance), 0.0f, 2e-3f) << i;
            EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f) << i;
            EXPECT_LE(glm::dot(hit.normal, dir), 1e-4f) << i;  // facing the moving shape
        } else {
            ++misses;
        }
    }
    // The seed gives a mix of every outcome.
    EXPECT_GT(hits, 50);
    EXPECT_GT(misses, 50);
    EXPECT_GT(starts, 20);
}

// Moving the first shape by the reported penetration (and a hair more) separates the pair.
TEST(Narrowphase, PenetrationMovesSeparateThePair) {
    Shapes rng(5);
    // Pairs that do not overlap check nothing, so the overlaps are counted and the end of the test
    // demands more than 300 out of 2400 pairs.
    int tested = 0;
    for (int i = 0; i < 600; ++i) {
        const Obb a = rng.Box(), b = rng.Box();
        const Segment s = rng.Seg(1.5f);
        const float r = rng.Uniform(0.2f, 1.0f);
        const Triangle tri = rng.Tri();
        vec3 d;
        float depth;
        if (ObbObbPenetration(a, b, d, depth)) {
            ++tested;
            Obb moved = a;
            moved.center += d * (depth + 1e-3f);
            EXPECT_FALSE(ObbObbOverlap(moved, b)) << i;
        }
        if (ObbTrianglePenetration(a, tri, d, depth)) {
            ++tested;
            Obb moved = a;
            moved.center += d * (depth + 1e-3f);
            EXPECT_FALSE(ObbTriangleOverlap(moved, tri)) << i;
        }
        if (SegmentObbPenetration(s, r, b, d, depth)) {
            ++tested;
            // Both ends move by the same vector, so the segment keeps its length and direction.
            const Segment m{s.a + d * (depth + 1e-3f), s.b + d * (depth + 1e-3f)};
            vec3 p, q;
            EXPECT_GT(std::sqrt(ClosestSegmentObb(m, b, p, q)), r) << i;
        }
        if (SegmentTrianglePenetration(s, r, tri, d, depth)) {
            ++tested;
            const Segment m{s.a + d * (depth + 1e-3f), s.b + d * (depth + 1e-3f)};
            vec3 p, q;
            EXPECT_GT(std::sqrt(ClosestSegmentTriangle(m, tri, p, q)), r) << i;
        }
    }
    EXPECT_GT(tested, 300);
}

TEST(Narrowphase, RaysAgainstBoxesAndTriangles) {
    const Obb box{{0, 0, 0}, glm::mat3(1.0f), {1, 1, 1}};
    CastHit hit;
    EXPECT_EQ(RayObb({-5, 0.5f, 0}, {1, 0, 0}, 10, box, hit), CastOutcome::Hit);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-6f);
    EXPECT_EQ(hit.normal, vec3(-1, 0, 0));
    EXPECT_EQ(RayObb({0, 0, 0}, {1, 0, 0}, 10, box, hit), CastOutcome::StartOverlap);
    EXPECT_EQ(RayObb({-5, 1.5f, 0}, {1, 0, 0}, 10, box, hit), CastOutcome::Miss);
    EXPECT_EQ(RayObb({-5, 0, 0}, {1, 0, 0}, 3.9f, box, hit), CastOutcome::Miss);

    // The corners run counter-clockwise seen from +z. The two hits come from opposite sides, and
    // both expect the normal on the ray's side, whatever the winding.
    const Triangle tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(RayTriangle({0.2f, 0.2f, 2}, {0, 0, -1}, 5, tri, hit), CastOutcome::Hit);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-6f);
    EXPECT_EQ(hit.normal, vec3(0, 0, 1));
    EXPECT_EQ(RayTriangle({0.2f, 0.2f, -2}, {0, 0, 1}, 5, tri, hit), CastOutcome::Hit);
    EXPECT_EQ(hit.normal, vec3(0, 0, -1));
    // The point is inside the triangle's bounding square but beyond its long edge: 0.8 + 0.8 is
    // more than 1.
    EXPECT_EQ(RayTriangle({0.8f, 0.8f, 2}, {0, 0, -1}, 5, tri, hit), CastOutcome::Miss);
}

}  // namespace
