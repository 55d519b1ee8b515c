#pragma once
// NavTileBuilder: builds the polygons of one tile of the navigation mesh from triangles (Recast),
// and turns them, with the off-mesh links that start in the tile, into Detour tile data.
//
// A tile covers [x * w, (x + 1) * w) × [y * w, (y + 1) * w) on the ground plane (w = TileWidth()),
// and the geometry within BorderWidth() around it shapes its edges, so that neighbouring tiles meet
// exactly. Only the navigation code uses this header.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/nav_mesh_build_settings.h"

struct rcPolyMesh;
struct rcPolyMeshDetail;

namespace engine {

// A box standing upright (one of its axes vertical), rasterised as one solid span per column
// whose centre it covers, topped with its area: triangles alone would leave it hollow (its inside
// could become ground), and a column span is much cheaper than its top and bottom faces. Its
// side faces stay triangles, so that thin walls still block every column they cross.
struct NavSolidBox {
    glm::vec3 center{0.0f};
    // Unit directions of the two horizontal box axes on the ground plane (x, z).
    float ux = 1.0f, uz = 0.0f, vx = 0.0f, vz = 1.0f;
    float halfU = 0.0f, halfV = 0.0f;  // [Units: m]
    float bottom = 0.0f, top = 0.0f;   // [Units: m]
    unsigned char area = 0;            // Recast area of the top
};

// World-space triangles ready for rasterising: nine floats per triangle and one Recast area each
// (0 = blocks only), and the boxes among them that are filled solid.
struct NavTriangleChunk {
    std::vector<float> vertices;
    std::vector<unsigned char> areas;
    std::vector<NavSolidBox> solids;
    glm::vec3 min{0.0f}, max{0.0f};
    int TriangleCount() const { return static_cast<int>(areas.size()); }
};

// The Recast polygons of one tile, kept so that the tile's Detour data can be made again (when a
// link changes) without rebuilding it. Polygon areas are already NavArea indices.
struct NavTilePolys {
    NavTilePolys();
    ~NavTilePolys();
    NavTilePolys(NavTilePolys&&) noexcept;
    NavTilePolys& operator=(NavTilePolys&&) noexcept;

    struct PolyMeshDeleter {
        void operator()(rcPolyMesh* m) const;
    };
    struct DetailDeleter {
        void operator()(rcPolyMeshDetail* m) const;
    };
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> mesh;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail;
    int PolyCount() const;
};

// An off-mesh link as the tile data stores it.
struct NavTileLink {
    glm::vec3 start{0.0f}, end{0.0f};
    float radius = 1.0f;
    int area = 0;
    bool bidirectional = true;
    std::uint32_t id = 0;
};

class NavTileBuilder {
public:
    // The settings are sanitised (clamped to their limits).
    explicit NavTileBuilder(const NavMeshBuildSettings& settings);

    const NavMeshBuildSettings& Settings() const { return _settings; }
    // Width of the margin around a tile whose geometry still shapes the tile. [Units: m]
    float BorderWidth() const;
    // Largest number of polygons one tile may hold (the polygon bits of a reference).
    static constexpr int kMaxPolysPerTile = 2048;

    // Builds tile (x, y) from `chunks` (chunks outside its input area are fine: they are clipped).
    // False when the tile has no walkable polygon (`out` is then empty) or the build failed (an
    // error line says why).
    bool Build(int x, int y, std::span<const NavTriangleChunk* const> chunks, NavTilePolys& out);

    // Detour tile data for `polys` with every link of `links` whose start lies in the tile; the
    // caller owns the returned buffer (dtFree). False with an error line on failure.
    bool CreateTileData(int x, int y, const NavTilePolys& polys, std::span<const NavTileLink> links,
                        unsigned char** data, int* size) const;

private:
    NavMeshBuildSettings _settings;
    int _walkableHeight = 0;  // cells
    int _walkableClimb = 0;   // cells
    int _walkableRadius = 0;  // cells
    int _borderSize = 0;      // cells
};

// Sanitised copy of `s` (every value clamped to its documented limits).
NavMeshBuildSettings SanitizedNavSettings(const NavMeshBuildSettings& s);

}  // namespace engine
