/*
 * Checks second-order spherical harmonics on their own, then the set of light probes that a
 * scene's groups form together. The scene tests place groups, hand coefficients to them and read
 * the set back or sample it at a point. Ambient light serves as a label there: it evaluates to the
 * same colour in every direction, so one evaluation tells which probe or blend came out.
 */
#include "engine/render/light_probes.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/render/light_probe_group.h"
#include "engine/render/spherical_harmonics.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::SphericalHarmonicsL2;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The six axes and two slanted directions, all of unit length: the last two are (1, 1, 1) /
// sqrt(3) and (-1, 2, -3) / sqrt(14).
const glm::vec3 kDirections[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                                 {0.577350f, 0.577350f, 0.577350f}, {-0.267261f, 0.534522f, -0.801784f}};

TEST(SphericalHarmonicsTest, AmbientLightIsTheSameColourFromEveryDirection) {
    SphericalHarmonicsL2 sh;
    sh.AddAmbientLight({0.2f, 0.4f, 0.6f});
    for (const glm::vec3& n : kDirections) ExpectNear(sh.Evaluate(n), {0.2f, 0.4f, 0.6f});
    sh.Clear();
    for (const glm::vec3& n : kDirections) ExpectNear(sh.Evaluate(n), {0.0f, 0.0f, 0.0f});
}

TEST(SphericalHarmonicsTest, DirectionalLightFollowsTheClampedCosineToOrderTwo) {
    const glm::vec3 toLight = glm::normalize(glm::vec3(0.3f, 0.8f, -0.5f));
    const glm::vec3 colour(1.0f, 0.5f, 0.25f);
    SphericalHarmonicsL2 sh;
    sh.AddDirectionalLight(toLight * 3.0f, colour, 2.0f);  // the direction's length does not matter

    // The order-2 truncation of max(0, n·l): 1 + 1/16 facing, 1/16 behind, 3/32 across.
    ExpectNear(sh.Evaluate(toLight), colour * 2.0f * 1.0625f);
    // With c = n·l the truncated series is 1/4 + c/2 + 5/32 * (3c² - 1). For c = 1 that is 0.25 +
    // 0.5 + 0.3125 = 1.0625, for c = -1 it is 0.0625, and for c = 0 it is 0.25 - 0.15625 =
    // 0.09375. The surface facing away is therefore not quite black.
    ExpectNear(sh.Evaluate(-toLight), colour * 2.0f * 0.0625f);
    // The cross product is perpendicular to the light, and is not zero because the light does not
    // lie along x.
    const glm::vec3 across = glm::normalize(glm::cross(toLight, glm::vec3(1, 0, 0)));
    ExpectNear(sh.Evaluate(across), colour * 2.0f * 0.09375f);
    // Brighter the more a surface faces the light.
    const glm::vec3 half = glm::normalize(toLight + across);
    EXPECT_GT(sh.Evaluate(half).r, sh.Evaluate(across).r);
    EXPECT_LT(sh.Evaluate(half).r, sh.Evaluate(toLight).r);

    // Lights add up: ambient plus the same light again doubles the directional part.
    SphericalHarmonicsL2 twice = sh;
    twice.AddDirectionalLight(toLight, colour, 2.0f);
    twice.AddAmbientLight({0.1f, 0.1f, 0.1f});
    ExpectNear(twice.Evaluate(toLight), colour * 4.0f * 1.0625f + glm::vec3(0.1f));
    // A zero direction adds nothing.
    SphericalHarmonicsL2 none;
    none.AddDirectionalLight({0, 0, 0}, colour, 1.0f);
    // The comparison is exact: normalising a zero vector would bring in NaN, which equals nothing.
    EXPECT_EQ(none, SphericalHarmonicsL2{});
}

class LightProbesTest : public SceneFixture {};

TEST_F(LightProbesTest, TheSetIsReadAndWrittenWholeInHierarchyOrder) {
    auto* a = Create("A")->AddComponent<engine::LightProbeGroup>();
    a->SetLocalPositions({{0, 0, 0}, {1, 0, 0}});
    engine::GameObject* roomB = Create("B");
    roomB->transform()->SetPosition({10, 0, 0});
    auto* b = roomB->AddComponent<engine::LightProbeGroup>();
    // Positions are local to the group, so with the room at x = 10 this probe is at (10, 2, 0) in
    // the world.
    b->SetLocalPositions({{0, 2, 0}});

    std::vector<glm::vec3> positions;
    engine::LightProbes::GetPositions(Scene(), positions);
    ASSERT_EQ(positions.size(), 3u);
    ExpectNear(positions[2], {10, 2, 0});

    std::vector<SphericalHarmonicsL2> sh(3);
    // Each probe's brightness is its index in the whole set. The two probes of A come first, so
    // B's only probe is number 2 and must evaluate to 2.
    for (std::size_t i = 0; i < sh.size(); ++i) sh[i].AddAmbientLight(glm::vec3(static_cast<float>(i)));
    // Two entries would be enough for A alone, yet nothing may be written unless the count matches
    // the whole set; A stays unbaked.
    EXPECT_FALSE(engine::LightProbes::SetCoefficients(Scene(), std::span(sh).first(2))) << "wrong count refused";
    EXPECT_FALSE(a->Baked());
    ASSERT_TRUE(engine::LightProbes::SetCoefficients(Scene(), sh));
    EXPECT_TRUE(a->Baked() && b->Baked());
    ExpectNear(b->Coefficients()[0].Evaluate({0, 1, 0}), glm::vec3(2.0f));
    std::vector<SphericalHarmonicsL2> back;
    engine::LightProbes::GetCoefficients(Scene(), back);
    EXPECT_EQ(back, sh);

    roomB->SetActive(false);
    EXPECT_EQ(engine::LightProbes::Count(Scene()), 2u) << "inactive groups are not part of the set";
}

TEST_F(LightProbesTest, SamplingBlendsTheNearestBakedProbes) {
    auto* g = Create("Probes")->AddComponent<engine::LightProbeGroup>();
    g->SetLocalPositions({{0, 0, 0}, {4, 0, 0}, {100, 0, 0}});
    SphericalHarmonicsL2 dark, bright, far;
    dark.AddAmbientLight(glm::vec3(0.0f));
    bright.AddAmbientLight(glm::vec3(1.0f));
    // Far brighter than the others, so that any undue weight shows: a plain average of the three
    // would be 17. To stay within 0.02 of 0.5 halfway between the near probes, this one's share
    // must be below about 0.0004.
    far.AddAmbientLight(glm::vec3(50.0f));
    SphericalHarmonicsL2 out;
    EXPECT_FALSE(engine::LightProbes::Sample(Scene(), {1, 0, 0}, out)) << "unbaked probes are not sampled";
    ASSERT_TRUE(g->SetCoefficients(std::vector<SphericalHarmonicsL2>{dark, bright, far}));

    // The distance to this probe is zero, where a weight that divides by distance would break
    // down.
    ASSERT_TRUE(engine::LightProbes::Sample(Scene(), {4, 0, 0}, out));
    ExpectNear(out.Evaluate({0, 1, 0}), glm::vec3(1.0f));  // on a probe: that probe alone
    ASSERT_TRUE(engine::LightProbes::Sample(Scene(), {2, 0, 0}, out));
    EXPECT_NEAR(out.Evaluate({0, 1, 0}).x, 0.5f, 0.02f) << "halfway between two probes, the far one barely counts";
    ASSERT_TRUE(engine::LightProbes::Sample(Scene(), {1, 0, 0}, out));
    EXPECT_LT(out.Evaluate({0, 1, 0}).x, 0.5f) << "nearer the dark probe, darker";
}

}  // namespace
