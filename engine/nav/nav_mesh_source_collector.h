#pragma once
// Collecting the static level geometry under an object as navigation build sources.
//
// Taken: every enabled, non-trigger collider on `root` or below it, on an object that is active, not
// waiting for destruction and on a layer of `layerMask`, and that moves with no Rigidbody (colliders
// on kinematic or dynamic bodies move, so they are not level geometry). Box colliders become boxes,
// sphere and capsule colliders the boxes around them, mesh colliders their triangles (both sides,
// as the physics layer counts them). NavMeshModifier components on the way decide the area or leave
// a collider out.
#include <cstdint>
#include <vector>

#include "engine/nav/nav_mesh_build_source.h"

namespace engine {

class GameObject;

// Appends the sources under `root` to `out`; walkable faces get `defaultArea` unless a modifier
// says otherwise.
void CollectNavMeshSources(const GameObject& root, std::uint32_t layerMask, int defaultArea,
                           std::vector<NavMeshBuildSource>& out);

}  // namespace engine
