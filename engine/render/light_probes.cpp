/*
 * Presents the probes of a scene's active groups as flat arrays and blends them at a point. Every
 * scene-wide call goes through ForEachGroup, whose fixed hierarchy order is what makes positions
 * and coefficients line up by index. Sample gathers the baked groups and leaves the weighting to
 * Blend.
 */
#include "engine/render/light_probes.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/light_probe_group.h"

namespace engine {

namespace {

template <typename Fn>
void ForEachGroup(const Scene& scene, Fn&& fn) {
    // Scratch storage reused between calls on a thread. `fn` must not call ForEachGroup again,
    // since that would clear the list being walked.
    static thread_local std::vector<LightProbeGroup*> groups;
    groups.clear();
    for (Transform* root : scene.Roots()) root->gameObject()->GetComponentsInChildren<LightProbeGroup>(groups);
    for (LightProbeGroup* g : groups)
        if (g->IsActiveAndEnabled()) fn(*g);
}

}  // namespace

std::size_t LightProbes::Count(const Scene& scene) {
    std::size_t n = 0;
    // Unbaked probes count too, so this can exceed the number that Sample uses.
    ForEachGroup(scene, [&](LightProbeGroup& g) { n += g.Count(); });
    return n;
}

void LightProbes::GetPositions(const Scene& scene, std::vector<glm::vec3>& out) {
    out.clear();
    ForEachGroup(scene, [&](LightProbeGroup& g) {
        for (std::size_t i = 0; i < g.Count(); ++i) out.push_back(g.WorldPosition(i));
    });
}

void LightProbes::GetCoefficients(const Scene& scene, std::vector<SphericalHarmonicsL2>& out) {
    out.clear();
    ForEachGroup(scene, [&](LightProbeGroup& g) {
        // Unbaked groups add their default sets, which keeps this array parallel to GetPositions.
        out.insert(out.end(), g.Coefficients().begin(), g.Coefficients().end());
    });
}

bool LightProbes::SetCoefficients(const Scene& scene, std::span<const SphericalHarmonicsL2> coefficients) {
    // The total is checked before any group is touched, so a mismatch cannot leave the scene half
    // written.
    if (coefficients.size() != Count(scene)) return false;
    std::size_t at = 0;
    ForEachGroup(scene, [&](LightProbeGroup& g) {
        // Each group receives exactly Count() sets, so its own size check passes. With groups of 3
        // and 5 probes, the slices start at 0 and 3.
        g.SetCoefficients(coefficients.subspan(at, g.Count()));
        at += g.Count();
    });
    return true;
}

bool LightProbes::Sample(const Scene& scene, const glm::vec3& position, SphericalHarmonicsL2& out) {
    static thread_local std::vector<glm::vec3> positions;
    static thread_local std::vector<SphericalHarmonicsL2> coefficients;
    positions.clear();
    coefficients.clear();
    ForEachGroup(scene, [&](LightProbeGroup& g) {
        // Skipped for both arrays at once, so that they stay parallel.
        if (!g.Baked()) return;
        for (std::size_t i = 0; i < g.Count(); ++i) positions.push_back(g.WorldPosition(i));
        coefficients.insert(coefficients.end(), g.Coefficients().begin(), g.Coefficients().end());
    });
    return Blend(positions, coefficients, position, out);
}

bool LightProbes::Blend(std::span<const glm::vec3> positions, std::span<const SphericalHarmonicsL2> coefficients,
                        const glm::vec3& position, SphericalHarmonicsL2& out) {
    // Cleared before the early return, so a caller that ignores false still gets no light.
    out.Clear();
    const std::size_t n = std::min(positions.size(), coefficients.size());
    if (n == 0) return false;
    constexpr int kNearest = 4;
    int best[kNearest];
    float bestD2[kNearest];
    int found = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 d = positions[i] - position;
        const float d2 = glm::dot(d, d);
        // Insertion into the short sorted list of the nearest.
        int at = found < kNearest ? found : kNearest;
        while (at > 0 && bestD2[at - 1] > d2) --at;
        // Farther than all four kept probes. The strict comparison above also lets the earlier
        // probe win a tie.
        if (at >= kNearest) continue;
        // Shifts farther entries down one place, dropping the last when full: with 1, 2, 5, 9
        // kept, a new 3 gives 1, 2, 3, 5.
        for (int k = std::min(found, kNearest - 1); k > at; --k) {
            best[k] = best[k - 1];
            bestD2[k] = bestD2[k - 1];
        }
        best[at] = static_cast<int>(i);
        bestD2[at] = d2;
        found = std::min(found + 1, kNearest);
    }
    // The nearest probe is closer than 1e-5 units; using it alone avoids dividing by a distance of
    // zero below.
    if (bestD2[0] < 1e-10f) {
        out = coefficients[static_cast<std::size_t>(best[0])];
        return true;
    }
    float total = 0.0f;
    for (int k = 0; k < found; ++k) {
        const float w = 1.0f / bestD2[k];
        SphericalHarmonicsL2 part = coefficients[static_cast<std::size_t>(best[k])];
        part *= w;
        out += part;
        total += w;
    }
    // Makes the weights sum to 1. Squared distances 1 and 4 weigh 1 and 0.25, giving shares of 0.8
    // and 0.2.
    out *= 1.0f / total;
    return true;
}

}  // namespace engine
