#pragma once
// PhysicsFixture: a headless engine (SceneFixture) with helpers that place colliders, and the small
// fixed world most query tests use:
//
//   Floor    box    centre (0,-0.5,0) size (20,1,20)  layer 0   top face at y = 0
//   Wall     box    centre (5,1,0)    size (1,2,4)    layer 1   near face at x = 4.5
//   Pillar   sphere centre (10,1,0)   radius 0.5      layer 2   near side at x = 9.5
//   Post     capsule centre (-5,1,0)  r 0.5, h 2 (y)  layer 2   side at x = -4.5 / -5.5
//   Panel    mesh   quad at z = -5, x in [-2,2], y in [0,2]  layer 3
//   Zone     box trigger centre (0,1,5) size 2         layer 0
//   Off      box    centre (2.5,1,0) size 0.5, component disabled
//   Hidden   box    centre (3.2,1,0) size 0.5, object inactive
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/triangle_mesh.h"
#include "tests/support/scene_fixture.h"

class PhysicsFixture : public SceneFixture {
protected:
    engine::PhysicsWorld& World() { return engine::PhysicsWorld::Of(Scene()); }

    engine::GameObject* Place(const std::string& name, const glm::vec3& position, int layer = 0,
                              engine::GameObject* parent = nullptr) {
        engine::GameObject* o = Create(name, parent);
        o->transform()->SetPosition(position);
        o->SetLayer(layer);
        return o;
    }
    engine::BoxCollider* AddBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                                int layer = 0) {
        auto* c = Place(name, position, layer)->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        return c;
    }
    engine::SphereCollider* AddSphere(const std::string& name, const glm::vec3& position, float radius,
                                      int layer = 0) {
        auto* c = Place(name, position, layer)->AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        return c;
    }
    engine::CapsuleCollider* AddCapsule(const std::string& name, const glm::vec3& position, float radius,
                                        float height, int layer = 0) {
        auto* c = Place(name, position, layer)->AddComponent<engine::CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        return c;
    }
    // A double-sided quad from two triangles (corners in the object's local space).
    engine::MeshCollider* AddQuad(const std::string& name, const glm::vec3& position, const glm::vec3& a,
                                  const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, int layer = 0) {
        auto* m = Place(name, position, layer)->AddComponent<engine::MeshCollider>();
        m->SetMesh(engine::TriangleMesh::Make({a, b, c, d}, {0, 1, 2, 0, 2, 3}));
        return m;
    }

    void BuildFixedWorld() {
        AddBox("Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, 0);
        AddBox("Wall", {5.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 4.0f}, 1);
        AddSphere("Pillar", {10.0f, 1.0f, 0.0f}, 0.5f, 2);
        AddCapsule("Post", {-5.0f, 1.0f, 0.0f}, 0.5f, 2.0f, 2);
        AddQuad("Panel", {0.0f, 0.0f, -5.0f}, {-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f},
                {-2.0f, 2.0f, 0.0f}, 3);
        AddBox("Zone", {0.0f, 1.0f, 5.0f}, {2.0f, 2.0f, 2.0f}, 0)->SetIsTrigger(true);
        AddBox("Off", {2.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 0)->SetEnabled(false);
        AddBox("Hidden", {3.2f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 0)->gameObject()->SetActive(false);
    }

    static std::string NameOf(const engine::Collider* c) { return c ? c->gameObject()->Name() : "-"; }

    // Names of the first `count` colliders / hits, joined by spaces.
    static std::string Names(const engine::Collider* const* colliders, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += (i ? " " : "") + NameOf(colliders[i]);
        return out.empty() ? "-" : out;
    }
    static std::string Names(const engine::RaycastHit* hits, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += (i ? " " : "") + NameOf(hits[i].collider);
        return out.empty() ? "-" : out;
    }
};

// Layer masks of the fixed world.
inline constexpr engine::LayerMask kGround = 1u << 0;
inline constexpr engine::LayerMask kWalls = 1u << 1;
inline constexpr engine::LayerMask kProps = 1u << 2;
inline constexpr engine::LayerMask kPanels = 1u << 3;
