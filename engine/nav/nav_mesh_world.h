#pragma once
// NavMeshWorld: the navigation mesh of a level — one tiled Detour mesh built from data sets.
//
// Building. A data set is a list of build sources (one surface: a room, a corridor) with the agent
// settings. The mesh is a grid of square tiles (NavMeshBuildSettings::TileWidth()) anchored at the
// world origin; a data set touches the tiles its bounds (plus a border) overlap, and each tile is
// built from EVERY data set that touches it, so rooms and corridors that meet inside a tile or
// across a tile edge join into one walkable mesh. Adding, updating or removing a data set rebuilds
// only the tiles it touches (old and new bounds); every other tile, and every polygon reference
// into it, stays as it was.
//   Builds are synchronous but gathered: AddData/UpdateData/RemoveData record the change and the
// next query (or Flush()) builds every changed tile once. So a level whose rooms are rebuilt one
// after the other builds each shared tile once, and a query made right after a rebuild sees it.
//   A data set may name an owner component: when it is destroyed or waiting for destruction at the
// time of a build, its data set is dropped, so a level being replaced in the same frame does not
// leak into the new one.
//   Walkable pieces smaller than `minIslandArea` that connect to nothing larger (box tops, ledges)
// are switched off after each build: no query or agent ever lands on them.
//
// Limits. Polygon references are 32 bits: 10 bits of tile (at most kMaxTiles tiles at once), 11 of
// polygon (NavTileBuilder::kMaxPolysPerTile per tile) and 11 of salt. Off-mesh links join points
// in the same or neighbouring tiles only (a link may be at most one tile width long).
//
// Queries never allocate once the mesh is built (internal buffers are reused). Area masks: bit i
// = area i (engine/nav/nav_area.h). Single-threaded, like the rest of the engine.
#include <cstdint>
#include <memory>
#include <span>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/nav/nav_area.h"
#include "engine/nav/nav_mesh_build_settings.h"
#include "engine/nav/nav_mesh_build_source.h"
#include "engine/nav/nav_mesh_hit.h"
#include "engine/nav/nav_mesh_path.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// 0 = none.
using NavMeshDataId = std::uint32_t;
using NavMeshLinkId = std::uint32_t;

// An authored connection between two points of the mesh that agents may traverse (a jump, a
// ladder, a gap). Each end is attached to the nearest polygon within `radius` (and the agent's
// climb vertically); a link whose start has no polygon near it is inert until one is built there.
struct NavMeshLinkData {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    // How far an end may be from the mesh. [Units: m] [Limit: > 0]
    float radius = 1.0f;
    // Area of the link (NavArea): its cost and the masks that may use it.
    int area = NavArea::kWalkable;
    bool bidirectional = true;
};

class NavMeshWorld {
public:
    static constexpr int kMaxTiles = 1024;
    static constexpr int kMaxPathPolys = 512;

    NavMeshWorld();
    ~NavMeshWorld();
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    // ---- building ----

    // A new data set from `sources` (copied). When the world holds no data set, `settings` become
    // the mesh's settings; otherwise differing settings are reported and the mesh's are used.
    NavMeshDataId AddData(std::span<const NavMeshBuildSource> sources, const NavMeshBuildSettings& settings,
                          Handle<Component> owner = {});
    // Replaces the geometry of data set `id`. False (nothing changes) for an unknown id.
    bool UpdateData(NavMeshDataId id, std::span<const NavMeshBuildSource> sources,
                    const NavMeshBuildSettings& settings);
    // Removes data set `id` (unknown ids are ignored).
    void RemoveData(NavMeshDataId id);
    bool HasData(NavMeshDataId id) const;
    // Removes every data set and link: the mesh is empty and takes new settings with the next data.
    void Clear();
    // Builds every tile changed since the last build. Queries call it themselves.
    void Flush();
    bool HasPendingChanges() const;

    // ---- off-mesh links ----
    NavMeshLinkId AddLink(const NavMeshLinkData& link);
    void RemoveLink(NavMeshLinkId id);  // unknown ids are ignored
    // The link a traversal belongs to. False for an unknown id.
    bool GetLink(NavMeshLinkId id, NavMeshLinkData* out) const;
    int LinkCount() const;

    // ---- queries ----

    // The nearest point of the mesh within `maxDistance` of `point` (straight-line distance).
    // [Units: m] [Limit: maxDistance > 0]
    bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit* hit,
                        int areaMask = NavArea::kAllAreas);
    // Plans from `from` to `to` (each put on the mesh within AgentExtents()). True for a complete or
    // a partial path; false, with status PathInvalid and no corners, when either end is off the
    // mesh.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path,
                       int areaMask = NavArea::kAllAreas);
    // Walks the mesh surface from `from` toward `to` (on the ground plane). True when an edge
    // stops it before `to` (hit = the stop point and the edge normal); false when it gets through
    // (hit.position = `to` on the mesh). A start off the mesh counts as blocked at once (true,
    // hit.hit false).
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit* hit,
                 int areaMask = NavArea::kAllAreas);
    // The nearest boundary edge of the mesh around `point` (within kEdgeSearchRadius).
    bool FindClosestEdge(const glm::vec3& point, NavMeshHit* hit, int areaMask = NavArea::kAllAreas);
    static constexpr float kEdgeSearchRadius = 50.0f;

    // Travel cost multiplier of an area (default 1). [Limit: area 0..NavArea::kCount-1, cost >= 1]
    void SetAreaCost(int area, float cost);
    float AreaCost(int area) const;

    // ---- state ----
    const NavMeshBuildSettings& Settings() const;
    // Half extents of the box that puts agents and path ends on the mesh. [Units: m]
    glm::vec3 AgentExtents() const;
    // Changes whenever a tile is added, replaced or removed (agents re-attach when it moves).
    std::uint32_t Version() const;
    int TileCount() const;
    // Tiles built, replaced or removed by the last build that changed anything.
    int LastBuiltTileCount() const;
    // Reference of the tile under `point` (0: none). A rebuilt tile gets a new reference.
    std::uint32_t TileRefAt(const glm::vec3& point);
    // The polygon Detour would put `point` on within AgentExtents() (0: none).
    std::uint32_t PolyRefAt(const glm::vec3& point, int areaMask = NavArea::kAllAreas);
    bool IsValidPolyRef(std::uint32_t ref) const;

    // ---- Detour access for the navigation components ----
    dtNavMeshQuery* DetourQuery();  // flushes first
    // A filter for `areaMask`, valid until the next call.
    const dtQueryFilter* DetourFilter(int areaMask);
    const dtNavMesh* DetourMesh() const;
    // Nearest polygon in the box `extents` around `point` (Detour's rule: the polygon under the
    // point within climb height first). 0 when none; `nearest` receives the point on it.
    std::uint32_t FindNearestPoly(const glm::vec3& point, const glm::vec3& extents, int areaMask,
                                  glm::vec3* nearest);

private:
    struct State;
    std::unique_ptr<State> _s;
};

}  // namespace engine
