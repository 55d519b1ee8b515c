#pragma once
// NavMeshBaker: rebuilds the navigation surface on its own object whenever it is enabled — so a
// corridor or room placed while the game runs puts its ground into the level's mesh as it appears.
//
//     {"type": "NavMeshSurface", "layerMask": [3]}, {"type": "NavMeshBaker"}
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/nav/nav_mesh_surface.h"

namespace LevelGeneration {

class NavMeshBaker final : public engine::Component {
    QUILLO_COMPONENT(NavMeshBaker)

public:
    NavMeshBaker() = default;
    // Rebuilds the surface's part of the mesh (nothing without a NavMeshSurface on the object).
    void Bake();
    // The surface on the same object (looked up on first use), or null.
    engine::NavMeshSurface* Surface();

protected:
    void OnEnable() override { Bake(); }

private:
    engine::Handle<engine::NavMeshSurface> _surface;
};

}  // namespace LevelGeneration
