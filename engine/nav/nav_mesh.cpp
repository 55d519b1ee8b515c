/*
 * Gives static access to one shared NavMeshWorld. Each query passes its arguments on unchanged and
 * returns the world's own answer, so the rules and results are those of NavMeshWorld.
 */
#include "engine/nav/nav_mesh.h"

#include "engine/nav/nav_mesh_world.h"

namespace engine {

NavMeshWorld& NavMesh::World() {
    // Built on the first call, so it exists before the first query whatever order other statics
    // are initialised in.
    static NavMeshWorld world;
    return world;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit* hit, int areaMask) {
    return World().SamplePosition(point, maxDistance, hit, areaMask);
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path, int areaMask) {
    return World().CalculatePath(from, to, path, areaMask);
}

bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit* hit, int areaMask) {
    return World().Raycast(from, to, hit, areaMask);
}

bool NavMesh::FindClosestEdge(const glm::vec3& point, NavMeshHit* hit, int areaMask) {
    return World().FindClosestEdge(point, hit, areaMask);
}

void NavMesh::SetAreaCost(int area, float cost) {
    World().SetAreaCost(area, cost);
}
float NavMesh::GetAreaCost(int area) {
    return World().AreaCost(area);
}
void NavMesh::RemoveAllNavMeshData() {
    World().Clear();
}

}  // namespace engine
