/*
 * Walks an object tree depth first and turns its static colliders into navigation build sources.
 * Collect carries the area and the ignore state down the tree, lets modifiers change them, and
 * hands each accepted collider's world shape to ToSource. Spheres and capsules become enclosing
 * boxes, so their ground is flat on top. The result is appended to the caller's list.
 */
#include "engine/nav/nav_mesh_source_collector.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_modifier.h"
#include "engine/physics/collider.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/physics/world_shape.h"

namespace engine {

namespace {

// The product rotates first and translates second, so the box turns about its own centre.
glm::mat4 Placement(const glm::vec3& center, const glm::quat& rotation) {
    return glm::translate(glm::mat4(1.0f), center) * glm::mat4_cast(rotation);
}

// A frame whose y axis is `axis` (unit).
glm::mat4 AlongAxis(const glm::vec3& center, const glm::vec3& axis) {
    // The helper must not be parallel to the axis, or the cross product would vanish and normalize
    // would divide by zero. An axis of (0, 1, 0) therefore takes the x direction as helper.
    const glm::vec3 helper = std::fabs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, axis));
    // x cross axis gives a right-handed frame, so its determinant is positive and the box's faces
    // are not flipped.
    const glm::vec3 z = glm::cross(x, axis);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(axis, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(center, 1.0f);
    return m;
}

// Returns false when the shape gives no geometry; `out` is then not to be used.
bool ToSource(const WorldShape& s, int area, NavMeshBuildSource& out) {
    switch (s.kind) {
        case ShapeKind::Box:
            out = NavMeshBuildSource::Box(Placement(s.center, s.rotation), s.halfExtents * 2.0f, area);
            return true;
        case ShapeKind::Sphere:
            // The identity rotation keeps the sphere's box upright whatever way the object is
            // turned.
            out = NavMeshBuildSource::Box(Placement(s.center, glm::quat(1, 0, 0, 0)),
                                          glm::vec3(s.radius * 2.0f), area);
            return true;
        case ShapeKind::Capsule: {
            const glm::vec3 d = s.p1 - s.p0;
            const float len = glm::length(d);
            // A segment of length 1 with radius 0.5 gives a 1 x 2 x 1 box. When both ends coincide
            // there is no direction to divide out, so up is used and the box becomes a cube.
            const glm::vec3 axis = len > 1e-6f ? d / len : glm::vec3(0, 1, 0);
            const glm::vec3 size(s.radius * 2.0f, len + s.radius * 2.0f, s.radius * 2.0f);
            out = NavMeshBuildSource::Box(AlongAxis((s.p0 + s.p1) * 0.5f, axis), size, area);
            return true;
        }
        case ShapeKind::Mesh: {
            if (!s.mesh || s.mesh->Empty()) return false;
            std::vector<int> indices(s.mesh->Indices().begin(), s.mesh->Indices().end());
            // Scale is applied to the local vertices before rotation and translation.
            const glm::mat4 m = glm::scale(Placement(s.center, s.rotation), s.meshScale);
            out = NavMeshBuildSource::Mesh(s.mesh->Vertices(), std::move(indices), m, area);
            out.twoSided = true;
            return true;
        }
    }
    return false;
}

// `area` and `ignored` are passed by value, so a modifier reaches its own subtree and not its
// siblings.
void Collect(const GameObject& o, std::uint32_t layerMask, int area, bool ignored,
             std::vector<NavMeshBuildSource>& out, std::vector<Collider*>& scratch) {
    if (!o.ActiveInHierarchy() || o.IsPendingDestroy()) return;
    if (const auto* mod = o.GetComponent<NavMeshModifier>(); mod && mod->IsActiveAndEnabled()) {
        // This overwrites the inherited value, so a nearer modifier can bring a subtree back in.
        // The inherited area stays unless this modifier overrides it.
        ignored = mod->IgnoreFromBuild();
        if (mod->OverrideArea()) area = mod->Area();
    }
    if (!ignored && (layerMask >> (o.Layer() & 31)) & 1u) {
        // One scratch list serves the whole recursion; it is used up before the children are
        // visited, because they refill it.
        scratch.clear();
        o.GetComponents<Collider>(scratch);
        for (Collider* c : scratch) {
            if (!c->IsActiveAndEnabled() || c->IsTrigger() || c->AttachedRigidbody()) continue;
            NavMeshBuildSource src;
            if (ToSource(c->WorldGeometry(), area, src)) out.push_back(std::move(src));
        }
    }
    const Transform* t = o.transform();
    for (std::size_t i = 0; i < t->ChildCount(); ++i)
        Collect(*t->GetChild(i)->gameObject(), layerMask, area, ignored, out, scratch);
}

}  // namespace

void CollectNavMeshSources(const GameObject& root, std::uint32_t layerMask, int defaultArea,
                           std::vector<NavMeshBuildSource>& out) {
    std::vector<Collider*> scratch;
    Collect(root, layerMask, defaultArea, false, out, scratch);
}

}  // namespace engine
