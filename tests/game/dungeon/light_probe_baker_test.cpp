// Baking the scene's light probes from its lights: the ambient colour alone, directional and point
// lights with the intensity factor and contrast, and lights that take no part (disabled, or
// waiting for destruction with the level they belong to).
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/render/light.h"
#include "engine/render/light_probe_group.h"
#include "engine/render/light_probes.h"
#include "engine/render/render_settings.h"
#include "game/dungeon/light_probe_baker.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::SphericalHarmonicsL2;
using LevelGeneration::LightProbeBaker;

const glm::vec3 kAmbient{0.2f, 0.25f, 0.3f};
const glm::vec3 kProbes[] = {{0, 1, 0}, {4, 1, 0}};

// Builds a small scene with an environment, two probes and a baker; each test adds its lights and
// compares the baked coefficients with ones put together by hand.
class LightProbeBakerTest : public SceneFixture {
protected:
    LightProbeBakerTest() {
        auto* settings = Create("Environment")->AddComponent<engine::RenderSettings>();
        settings->EditEnvironment().ambientColor = glm::vec4(kAmbient, 1.0f);
        // The group's object stays where it was created, so these local positions are also the
        // world positions the tests calculate with.
        Create("Probes")->AddComponent<engine::LightProbeGroup>()->SetLocalPositions(
            {kProbes[0], kProbes[1]});
        _baker = Create("Baker")->AddComponent<LightProbeBaker>();
    }

    // The colour has three different channels, so swapped channels would show, and the rotation is
    // off every axis. Point lights get the rotation too, although their expected light depends on
    // position alone.
    engine::Light* AddLight(engine::LightType type, const glm::vec3& at, float intensity,
                            float range = 10.0f) {
        engine::GameObject* object = Create("Light");
        object->transform()->SetPosition(at);
        object->transform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
        auto* light = object->AddComponent<engine::Light>();
        light->SetType(type);
        light->SetColor({1.0f, 0.5f, 0.25f, 1.0f});
        light->SetIntensity(intensity);
        light->SetRange(range);
        return light;
    }

    // Bakes anew at each call. The result has to replace the previous one, since a test may change
    // the baker and bake the same scene several times.
    std::vector<SphericalHarmonicsL2> Baked() {
        _baker->Bake();
        std::vector<SphericalHarmonicsL2> sh;
        engine::LightProbes::GetCoefficients(Scene(), sh);
        return sh;
    }

    static SphericalHarmonicsL2 Ambient() {
        SphericalHarmonicsL2 sh;
        sh.AddAmbientLight(kAmbient);
        return sh;
    }

    static void ExpectNear(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) {
        for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
            EXPECT_LT(glm::distance(a.coefficients[i], b.coefficients[i]), 1e-5f) << "coefficient " << i;
    }

    LightProbeBaker* _baker = nullptr;
};

TEST_F(LightProbeBakerTest, AmbientLightAloneGivesTheAmbientColourEverywhere) {
    const auto sh = Baked();
    ASSERT_EQ(sh.size(), 2u);
    for (const auto& probe : sh) {
        ExpectNear(probe, Ambient());
        // Ambient light has no direction, so evaluating the probe must give the same colour for
        // any normal.
        for (const glm::vec3 n : {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)})
            EXPECT_LT(glm::distance(probe.Evaluate(n), kAmbient), 1e-5f);
    }
}

TEST_F(LightProbeBakerTest, LightsAddTheirAdjustedIntensity) {
    struct Case {
        float factor, contrast, expected;  // (intensity × factor) ^ contrast, for intensity 0.8
    };
    // Worked through: 0.8 * 2 = 1.6 and 1.6 squared is 2.56; 0.8 * 0.5 = 0.4 and 0.4 cubed is
    // 0.064. The factor is applied before the power.
    const Case cases[] = {{1.0f, 1.0f, 0.8f}, {2.0f, 2.0f, 2.56f}, {0.5f, 3.0f, 0.064f}};
    engine::Light* sun = AddLight(engine::LightType::Directional, {0, 10, 0}, 0.8f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        _baker->intesityFactor = c.factor;
        _baker->contrast = c.contrast;
        SphericalHarmonicsL2 expected = Ambient();
        // The harmonics take the direction towards the light, which is the opposite of the way it
        // shines.
        expected.AddDirectionalLight(-sun->transform()->Forward(), {1.0f, 0.5f, 0.25f}, c.expected);
        for (const auto& probe : Baked()) ExpectNear(probe, expected);
    }
}

TEST_F(LightProbeBakerTest, APointLightFadesWithDistanceToItsRange) {
    // 4 units from the first probe with a range of 4: 1/26 of its intensity; 8 from the second.
    AddLight(engine::LightType::Point, {0, 1, 4}, 2.6f, 4.0f);
    const auto sh = Baked();
    ASSERT_EQ(sh.size(), 2u);
    SphericalHarmonicsL2 first = Ambient();
    // The light is straight along +z from this probe: 2.6 / (1 + 25 * 16 / 16) = 0.1. The baker's
    // default factor and contrast have to leave the intensity as it is for this to hold.
    first.AddDirectionalLight({0, 0, 1}, {1.0f, 0.5f, 0.25f}, 0.1f);
    ExpectNear(sh[0], first);
    SphericalHarmonicsL2 second = Ambient();
    // From (4, 1, 0) this is (-4, 0, 4), with a squared length of 32, which gives 2.6 / (1 + 25 *
    // 32 / 16) = 2.6 / 51, about 0.051. The probe is beyond the range of 4 and still gets light:
    // the falloff isn't cut at the range.
    const glm::vec3 v = glm::vec3(0, 1, 4) - kProbes[1];
    second.AddDirectionalLight(glm::normalize(v), {1.0f, 0.5f, 0.25f},
                               2.6f / (1.0f + 25.0f * glm::dot(v, v) / 16.0f));
    ExpectNear(sh[1], second);
}

TEST_F(LightProbeBakerTest, LightsOutOfTheSceneAddNothing) {
    // Right between the light's reach and the first probe, 1 unit above it, so it would clearly
    // show if it were counted.
    AddLight(engine::LightType::Point, {0, 2, 0}, 5.0f)->SetEnabled(false);
    engine::Light* dying = AddLight(engine::LightType::Directional, {0, 5, 0}, 1.0f);
    Scene().Destroy(dying->gameObject());  // still there until the end of the frame
    for (const auto& probe : Baked()) ExpectNear(probe, Ambient());
}

}  // namespace
