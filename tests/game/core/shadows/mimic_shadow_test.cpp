// Mirror-copy shadows.
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/shadows/mimic_mesh_shadow.h"
#include "game/core/shadows/mimic_skinned_shadow.h"
#include "tests/game/core/camera_fixture.h"

namespace {

// Counts its wake-ups: a shadow copy must not bring the caster's behaviour to life.
class WakeCounter : public engine::Component {
    QUILLO_COMPONENT(WakeCounter)
public:
    // Static, so one count covers every instance in the process and carries over from test to test
    // unless it is reset.
    static inline int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

// Each test calls StartEffects, builds a caster out of parts, hands it to a shadow and runs a
// frame before it looks at the result.
class MimicShadowTest : public CameraFixture {
protected:
    // gtest constructs a new fixture for each test, so the wake-up count starts from zero every
    // time.
    MimicShadowTest() { WakeCounter::awakes = 0; }

    // `at` is relative to `parent`; with a null parent, as for the statue and the hero, it is the
    // place in the world.
    engine::GameObject* Part(const std::string& name, engine::GameObject* parent, const glm::vec3& at) {
        engine::GameObject* go = Create(name, parent);
        go->transform()->SetLocalPosition(at);
        go->AddComponent<engine::MeshFilter>()->SetParams(engine::MeshParams{});
        go->AddComponent<engine::MeshRenderer>();
        return go;
    }

    // A statue on the terrain layer with a collider, a behaviour and an arm.
    engine::GameObject* Statue() {
        engine::GameObject* statue = Part("Statue", nullptr, {5.0f, 0.0f, 2.0f});
        statue->transform()->SetRotation(engine::math::Yaw(40.0f));
        statue->SetLayer(kTerrain);
        statue->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 2.0f, 1.0f});
        statue->AddComponent<WakeCounter>();
        Part("Arm", statue, {0.6f, 1.0f, 0.0f})->AddComponent<WakeCounter>();
        return statue;
    }

    static engine::Material ShadowMaterial() {
        engine::Material m;
        m.color = {0.0f, 0.0f, 0.0f, 0.5f};
        m.unlit = true;
        return m;
    }
};

TEST_F(MimicShadowTest, MeshCopyKeepsOnlyRenderersAndMirrorsTheCaster) {
    StartEffects();  // the game manager drives the shadows
    engine::GameObject* statue = Statue();
    auto* shadow = Create("Shadow")->AddComponent<MimicMeshShadow>();
    shadow->SetCaster(statue);
    shadow->SetLightDirection({90.0f, 0.0f, 0.0f});
    shadow->SetShadowMaterial(ShadowMaterial());
    // The statue and its arm have each woken once by now. This is the baseline: the same count
    // after the copy is made shows that no copied behaviour woke.
    EXPECT_EQ(WakeCounter::awakes, 2);
    RunFrames(1);

    ASSERT_TRUE(shadow->Initialised());
    engine::GameObject* copy = shadow->Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->Parent(), shadow->transform());
    EXPECT_EQ(copy->transform()->LocalPosition(), glm::vec3(0.0f));
    for (engine::GameObject* part : {copy, copy->transform()->Find("Arm")->gameObject()}) {
        // The exact count makes any extra component carried over from the caster, such as the
        // collider or the WakeCounter, fail here.
        ASSERT_EQ(part->ComponentCount(), 3u) << part->Name();
        EXPECT_NE(part->GetComponent<engine::MeshFilter>(), nullptr);
        EXPECT_EQ(part->GetComponent<engine::MeshRenderer>()->GetMaterial(), ShadowMaterial());
    }
    EXPECT_EQ(WakeCounter::awakes, 2);
    // Only the statue's own collider is in the world.
    engine::RaycastHit hit;
    auto& world = engine::PhysicsWorld::Of(Scene());
    // The ray falls from y 10 to y -10 through (5, 2), where the caster and its shadow both stand,
    // so a collider on the copy would lie in its path.
    EXPECT_EQ(world.RaycastAll({5.0f, 10.0f, 2.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, std::span(&hit, 1)), 1);

    // The mirroring sits on the shadow object as a negative y scale, while the copy below it stays
    // at local zero.
    EXPECT_EQ(shadow->transform()->LocalScale(), glm::vec3(1.0f, -1.0f, 1.0f));
    EXPECT_EQ(shadow->transform()->Position(), glm::vec3(5.0f, 0.0f, 2.0f));
    // The light's rotation applies first and the caster's yaw of 40 on top; swapping the factors
    // gives another orientation.
    const glm::quat turned = engine::math::Yaw(40.0f) * engine::math::FromEuler({90.0f, 0.0f, 0.0f});
    EXPECT_LT(engine::math::Angle(shadow->transform()->Rotation(), turned), 0.01f);
}

TEST_F(MimicShadowTest, FollowsItsCasterUnlessStatic) {
    for (bool isStatic : {false, true}) {
        SCOPED_TRACE(isStatic);
        // Clears the statue, the shadow and the effects objects of the previous pass, which is why
        // StartEffects runs again for each one.
        Scene().DestroyAllImmediate();
        StartEffects();
        engine::GameObject* statue = Statue();
        auto* shadow = Create("Shadow")->AddComponent<MimicMeshShadow>();
        shadow->SetCaster(statue);
        shadow->SetStatic(isStatic);
        // This frame places the shadow at the caster, static or not; only the move after it tells
        // the two cases apart.
        RunFrames(1);
        statue->transform()->SetPosition({-3.0f, 0.0f, 1.0f});
        RunFrames(1);
        const glm::vec3 expected = isStatic ? glm::vec3(5.0f, 0.0f, 2.0f) : glm::vec3(-3.0f, 0.0f, 1.0f);
        EXPECT_EQ(shadow->transform()->Position(), expected);
    }
}

TEST_F(MimicShadowTest, SkinnedCopyFollowsTheBonesAndLeavesWithTheCaster) {
    StartEffects();
    engine::GameObject* hero = Part("Hero", nullptr, {1.0f, 0.0f, 0.0f});
    engine::GameObject* hips = Part("Hips", hero, {0.0f, 1.0f, 0.0f});
    engine::GameObject* arm = Part("Arm", hips, {0.5f, 0.3f, 0.0f});
    Part("Arm", hips, {-0.5f, 0.3f, 0.0f});  // a second bone of the same name maps to the second copy
    auto* shadow = Create("Shadow")->AddComponent<MimicSkinnedShadow>();
    shadow->SetCaster(hero);
    RunFrames(1);
    // Hips and the two arms make three; the hero, as the root, is not counted.
    ASSERT_EQ(shadow->MappedBones(), 3u);

    arm->transform()->SetLocalRotation(engine::math::FromEuler({0.0f, 0.0f, 45.0f}));
    hips->transform()->SetLocalPosition({0.0f, 0.8f, 0.0f});
    RunFrames(1);
    engine::Transform* copyHips = shadow->Copy()->transform()->Find("Hips");
    EXPECT_EQ(copyHips->LocalPosition(), glm::vec3(0.0f, 0.8f, 0.0f));
    // The arms share a name, so they are told apart by child index, in the order they were
    // created.
    EXPECT_LT(engine::math::Angle(copyHips->GetChild(0)->LocalRotation(), arm->transform()->LocalRotation()), 0.01f);
    // The second arm was never turned, so its copy must keep the identity rotation; mapping both
    // arms to one bone would show up here.
    EXPECT_LT(engine::math::Angle(copyHips->GetChild(1)->LocalRotation(), glm::quat(1, 0, 0, 0)), 0.01f);

    Scene().DestroyImmediate(hero);
    // The shadow reacts to the lost caster during a frame, and its object is switched off rather
    // than destroyed, so it can still be read below.
    RunFrames(1);
    EXPECT_FALSE(shadow->gameObject()->ActiveSelf());
}

}  // namespace
