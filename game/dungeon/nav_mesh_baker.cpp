/*
 * Bake goes through Surface, which searches the object again while its handle is empty, so a
 * surface added later is still found.
 */
#include "game/dungeon/nav_mesh_baker.h"

#include "engine/core/game_object.h"

namespace LevelGeneration {

engine::NavMeshSurface* NavMeshBaker::Surface() {
    if (!_surface && gameObject()) _surface = gameObject()->GetComponent<engine::NavMeshSurface>();
    return _surface.Get();
}

void NavMeshBaker::Bake() {
    if (engine::NavMeshSurface* surface = Surface()) surface->BuildNavMesh();
}

}  // namespace LevelGeneration
