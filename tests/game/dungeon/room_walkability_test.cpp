// Every room the generator builds can be walked the way characters walk: its navigation mesh joins
// all its exits and the middle of its floor, and a body walking across it with the game's movement
// step and layers never ends up inside raised floor or below the floor it started on — at walking
// pace, and at the speed of the fastest moves (the knight's dash and Talia's blink push the body
// 0.8 and 0.9 m a step with character collision off).
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/nav/nav_mesh_path.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/characters/character_movement.h"
#include "game/dungeon/room_prefab.h"
#include "game/dungeon/room_template.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"

namespace {

using namespace LevelGeneration;
using dungeon_test::DungeonSceneFixture;

// The game's layers (content/setup.json): floors are terrain, walls and props obstacles.
constexpr int kTerrain = 3;
constexpr int kObstacle = 4;

class RoomWalkabilityTest : public DungeonSceneFixture {
protected:
    // Each room of the generator's template, alone at the origin with its mesh built; `check` runs
    // on it, then the room goes again.
    template <typename Check>
    void ForEachRoom(Check check) {
        const engine::Template* generator = Content().Load<engine::Template>(dungeon_test::kGeneratorTemplate);
        ASSERT_NE(generator, nullptr) << Problems();
        const LevelPrefabSticher* prototype = nullptr;
        for (const auto& c : generator->Root().components)
            if (auto* g = dynamic_cast<const LevelPrefabSticher*>(c.get())) prototype = g;
        ASSERT_NE(prototype, nullptr);
        for (const auto& ref : prototype->roomPrefabs) {
            ASSERT_NE(ref.Get(), nullptr) << ref.Path();
            SCOPED_TRACE(ref.Path());
            engine::GameObject* object = engine::Instantiate(Scene(), *ref.Get());
            RoomPrefab* room = object->GetComponent<RoomPrefab>();
            ASSERT_NE(room, nullptr);
            // The room as it stands in a level with every exit in use: no door closes it.
            for (const auto& exit : room->Exits())
                for (const auto& closer : exit.objectsToDelete)
                    if (closer.Get()) Scene().DestroyImmediate(closer.Get());
            engine::PhysicsWorld::Of(Scene()).SyncTransforms();
            engine::NavMesh::RemoveAllNavMeshData();
            object->GetComponent<engine::NavMeshSurface>()->BuildNavMesh();
            check(*room->Template());
            Scene().DestroyImmediate(object);
        }
    }
};

TEST_F(RoomWalkabilityTest, TheMeshJoinsEveryExitAndEveryPartOfTheFloor) {
    ForEachRoom([](const RoomTemplate& shape) {
        // The exits, the middle, and a grid over the floor: enemies are placed anywhere on the mesh,
        // and a pocket walled off from the exits holds them out of reach.
        std::vector<glm::vec3> points;
        for (const RoomExit& exit : shape.exits)
            points.push_back(exit.position - glm::vec3(exit.direction.x, 0.0f, exit.direction.y) * 1.0f);
        engine::NavMeshHit hit;
        ASSERT_TRUE(engine::NavMesh::SamplePosition({0, 0, 0}, 4.0f, &hit)) << "no mesh near the middle";
        points.push_back(hit.position);
        const glm::vec2 half = shape.size * 0.5f - glm::vec2(1.0f);
        for (float x = -half.x; x <= half.x; x += 1.0f)
            for (float z = -half.y; z <= half.y; z += 1.0f)
                if (engine::NavMesh::SamplePosition({x, 0.0f, z}, 0.3f, &hit)) points.push_back(hit.position);
        engine::NavMeshPath path;
        int failures = 0;
        for (std::size_t i = 1; i < points.size() && failures < 3; ++i) {
            const bool found = engine::NavMesh::CalculatePath(points[0], points[i], path);
            if (found && path.Status() == engine::NavMeshPathStatus::PathComplete) continue;
            ADD_FAILURE() << "no way from exit 0 to (" << points[i].x << ", " << points[i].y << ", " << points[i].z << ")";
            ++failures;
        }
    });
}

TEST_F(RoomWalkabilityTest, WalkingDashingAndBlinkingAcrossNeverEnterRaisedFloorNorFallThrough) {
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(Scene());
    // A hero's body (templates/characters/knight.json) and the push-out capsule a Character makes
    // for itself, both moving with the body.
    const CharacterCollisionSettings settings{1.5f, 0.4f, 0.4f, 0.3f, 0.1f};
    engine::GameObject* body = Create("Body");
    body->SetLayer(6);
    auto* own = body->AddComponent<engine::CapsuleCollider>();
    own->SetRadius(0.4f);
    own->SetHeight(1.9f);
    own->SetCenter({0, 0.95f, 0});
    engine::GameObject* push = Create("PhysicsCollider", body);
    push->transform()->SetLocalPosition({0, 0.95f - 0.3f * 0.25f, 0});
    auto* pushOut = push->AddComponent<engine::CapsuleCollider>();
    pushOut->SetRadius(0.44f);
    pushOut->SetHeight(1.9f);
    pushOut->SetCenter({0, 0.1f, 0});
    pushOut->SetEnabled(false);
    CharacterMovementTuning tuning;
    tuning.gravityMultiplier = 2.0f;
    tuning.forwardSpeed = 5.0f;
    std::array<engine::RaycastHit, 4> hits{};
    std::array<engine::Collider*, 3> overlaps{};
    CharacterMovementWorld world;
    world.world = &physics;
    world.groundLayer = 1u << kTerrain;
    world.collisionLayer = 1u << kObstacle;
    world.ownCollider = own;
    world.physicsCollider = pushOut;
    world.hits = hits;
    world.overlaps = overlaps;
    // Walking is the stick at full speed; a fast move is a push of `push` metres every step.
    struct Pace {
        const char* name;
        float push;  // [Units: m / step] 0: walking
    };
    const Pace paces[] = {{"walking", 0.0f}, {"dashing", 0.8f}, {"blinking", 0.9f}};

    for (const Pace& pace : paces) {
      SCOPED_TRACE(pace.name);
      world.disableCharacterCollision = pace.push > 0.0f;
      ForEachRoom([&](const RoomTemplate& shape) {
        const glm::vec2 half = shape.size * 0.5f - glm::vec2(1.0f);
        const glm::vec2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}};
        int failures = 0;
        for (float x = -half.x; x <= half.x && failures < 3; x += 2.0f)
            for (float z = -half.y; z <= half.y && failures < 3; z += 2.0f) {
                // Starts on the lowest floor only: where a ray from high above meets ground first near 0.
                engine::RaycastHit ground;
                if (!physics.Raycast({x, 20.0f, z}, {0, -1, 0}, 40.0f, ground, (1u << kTerrain) | (1u << kObstacle)))
                    continue;
                if (ground.collider->gameObject()->Layer() != kTerrain || std::fabs(ground.point.y) > 0.05f)
                    continue;
                for (const glm::vec2& d : directions) {
                    CharacterMotion motion;
                    glm::vec3 position(x, ground.point.y, z);
                    body->transform()->SetPosition(position);
                    motion.previousPlaformedPoint = position;
                    if (pace.push == 0.0f) motion.moveInput = d;
                    for (int step = 0; step < 150; ++step) {
                        if (pace.push > 0.0f) motion.extraForce = glm::vec3(d.x, 0.0f, d.y) * pace.push;
                        glm::vec3 final(0.0f);
                        CharacterMovement::Step(motion, settings, position, tuning, world, final);
                        position = final;
                        body->transform()->SetPosition(position);
                        engine::Collider* inside[2] = {};
                        const bool buried = physics.OverlapSphere(position + glm::vec3(0, 0.9f, 0), 0.2f,
                                                                  inside, 1u << kTerrain) > 0;
                        if (buried || position.y < -0.5f) {
                            ADD_FAILURE() << pace.name << " from (" << x << ", " << z << ") walking (" << d.x << ", " << d.y
                                          << "): at (" << position.x << ", " << position.y << ", " << position.z
                                          << ") after " << step + 1 << " steps "
                                          << (buried ? "inside " + inside[0]->gameObject()->Name() : "below the floor");
                            ++failures;
                            break;
                        }
                    }
                }
            }
    });
    }
}

}  // namespace
