/*
 * Tests animation clips at three levels: keys added in code and sampled per track, clip files from
 * the content folder sampled onto a bone hierarchy, and faulty JSON that must fail to load with a
 * precise problem report. The file-based tests register the animation assets with a database
 * before loading. AngleTo serves the rotation checks, and BuildHumanoid supplies the rig whose
 * paths the clip tracks must match.
 */
#include "engine/anim/animation_clip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim_registration.h"
#include "engine/assets/asset_database.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace {

using engine::AnimationClip;
namespace math = engine::math;

// Compares rotations by the angle between them, in the same unit as the 0.01 limits below, so 350
// and -10 degrees about one axis count as equal.
float AngleTo(const glm::quat& a, const glm::vec3& eulerDegrees) {
    return math::Angle(a, math::FromEuler(eulerDegrees));
}

TEST(AnimationClipTest, InterpolatesBetweenKeysAlongTheShorterArcAndHoldsTheEnds) {
    AnimationClip clip(2.0f);
    clip.AddRotationKey("A", 1.5f, glm::vec3(0.0f, 90.0f, 0.0f));  // added out of order on purpose
    clip.AddRotationKey("A", 0.5f, glm::vec3(0.0f, 0.0f, 0.0f));
    clip.AddPositionKey("A", 0.5f, {0.0f, 0.0f, 0.0f});
    clip.AddPositionKey("A", 1.5f, {2.0f, 0.0f, 0.0f});
    // From 350 to 10 degrees the short way is 20 degrees through 0, so halfway must give 0; plain
    // interpolation of the numbers would give 180.
    clip.AddRotationKey("B", 0.5f, glm::vec3(0.0f, 350.0f, 0.0f));
    clip.AddRotationKey("B", 1.5f, glm::vec3(0.0f, 10.0f, 0.0f));
    const engine::BoneTrack& a = *clip.FindTrack("A");
    const engine::BoneTrack& b = *clip.FindTrack("B");

    struct Case {
        float time, yawA, x, yawB;
    };
    // Keys lie at 0.5 and 1.5, so 1.25 is three quarters of the way: yaw 67.5 and x 1.5 for A, and
    // 350 + 15 = 365, that is 5, for B. Times 0 and 2 lie outside the keys and must hold the end
    // values.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 350.0f}, {0.5f, 0.0f, 0.0f, 350.0f}, {1.0f, 45.0f, 1.0f, 0.0f},
        {1.25f, 67.5f, 1.5f, 5.0f}, {1.5f, 90.0f, 2.0f, 10.0f}, {2.0f, 90.0f, 2.0f, 10.0f},
    };
    const glm::quat fallback(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.time));
        EXPECT_LT(AngleTo(a.RotationAt(c.time, fallback), {0.0f, c.yawA, 0.0f}), 0.01f);
        // The fallback of 9 is far from every expected x, so a track that wrongly returned it
        // would fail.
        EXPECT_NEAR(a.PositionAt(c.time, glm::vec3(9.0f)).x, c.x, 1e-5f);
        EXPECT_LT(AngleTo(b.RotationAt(c.time, fallback), {0.0f, c.yawB, 0.0f}), 0.01f);
    }
    EXPECT_EQ(b.PositionAt(1.0f, glm::vec3(9.0f)), glm::vec3(9.0f))
        << "a channel without keys gives the fallback";
}

// The humanoid rig documented in content/clips/README.md.
struct RigBone {
    const char* path;
    glm::vec3 rest;
};
// Parents must come before their children, because BuildHumanoid finds each parent among the bones
// already created. Each rest position is relative to the parent.
const RigBone kHumanoid[] = {
    {"Hips", {0.0f, 0.9f, 0.0f}},
    {"Hips/Spine", {0.0f, 0.1f, 0.0f}},
    {"Hips/Spine/Chest", {0.0f, 0.25f, 0.0f}},
    {"Hips/Spine/Chest/Head", {0.0f, 0.3f, 0.0f}},
    {"Hips/Spine/Chest/Shoulder_L", {-0.2f, 0.22f, 0.0f}},
    {"Hips/Spine/Chest/Shoulder_L/Arm_L", {0.0f, -0.3f, 0.0f}},
    {"Hips/Spine/Chest/Shoulder_L/Arm_L/Hand_L", {0.0f, -0.28f, 0.0f}},
    {"Hips/Spine/Chest/Shoulder_R", {0.2f, 0.22f, 0.0f}},
    {"Hips/Spine/Chest/Shoulder_R/Arm_R", {0.0f, -0.3f, 0.0f}},
    {"Hips/Spine/Chest/Shoulder_R/Arm_R/Hand_R", {0.0f, -0.28f, 0.0f}},
    {"Hips/Leg_L", {-0.1f, -0.05f, 0.0f}},
    {"Hips/Leg_L/Foot_L", {0.0f, -0.8f, 0.0f}},
    {"Hips/Leg_R", {0.1f, -0.05f, 0.0f}},
    {"Hips/Leg_R/Foot_R", {0.0f, -0.8f, 0.0f}},
};

engine::Transform* BuildHumanoid(engine::Scene& scene) {
    engine::Transform* model = scene.CreateObject("Model")->transform();
    for (const RigBone& bone : kHumanoid) {
        const std::string path = bone.path;
        const auto slash = path.rfind('/');
        // "Hips/Spine" splits into the parent path "Hips" and the name "Spine"; a path without a
        // slash hangs directly under the model.
        engine::Transform* parent = slash == std::string::npos ? model : model->Find(path.substr(0, slash));
        engine::GameObject* o =
            scene.CreateObject(path.substr(slash == std::string::npos ? 0 : slash + 1), parent);
        o->transform()->SetLocalPosition(bone.rest);
    }
    return model;
}

TEST(AnimationClipTest, TheRigsContentClipsLoadAndAnimateOnlyItsBones) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    engine::RegisterAnimAssets(db);
    engine::Scene scene;
    engine::Transform* model = BuildHumanoid(scene);

    for (const char* path : {"clips/idle.json", "clips/walk.json"}) {
        SCOPED_TRACE(path);
        const AnimationClip* clip = db.Load<AnimationClip>(path);
        // Problems are listed before the assertion ends the test, so a failed load also tells why.
        for (const auto& p : db.Problems()) ADD_FAILURE() << p.ToString();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->WrapMode(), engine::WrapMode::Loop);
        for (const engine::BoneTrack& track : clip->Tracks())
            EXPECT_NE(model->Find(track.path), nullptr) << track.path << " is not a bone of the rig";
    }

    const AnimationClip* walk = db.Load<AnimationClip>("clips/walk.json");
    ASSERT_NE(walk, nullptr);
    walk->SampleOnto(*model, 0.0f);
    EXPECT_LT(AngleTo(model->Find("Hips/Leg_L")->LocalRotation(), {-25.0f, 0.0f, 0.0f}), 0.01f)
        << "left leg forward";
    // A foot 0.8 below a leg turned by 25 degrees moves about 0.8 * sin(25°) = 0.34 along z, so
    // the 0.2 limit checks the direction of the swing with some slack.
    EXPECT_GT(model->Find("Hips/Leg_L/Foot_L")->Position().z, 0.2f);
    walk->SampleOnto(*model, 1.5f);  // wraps to 0.5
    EXPECT_LT(AngleTo(model->Find("Hips/Leg_L")->LocalRotation(), {25.0f, 0.0f, 0.0f}), 0.01f);
    EXPECT_LT(model->Find("Hips/Leg_L/Foot_L")->Position().z, -0.2f);
}

// Each case pairs a faulty clip with the JSON pointer and a piece of the message that its report
// must contain.
TEST(AnimationClipTest, BadClipsAreReportedWhereTheFaultIsAuthored) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;
    };
    // Keys out of time order are an error in a file, although keys added in code may come in any
    // order. For a duplicate path the pointer names the second track, index 1. The root motion
    // case gives no length, so it relies on the default clip length being below 2.
    const Case cases[] = {
        {R"({"length": 0})", "/length", "outside"},
        {R"({"tracks": [{"path": "A", "rotations": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})",
         "/tracks/0/rotations", "time order"},
        {R"({"length": 1, "tracks": [{"path": "A", "positions": [[1.5, 0, 0, 0]]}]})", "/tracks/0/positions",
         "outside the clip"},
        {R"({"tracks": [{"path": "A"}, {"path": "A"}]})", "/tracks/1/path", "already has a track"},
        {R"({"tracks": [{"path": ""}]})", "/tracks/0/path", "must not be empty"},
        {R"({"tracks": [{"path": "A", "rotations": [[0, 1, 2]]}]})", "/tracks/0/rotations/0", "4 elements"},
        {R"({"rootMotion": [[2, 0, 0, 0]]})", "/rootMotion", "outside the clip"},
        {R"({"wrapMode": "Forever"})", "/wrapMode", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new database for each case keeps earlier results and problems out, since all cases use
        // the same file name.
        engine::AssetDatabase db(QUILLO_TEST_CONTENT);
        engine::RegisterAnimAssets(db);
        db.AddMemoryFile("clips/bad.json", c.json);
        EXPECT_EQ(db.Load<AnimationClip>("clips/bad.json"), nullptr);
        bool found = false;
        // File and pointer must match exactly but the message only in part, and one matching
        // problem is enough even if others are reported.
        for (const auto& p : db.Problems())
            found = found || (p.file == "clips/bad.json" && p.pointer == c.pointer &&
                              p.message.find(c.message) != std::string::npos);
        // On failure the first reported problem is printed; the empty check keeps front() from
        // being called on an empty list.
        EXPECT_TRUE(found) << (db.Problems().empty() ? std::string("no problem")
                                                     : db.Problems().front().ToString());
    }
}

}  // namespace
