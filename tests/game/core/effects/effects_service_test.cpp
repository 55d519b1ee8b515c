// Blob shadows, blood splats, hit effects and spell indicators of the effects service.
#include <set>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/effects/spell_indicator.h"
#include "tests/game/core/camera_fixture.h"

namespace {

using EffectsServiceTest = CameraFixture;

float Angle(const glm::quat& a, const glm::quat& b) { return engine::math::Angle(a, b); }

TEST_F(EffectsServiceTest, BlobShadowNeedsGroundAndNoRealShadows) {
    enum class Setting { Saved, Sun };
    // Each row pairs one state of the shadow setting, ground and height with the expected decal. A
    // blob is full size near the ground and shrinks higher up: 2.0 at half a unit, but 2.0 / 3.1,
    // about 0.65, at three units.
    struct Case {
        const char* name;
        // Saved rows start a save manager and set its preference. Sun rows have none, so the
        // answer has to come from the light in the scene.
        Setting source;
        bool realShadows;
        // Three units up still finds the ground and 5.5 does not, so the reach of the probe ends
        // somewhere between them.
        float height;  // of the character above the floor
        // The setup lists only layer 3 as terrain, so a floor on layer 4 must be ignored even
        // directly underfoot.
        int floorLayer;
        bool drawn;
        float size;
    } cases[] = {
        {"on the floor", Setting::Saved, false, 0.0f, kTerrain, true, 2.0f},
        {"three units up", Setting::Saved, false, 3.0f, kTerrain, true, 2.0f / 3.1f},
        {"half a unit up", Setting::Saved, false, 0.5f, kTerrain, true, 2.0f},
        {"real shadows on", Setting::Saved, true, 0.0f, kTerrain, false, 0.0f},
        {"ground out of reach", Setting::Saved, false, 5.5f, kTerrain, false, 0.0f},
        {"floor not terrain", Setting::Saved, false, 0.0f, 4, false, 0.0f},
        {"no save: sun without shadows", Setting::Sun, false, 0.0f, kTerrain, true, 2.0f},
        {"no save: sun casting shadows", Setting::Sun, true, 0.0f, kTerrain, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from an empty scene, otherwise the floor, sun and managers of the
        // previous row would still take part.
        Scene().DestroyAllImmediate();
        SaveManager* saves = c.source == Setting::Saved ? StartSaveManager() : nullptr;
        if (saves) saves->PlayerSettingsPreferences().Shadows().Value = c.realShadows;
        auto* sun = Create("Sun")->AddComponent<engine::Light>();
        sun->SetShadows(c.realShadows ? engine::LightShadows::Hard : engine::LightShadows::None);
        // The floor's top is at 1.0 and not at zero, so a shadow placed at a fixed world height
        // would be caught.
        Floor(1.0f, c.floorLayer);
        EffectsService* effects = StartEffects();
        ASSERT_NE(effects, nullptr);
        RunFrames(1);

        effects->BlobShadow({2.0f, 1.0f + c.height, -3.0f}, 2.0f);
        engine::DecalRenderer* shadows = effects->BlobShadowRenderer();
        // An assertion that stops the test, because At(0) below needs the decal to exist.
        ASSERT_EQ(shadows->Count(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        const engine::Decal& d = shadows->At(0);
        EXPECT_NEAR(d.size, c.size, 1e-4f);
        // The height is the floor's 1.0 plus the setup's _blobShadowOffset of 0.05, whatever the
        // character's own height; x and z are the character's.
        EXPECT_NEAR(glm::distance(d.position, glm::vec3(2.0f, 1.05f, -3.0f)), 0.0f, 1e-4f);
        EXPECT_EQ(d.tile, 0);
        EXPECT_EQ(d.color, engine::Color32(0, 0, 0, 255));
    }
}

TEST_F(EffectsServiceTest, BlobShadowsLastOneFrame) {
    Floor();
    EffectsService* effects = StartEffects();
    RunFrames(1);
    effects->BlobShadow({0.0f, 0.0f, 0.0f}, 1.0f);
    effects->BlobShadow({1.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_EQ(effects->BlobShadowRenderer()->Count(), 2u);
    // The blob renderer is in PerFrame mode, so a new frame drops the two earlier shadows. The
    // count after the next call is therefore 1 and not 3, and callers have to ask for their shadow
    // again in each frame.
    RunFrames(1);
    effects->BlobShadow({0.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_EQ(effects->BlobShadowRenderer()->Count(), 1u);
}

// The random probe only picks the floor height: every splat lies exactly under the point, with a
// scale in [0.9, 1.9] and each of the four tiles in use.
TEST_F(EffectsServiceTest, BloodSplatsLieUnderThePoint) {
    Floor(0.5f);
    EffectsService* effects = StartEffects();
    RunFrames(1);
    const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
    // 200 stays below the renderer's capacity of 256, so every splat can still be counted and
    // inspected.
    for (int i = 0; i < 200; ++i) effects->BloodSplat({2.0f, 0.5f, -1.0f}, 1.0f, red);

    engine::DecalRenderer* blood = effects->BloodSplatRenderer();
    ASSERT_EQ(blood->Count(), 200u);
    std::set<int> tiles;
    // Both start outside the possible range on the wrong side, so the first splat replaces them.
    float smallest = 10.0f, largest = 0.0f;
    for (std::size_t i = 0; i < blood->Count(); ++i) {
        const engine::Decal& d = blood->At(i);
        // The floor's top is at 0.5 and splats lie 0.1 above it, hence 0.6.
        EXPECT_NEAR(glm::distance(d.position, glm::vec3(2.0f, 0.6f, -1.0f)), 0.0f, 1e-4f);
        EXPECT_EQ(d.color, engine::Color32(255, 0, 0, 255));
        tiles.insert(d.tile);
        smallest = std::min(smallest, d.size);
        largest = std::max(largest, d.size);
    }
    EXPECT_EQ(tiles, (std::set<int>{0, 1, 2, 3}));
    EXPECT_GE(smallest, 0.9f);
    EXPECT_LE(largest, 1.9f);
    // These two bounds check that the range is really used, not just respected. With evenly spread
    // scales a splat falls below 1.0 one time in ten, so 200 splats miss that tenth with a chance
    // of about 0.9^200, under one in a billion.
    EXPECT_LT(smallest, 1.0f);
    EXPECT_GT(largest, 1.8f);
}

TEST_F(EffectsServiceTest, NoSplatWithoutFloorWithinReach) {
    struct Case {
        const char* name;
        bool floor;
        float height;  // of the point above the floor
    } cases[] = {{"no floor at all", false, 0.0f}, {"floor 7 units down", true, 7.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene().DestroyAllImmediate();
        if (c.floor) Floor(0.0f);
        EffectsService* effects = StartEffects();
        RunFrames(1);
        // The probe is random, so one call proves little; fifty calls must all fail to find a
        // floor.
        for (int i = 0; i < 50; ++i) effects->BloodSplat({0.0f, c.height, 0.0f}, 1.0f, glm::vec4(1.0f));
        EXPECT_EQ(effects->BloodSplatRenderer()->Count(), 0u);
    }
}

TEST_F(EffectsServiceTest, HitEffectByDamageTypeAndShield) {
    struct Case {
        const char* name;
        // Index into the fixture's _damageTypes: 0 has both effects and a shake, 1 has only a
        // shield effect and a decay of 0, 2 has a hit effect but a shake intensity of 0.
        int damageType;
        bool blockShieldUp;
        glm::vec3 direction;
        bool shakeSetting;
        // For type 1 nothing is expected even with the shield up: its shield effect alone does not
        // make anything spawn.
        const char* spawned;  // null: nothing
        bool shakes;
    } cases[] = {
        {"hit", 0, false, {1.0f, 0.0f, 0.0f}, true, "Spark", true},
        {"blocked", 0, true, {1.0f, 0.0f, 0.0f}, true, "ShieldSpark", true},
        {"no direction: origin's turn", 0, false, {0.0f, 0.0f, 0.0f}, true, "Spark", true},
        {"shake setting off", 0, false, {0.0f, 0.0f, 1.0f}, false, "Spark", false},
        {"no hit effect, no decay", 1, true, {1.0f, 0.0f, 0.0f}, true, nullptr, false},
        {"no shake intensity", 2, false, {1.0f, 0.0f, 0.0f}, true, "Spark", false},
    };
    // A turn of 30 degrees matches none of the directions in the table, so the row without a
    // direction can only pass by using this rotation.
    const glm::quat originRotation = engine::math::Yaw(30.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene().DestroyAllImmediate();
        StartSaveManager()->PlayerSettingsPreferences().ScreenShake().Value = c.shakeSetting;
        EffectsService* effects = StartEffects();
        // The service is never handed this camera, yet the shake must arrive at it. The frame that
        // follows builds the rig, which has to exist before ScreenShake() is used below.
        TopDownCamera* camera = MakeCamera(Create("Hero")->transform());
        RunFrames(1);

        const auto& type = GameManager::Instance()->Setup().GetDamageType(c.damageType);
        const glm::vec3 center{1.0f, 1.2f, 3.0f};
        effects->HitEffect(type, originRotation, c.direction, HitEffectTarget{center, c.blockShieldUp});

        // Both names are looked up in every row, so spawning the wrong effect, or both at once,
        // fails as well as spawning none.
        for (const char* name : {"Spark", "ShieldSpark"}) {
            engine::GameObject* effect = Scene().Find(name);
            // The null check comes first because building a std::string from a null pointer is
            // undefined.
            const bool expected = c.spawned && std::string(c.spawned) == name;
            ASSERT_EQ(effect != nullptr, expected) << name;
            if (!expected) continue;
            EXPECT_NEAR(glm::distance(effect->transform()->Position(), center), 0.0f, 1e-5f);
            const glm::quat facing = c.direction == glm::vec3(0.0f) ? originRotation
                                                                     : engine::math::LookRotation(c.direction);
            // The offset is multiplied on the right, so it turns the effect about its own axes:
            // type 0 rolls by 90 degrees around the direction of the hit. Swapping the factors
            // would roll it about the world's z axis.
            const glm::quat expectedTurn = facing * engine::math::FromEuler(type.RotationOffset());
            EXPECT_LT(Angle(effect->transform()->Rotation(), expectedTurn), 0.01f);
        }
        ScreenShake* shake = camera->ScreenShake();
        // No frame has run since the hit, so the shake is seen before any decay and its intensity
        // is still exactly the type's 0.5.
        EXPECT_EQ(shake->Shaking(), c.shakes);
        if (c.shakes) {
            EXPECT_EQ(shake->shakeIntensity, 0.5f);
        }
    }
}

TEST_F(EffectsServiceTest, SpawnSplatRemembersEachInstancesIndicator) {
    // Fill starts with a scale of 2 in x and z, so the test can tell a progress that multiplies
    // the authored scale from one that overwrites it.
    LoadTemplate("templates/indicator.json", R"({
        "name": "Indicator",
        "components": [{"type": "SpellIndicator", "_fill": "#Fill"}],
        "children": [
            {"name": "Ring", "components": [{"type": "MeshFilter", "mesh": "Plane"}, {"type": "MeshRenderer"}]},
            {"name": "Fill", "transform": {"scale": [2, 1, 2]},
             "components": [{"type": "MeshFilter", "mesh": "Plane"}, {"type": "MeshRenderer"}]}]})");
    // Has no SpellIndicator, for the check at the end that such a template yields null.
    const engine::Template* plain = LoadTemplate("templates/plain.json", R"({"name": "Plain"})");
    const engine::Template* indicatorTemplate = db.Load<engine::Template>("templates/indicator.json");
    EffectsService* effects = StartEffects();
    RunFrames(1);

    SpellIndicator* first = effects->SpawnSplat(indicatorTemplate, {1.0f, 0.0f, 2.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(glm::distance(first->transform()->Position(), glm::vec3(1.0f, 0.0f, 2.0f)), 0.0f, 1e-5f);
    first->SetProgress(0.25f);
    const engine::Transform* fill = first->transform()->Find("Fill");
    // A quarter of the authored 2 is 0.5; y keeps its 1, as progress only spreads the fill across
    // the ground.
    EXPECT_NEAR(fill->LocalScale().x, 0.5f, 1e-6f);
    EXPECT_NEAR(fill->LocalScale().y, 1.0f, 1e-6f);
    first->Hide();
    EXPECT_FALSE(fill->gameObject()->GetComponent<engine::MeshRenderer>()->Enabled());

    // A despawned instance is kept for reuse, so the next spawn must return the same indicator.
    // While that one is in use, a further spawn has to create another.
    ASSERT_TRUE(GameManager::Instance()->Despaw(first->transform()));
    SpellIndicator* again = effects->SpawnSplat(indicatorTemplate, {0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(again, first);
    SpellIndicator* second = effects->SpawnSplat(indicatorTemplate, {0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(effects->SpawnSplat(plain, {0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(effects->SpawnSplat(nullptr, {0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0)), nullptr);
}

TEST_F(EffectsServiceTest, DecalRenderersFollowTheCamera) {
    EffectsService* effects = StartEffects();
    engine::GameObject* eye = Create("Eye");
    eye->AddComponent<engine::Camera>();
    eye->transform()->SetPosition({3.0f, 9.0f, -4.0f});
    // The renderers take over the camera's position during a frame, so the check needs one after
    // the camera has been placed.
    RunFrames(1);
    EXPECT_EQ(effects->BlobShadowRenderer()->transform()->Position(), glm::vec3(3.0f, 9.0f, -4.0f));
    EXPECT_EQ(effects->BloodSplatRenderer()->transform()->Position(), glm::vec3(3.0f, 9.0f, -4.0f));
}

}  // namespace

// A struck body and every mesh under it flash white at the hit, fade over a tenth of a second and
// end at zero; a body struck again starts over, and a body not struck stays as it was.
TEST_F(EffectsServiceTest, AStruckBodyFlashesWhiteThenFadesToNothing) {
    EffectsService* effects = StartEffects();
    RunFrames(1);
    engine::GameObject* body = Create("Body");
    engine::GameObject* arm = Create("Arm");
    // The arm's mesh sits on a child object, so it lights up only if the flash reaches down the
    // hierarchy from the struck body.
    arm->transform()->SetParent(body->transform());
    auto* torso = body->AddComponent<engine::MeshRenderer>();
    auto* limb = arm->AddComponent<engine::MeshRenderer>();
    auto* bystander = Create("Bystander")->AddComponent<engine::MeshRenderer>();

    const auto& type = GameManager::Instance()->Setup().GetDamageType(0);
    HitEffectTarget struck{{0.0f, 1.0f, 0.0f}, false};
    // The body is set apart from the centre and shield flag; it tells the service which object's
    // meshes to flash.
    struck.body = body;
    effects->HitEffect(type, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f}, struck);
    EXPECT_EQ(torso->Flash(), 1.0f);
    EXPECT_EQ(limb->Flash(), 1.0f);

    // The steps add up: after 0.03, 0.07 and 0.12 s the flash is 1 - t / 0.1, so 0.7, 0.3 and then
    // 0, held there and not negative. One frame changes it by 0.1, far more than the tolerance, so
    // being a single frame off would fail.
    struct Step {
        float seconds;  // run at 100 frames a second
        float flash;
    } steps[] = {{0.03f, 0.7f}, {0.04f, 0.3f}, {0.05f, 0.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        RunAt(100, s.seconds);
        EXPECT_NEAR(torso->Flash(), s.flash, 0.011f);
        EXPECT_NEAR(limb->Flash(), s.flash, 0.011f);
    }
    EXPECT_EQ(torso->Flash(), 0.0f) << "a faded flash ends exactly at zero";
    // The slot is given back once the fade ends.
    EXPECT_EQ(effects->Flashes().Active(), 0);
    EXPECT_EQ(bystander->Flash(), 0.0f);

    // Struck twice: the second hit lights it fully again in the same slot.
    effects->HitEffect(type, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f}, struck);
    // Half of the fade, so the flash is near 0.5 and the second hit has something to bring back to
    // 1.
    RunAt(100, 0.05f);
    effects->HitEffect(type, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f}, struck);
    EXPECT_EQ(torso->Flash(), 1.0f);
    // One slot covers the whole body with both its meshes, and a repeated hit reuses it instead of
    // taking a second one that would fade the same meshes at a different pace.
    EXPECT_EQ(effects->Flashes().Active(), 1);
}
