#pragma once
// NavMesh: the queries of the level's navigation mesh (the process's one NavMeshWorld).
//
// Surfaces build into it, links and agents use it; these calls forward to NavMesh::World():
//
//     engine::NavMeshHit hit;
//     if (engine::NavMesh::SamplePosition(point, 3.0f, &hit)) place(hit.position);
//
// See engine/nav/nav_mesh_world.h for the rules of each query. None allocates once the mesh is
// built.
#include <glm/vec3.hpp>

#include "engine/nav/nav_area.h"
#include "engine/nav/nav_mesh_hit.h"
#include "engine/nav/nav_mesh_path.h"

namespace engine {

class NavMeshWorld;

class NavMesh {
public:
    static constexpr int kAllAreas = NavArea::kAllAreas;

    // The level's navigation mesh.
    static NavMeshWorld& World();

    // Nearest mesh point within `maxDistance` of `point`. [Units: m] [Limit: maxDistance > 0]
    static bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit* hit,
                               int areaMask = kAllAreas);
    // A path from `from` to `to`: true for complete and partial paths (see NavMeshPath::Status()).
    static bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path,
                              int areaMask = kAllAreas);
    // True when the mesh's edges stop the walk from `from` to `to` (hit = where).
    static bool Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit* hit,
                        int areaMask = kAllAreas);
    // Nearest boundary edge around `point`.
    static bool FindClosestEdge(const glm::vec3& point, NavMeshHit* hit, int areaMask = kAllAreas);
    // Travel cost multiplier of an area (default 1). [Limit: cost >= 1]
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);
    // Removes every surface's data and every link (tests, a new session).
    static void RemoveAllNavMeshData();
};

}  // namespace engine
