// The top-down camera, its rig and the screen shake.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/settings/game_settings.h"
#include "tests/game/core/camera_fixture.h"

namespace {

using CameraRigTest = CameraFixture;

TEST_F(CameraRigTest, RigHangsTheCameraBehindAndAboveTheTarget) {
    engine::GameObject* hero = Create("Hero");
    hero->transform()->SetPosition({4.0f, 0.0f, -2.0f});
    TopDownCamera* camera = MakeCamera(hero->transform(), 10.0f, 6.0f);
    camera->yRotOffset = 90.0f;
    RunFrames(1);

    CameraParent* rig = camera->Controller();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(camera->transform()->Parent(), rig->transform());
    EXPECT_NE(camera->ScreenShake(), nullptr);
    const glm::vec3 pivot = rig->transform()->Position();
    EXPECT_NEAR(glm::distance(pivot, glm::vec3(4.0f, 1.0f, -2.0f)), 0.0f, 1e-4f);
    // Turned by 90 degrees, "behind" the rig is -x in the world.
    const glm::vec3 eye = camera->transform()->Position();
    EXPECT_NEAR(glm::distance(eye, pivot + glm::vec3(-6.0f, 10.0f, 0.0f)), 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(camera->transform()->Forward(), glm::normalize(pivot - eye)), 0.9999f);
}

TEST_F(CameraRigTest, ClipDrawsNothingAndRestoresTheFarClip) {
    engine::GameObject* go = Create("Camera");
    auto* lens = go->AddComponent<engine::Camera>();
    lens->SetNearClip(0.5f);
    lens->SetFarClip(70.0f);
    auto* camera = go->AddComponent<TopDownCamera>();

    camera->Clip(true);
    EXPECT_NEAR(lens->FarClip(), 0.51f, 1e-6f);
    camera->Clip(false);
    EXPECT_EQ(lens->FarClip(), 70.0f);
}

// A step of the target 10 units away: the rig closes the gap at the same pace at every frame rate,
// and smoothly (a smoothing time scaled by the frame time would snap it there at once).
TEST_F(CameraRigTest, FollowDoesNotDependOnTheFrameRate) {
    struct Run {
        int fps;
        float afterStep;   // rig x 0.3 s after the target jumped
        float afterWalk;   // rig x after following a walking target for 1 s more
    };
    Run runs[] = {{30, 0, 0}, {60, 0, 0}, {120, 0, 0}};
    for (Run& run : runs) {
        engine::GameObject* hero = Create("Hero");
        TopDownCamera* camera = MakeCamera(hero->transform());
        Engine().Frame(1.0f / static_cast<float>(run.fps));
        hero->transform()->SetPosition({10.0f, 0.0f, 0.0f});
        RunAt(run.fps, 0.3f);
        run.afterStep = camera->Controller()->transform()->Position().x;
        const float dt = 1.0f / static_cast<float>(run.fps);
        for (int i = 0; i < run.fps; ++i) {
            hero->transform()->Translate({3.0f * dt, 0.0f, 0.0f}, engine::Space::World);
            Engine().Frame(dt);
        }
        run.afterWalk = camera->Controller()->transform()->Position().x;
        Scene().DestroyImmediate(camera->Controller()->gameObject());
        Scene().DestroyImmediate(hero);
    }
    for (const Run& run : runs) {
        SCOPED_TRACE(run.fps);
        // Critically damped with a 0.3 s time: about 1 - 3 e^-2 = 59 % of the gap after 0.3 s.
        EXPECT_GT(run.afterStep, 4.5f);
        EXPECT_LT(run.afterStep, 7.5f);
        EXPECT_NEAR(run.afterStep, runs[2].afterStep, 0.3f);
        // Trailing a walker at 3 units/s by about smoothTime × speed = 0.9 units.
        EXPECT_NEAR(run.afterWalk, 13.0f - 0.9f, 0.3f);
        EXPECT_NEAR(run.afterWalk, runs[2].afterWalk, 0.1f);
    }
}

TEST_F(CameraRigTest, ShakeCountsFramesNotSeconds) {
    struct Case {
        int fps;
        bool shakeSetting;
        int frames;
    } cases[] = {{30, true, 10}, {120, true, 10}, {60, false, 0}};
    SaveManager* saves = StartSaveManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        saves->PlayerSettingsPreferences().ScreenShake().Value = c.shakeSetting;
        TopDownCamera* camera = MakeCamera(Create("Hero")->transform());
        Engine().Frame(1.0f / static_cast<float>(c.fps));
        CameraParent* rig = camera->Controller();
        rig->trackPlayer = false;
        camera->ScreenShake()->Shake(1.0f, 0.1f);

        int moved = 0;
        glm::vec3 last = rig->transform()->Position();
        for (int i = 0; i < 30; ++i) {
            Engine().Frame(1.0f / static_cast<float>(c.fps));
            const glm::vec3 now = rig->transform()->Position();
            if (now != last) ++moved;
            EXPECT_LE(glm::distance(now, glm::vec3(0.0f, 1.0f, 0.0f)), 1.0f + 1e-5f);
            last = now;
        }
        EXPECT_EQ(moved, c.frames);
        Scene().DestroyImmediate(rig->gameObject());
    }
}

TEST_F(CameraRigTest, ShakeRequestUsesTheCameraIntensityNextFrame) {
    TopDownCamera* camera = MakeCamera(Create("Hero")->transform());
    camera->intensity = 0.4f;
    RunFrames(1);
    camera->ShakeScreen();
    ScreenShake* shake = camera->ScreenShake();
    EXPECT_FALSE(shake->Shaking());
    RunFrames(1);
    EXPECT_FALSE(shake->screenShake);
    EXPECT_NEAR(shake->shakeIntensity, 0.4f - shake->shakeDecay, 1e-6f);
}

// The player's shake strength scales every shake, from a hit or from the camera's own request.
TEST_F(CameraRigTest, TheShakeStrengthSettingScalesEveryShake) {
    GameSettings settings(std::filesystem::temp_directory_path() / "quillo-shake-strength-unused.json");
    settings.Load(/*write=*/false);
    settings.MakeCurrent();
    TopDownCamera* camera = MakeCamera(Create("Hero")->transform());
    camera->intensity = 0.4f;
    RunFrames(1);
    ScreenShake* shake = camera->ScreenShake();
    for (const float strength : {1.0f, 0.25f, 0.0f}) {
        SCOPED_TRACE(strength);
        AccessibilitySettings access;
        access.screenShakeStrength = strength;
        settings.SetAccessibility(access);
        shake->Shake(2.0f, 0.1f);
        EXPECT_FLOAT_EQ(shake->shakeIntensity, 2.0f * strength);
        shake->Shake();
        EXPECT_FLOAT_EQ(shake->shakeIntensity, 0.4f * strength);
    }
}

}  // namespace
