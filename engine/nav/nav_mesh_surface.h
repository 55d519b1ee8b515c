#pragma once
// NavMeshSurface: builds the navigation mesh of the static geometry under its object (a room, a
// corridor) into the level's mesh, NavMesh::World().
//
// BuildNavMesh() collects the geometry as it is now (engine/nav/nav_mesh_source_collector.h:
// enabled static colliders on active objects of `layerMask`, nothing waiting for destruction) and
// replaces this surface's part of the mesh with it. Only the tiles this surface touches (before
// and after) are built again; the tiles are built before the next query, so every surface rebuilt
// in a row is built in one go, and a query made right after sees the result.
//   The surfaces of a level join into one mesh wherever their ground meets (a corridor's floor
// against a room's doorway), whether inside a tile or across a tile edge. They share one set of
// build settings (see NavMeshBuildSettings).
//   While the surface is disabled (or its object inactive) its part is out of the mesh; enabling it
// puts the last build back. Destroying it removes it; a surface waiting for destruction takes no
// part in any build.
//
// Authored fields: the build settings ("agentRadius", "agentHeight", "agentClimb", "agentSlope",
// "cellSize", "cellHeight", "tileSize", "minIslandArea"), "layerMask" (default all layers) and
// "defaultArea" (NavArea of the collected ground, default walkable).
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/nav/nav_area.h"
#include "engine/nav/nav_mesh_build_settings.h"
#include "engine/nav/nav_mesh_build_source.h"

namespace engine {

class NavMeshSurface final : public Component {
    QUILLO_COMPONENT(NavMeshSurface)

public:
    NavMeshSurface() = default;
    ~NavMeshSurface() override;
    void Fields(Binder& b) override;

    const NavMeshBuildSettings& Settings() const { return _settings; }
    void SetSettings(const NavMeshBuildSettings& settings) { _settings = settings; }
    std::uint32_t LayerMask() const { return _layerMask; }
    void SetLayerMask(std::uint32_t mask) { _layerMask = mask; }
    int DefaultArea() const { return _defaultArea; }
    void SetDefaultArea(int area) { _defaultArea = area; }

    // Collects the geometry under the object and puts it in the mesh (when the surface is active
    // and enabled; otherwise when it next is).
    void BuildNavMesh();
    // Takes this surface's part out of the mesh and forgets it.
    void RemoveData();
    // Built and in the mesh.
    bool HasData() const;
    // Build sources of the last build.
    const std::vector<NavMeshBuildSource>& Sources() const { return _sources; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Insert();
    void Withdraw();

    NavMeshBuildSettings _settings;
    std::uint32_t _layerMask = 0xffffffffu;
    int _defaultArea = NavArea::kWalkable;

    std::vector<NavMeshBuildSource> _sources;
    bool _built = false;      // BuildNavMesh ran since the last RemoveData
    std::uint32_t _data = 0;  // data set in the world while in the mesh
};

}  // namespace engine
