// Ragdoll: a pooled body of jointed parts that falls apart, comes to rest, goes back to its pool and
// starts whole again when it is reused. Poser: a model frozen in a clip's pose.
#include "game/characters/ragdoll.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/poser.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;
using glm::vec3;

// A torso, a head and an arm standing 1 unit above the floor (the joints that tie the head and the
// arm to the torso are added to the live object: see Tie).
std::string RagdollJson(float forceDelay, float lifeTime) {
    auto part = [](const char* name, const char* pos, const char* size) {
        return std::string(R"({"name": ")") + name + R"(", "transform": {"position": )" + pos + R"(}, "components": [
            {"type": "Rigidbody", "mass": 2, "isKinematic": true, "drag": 0.2, "angularDrag": 1},
            {"type": "BoxCollider", "size": )" + size + R"(}, {"type": "MeshFilter", "mesh": "Box", "size": )" + size +
               R"(}, {"type": "MeshRenderer"}]})";
    };
    return R"({"name": "Body", "components": [{"type": "Ragdoll", "_minForce": 200, "_maxForce": 300,
               "_forceOffset": [0, 0.8, 0], "_forceRadius": 2, "_forceDelay": )" +
           std::to_string(forceDelay) + R"(, "_lifeTime": )" + std::to_string(lifeTime) + R"(}],
             "children": [)" +
           part("Torso", "[0, 1.3, 0]", "[0.4, 0.5, 0.25]") + ", " + part("Head", "[0, 1.75, 0]", "[0.25, 0.25, 0.25]") +
           ", " + part("Arm", "[0.35, 1.3, 0]", "[0.12, 0.5, 0.12]") + "]}";
}

// Ties the head and the arm to the torso with hinges that bend them by up to 30 degrees.
void Tie(engine::Transform& body) {
    auto* torso = body.Find("Torso")->gameObject()->GetComponent<engine::Rigidbody>();
    for (const char* name : {"Head", "Arm"}) {
        auto* joint = body.Find(name)->gameObject()->AddComponent<engine::Joint>();
        joint->SetType(engine::JointType::Hinge);
        joint->SetAxis({1, 0, 0});
        joint->SetLimits(true, -30.0f, 30.0f);
        joint->SetAnchor({0, -0.15f, 0});
        joint->SetConnectedBody(torso);
    }
}

class RagdollTest : public CharacterFixture {
protected:
    const engine::Template* Body(float forceDelay, float lifeTime) {
        Content().AddMemoryFile("templates/test/body.json", RagdollJson(forceDelay, lifeTime));
        return Load("templates/test/body.json");
    }
    static std::vector<vec3> PartPositions(const engine::Transform& root) {
        std::vector<vec3> out;
        for (const engine::Transform* t : root.Children()) out.push_back(t->LocalPosition());
        return out;
    }
    static bool AllKinematic(const engine::Transform& root) {
        for (const engine::Transform* t : root.Children())
            if (!t->gameObject()->GetComponent<engine::Rigidbody>()->IsKinematic()) return false;
        return true;
    }
};

TEST_F(RagdollTest, FallsApartComesToRestAndIsReusedFromItsPool) {
    const engine::Template* body = Body(0.0f, 5.0f);
    ASSERT_NE(body, nullptr);
    engine::Transform* first = manager->Spawn(body, vec3(0, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    auto* ragdoll = first->gameObject()->GetComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    Tie(*first);
    const std::vector<vec3> rest = PartPositions(*first);
    EXPECT_TRUE(AllKinematic(*first));

    RunFrames(1);  // delay 0: the explosion comes in the first frame
    EXPECT_EQ(ragdoll->BodyCount(), 3u);
    EXPECT_TRUE(ragdoll->ForceApplied());
    EXPECT_FALSE(AllKinematic(*first));
    RunFrames(2);
    EXPECT_EQ(engine::PhysicsWorld::Of(Scene()).JointCount(), 2u);

    // Thrown apart, the parts fall onto the floor and come to rest there, still tied together.
    RunSeconds(3.5f);
    std::vector<vec3> settled;
    for (const engine::Transform* t : first->Children()) settled.push_back(t->Position());
    RunSeconds(0.5f);
    std::size_t i = 0;
    for (const engine::Transform* t : first->Children()) {
        SCOPED_TRACE(t->gameObject()->Name());
        EXPECT_LT(glm::length(t->Position() - settled[i++]), 0.01f);  // lying still
        EXPECT_GT(t->Position().y, 0.0f);
        EXPECT_LT(t->Position().y, 1.0f);
        EXPECT_LT(glm::length(t->Position() - first->Find("Torso")->Position()), 1.0f);  // still tied
    }
    EXPECT_NE(PartPositions(*first), rest);

    // After its lifetime it goes back to its pool: inactive, alive.
    RunSeconds(1.1f);
    engine::Handle<engine::GameObject> kept(first->gameObject());
    ASSERT_TRUE(kept);
    EXPECT_FALSE(first->gameObject()->ActiveSelf());
    EXPECT_FALSE(manager->IsSpawned(first));

    // The next spawn takes the same object, whole and held still.
    engine::Transform* second = manager->Spawn(body, vec3(4, 0, 0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->gameObject()->ActiveSelf());
    EXPECT_EQ(PartPositions(*second), rest);
    for (const engine::Transform* t : second->Children())
        EXPECT_TRUE(glm::all(glm::equal(t->LocalRotation(), glm::quat(1, 0, 0, 0))));
    EXPECT_TRUE(AllKinematic(*second));
    EXPECT_FALSE(ragdoll->ForceApplied());
    EXPECT_FLOAT_EQ(ragdoll->CurrentLifetime(), 5.0f);
}

TEST_F(RagdollTest, HoldsStillUntilTheForceDelay) {
    const engine::Template* body = Body(0.5f, 10.0f);
    ASSERT_NE(body, nullptr);
    engine::Transform* spawned = manager->Spawn(body, vec3(0, 0, 0), glm::quat(1, 0, 0, 0));
    auto* ragdoll = spawned->gameObject()->GetComponent<Ragdoll>();
    const std::vector<vec3> rest = PartPositions(*spawned);
    RunSeconds(0.45f);
    EXPECT_FALSE(ragdoll->ForceApplied());
    EXPECT_TRUE(AllKinematic(*spawned));
    EXPECT_EQ(PartPositions(*spawned), rest);
    RunSeconds(0.1f);
    EXPECT_TRUE(ragdoll->ForceApplied());
}

TEST_F(RagdollTest, AnObjectOutsideThePoolsIsDestroyedAfterItsLifetime) {
    const engine::Template* body = Body(0.0f, 0.5f);
    ASSERT_NE(body, nullptr);
    engine::Handle<engine::GameObject> loose(engine::Instantiate(Scene(), *body));
    RunSeconds(0.45f);
    EXPECT_TRUE(loose);
    RunSeconds(0.1f);
    EXPECT_FALSE(loose);
}

// ---- posing ----

TEST_F(RagdollTest, PoserFreezesEveryModelInTheClipsPose) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    RunFrames(3);
    engine::ClipPlayer* player = c->ClipPlayer();
    player->SetEnabled(false);  // nothing else moves the bones
    auto* poser = c->gameObject()->AddComponent<Poser>();
    // clips/test_a.json turns the hips from 0 to 10 degrees about y over its second.
    poser->SetAnimation(Content().Load<engine::AnimationClip>("clips/test_a.json"));
    poser->Pose(0.5f);
    EXPECT_FLOAT_EQ(poser->Time(), 0.5f);
    engine::Transform* hips = player->transform()->Find("Hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_NEAR(engine::math::Angle(hips->LocalRotation(), engine::math::FromEuler({0, 5, 0})), 0.0f, 0.05f);
    poser->Pose(0.9f);
    EXPECT_NEAR(engine::math::Angle(hips->LocalRotation(), engine::math::FromEuler({0, 9, 0})), 0.0f, 0.05f);
}

}  // namespace
