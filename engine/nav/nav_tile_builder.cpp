/*
 * Turns triangles and solid boxes into Detour data for one square tile, in two stages. Build
 * voxelizes the tile plus a border with Recast, filters and erodes the walkable surface, then
 * traces it into a polygon mesh and a detail mesh. CreateTileData packs those meshes together with
 * the off-mesh links that start in the tile, and since it only reads the polygons it can run again
 * with other links without voxelizing. Both stages share the settings sanitized in the
 * constructor, so the polygons should be packed by a builder with the same settings.
 */
#include "engine/nav/nav_tile_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/core/log.h"
#include "engine/nav/nav_area.h"

namespace engine {

namespace {

// Recast reports through its context: pass its errors on to the log.
class NavBuildContext final : public rcContext {
public:
    // The base constructor's flag enables logging and timers alike; only the log is used, so the
    // timers go off again.
    NavBuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        Log::Error("Navigation build: " + std::string(msg, static_cast<std::size_t>(len)));
    }
};

// Frees a Recast object at scope end, so every early return in Build releases what was allocated.
// Copying is deleted because two owners would free one pointer twice. The pointer can be null
// after a failed allocation: test `p` before dereferencing.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* ptr) : p(ptr) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// Equals Detour's DT_VERTS_PER_POLYGON; dtCreateNavMeshData refuses a mesh with more vertices per
// polygon.
constexpr int kVertsPerPoly = 6;

// More than one walkable area among the spans.
bool MixesAreas(const rcCompactHeightfield& chf) {
    // RC_NULL_AREA doubles as "none seen yet", which works because null spans are skipped. Areas
    // 0, 1, 0, 1 give false; 0, 1, 3 give true at the 3.
    unsigned char seen = RC_NULL_AREA;
    for (int i = 0; i < chf.spanCount; ++i) {
        const unsigned char a = chf.areas[i];
        if (a == RC_NULL_AREA) continue;
        if (seen == RC_NULL_AREA) {
            seen = a;
        } else if (a != seen) {
            return true;
        }
    }
    return false;
}

// Fills the columns whose centre lies inside `box` from its bottom to its top.
bool FillSolid(rcContext& ctx, rcHeightfield& hf, const NavSolidBox& box, int mergeThreshold) {
    const float ics = 1.0f / hf.cs, ich = 1.0f / hf.ch;
    // Half extents of the rotated box along world x and z, used to limit the columns visited. With
    // halves 2 and 1 turned by 45 degrees each is about 0.707 * 2 + 0.707 * 1 = 2.12.
    const float ex = std::fabs(box.ux) * box.halfU + std::fabs(box.vx) * box.halfV;
    const float ez = std::fabs(box.uz) * box.halfU + std::fabs(box.vz) * box.halfV;
    const int x0 = std::max(0, static_cast<int>(std::floor((box.center.x - ex - hf.bmin[0]) * ics)));
    const int x1 =
        std::min(hf.width - 1, static_cast<int>(std::floor((box.center.x + ex - hf.bmin[0]) * ics)));
    const int z0 = std::max(0, static_cast<int>(std::floor((box.center.z - ez - hf.bmin[2]) * ics)));
    const int z1 =
        std::min(hf.height - 1, static_cast<int>(std::floor((box.center.z + ez - hf.bmin[2]) * ics)));
    // A box outside the grid is a success with nothing to add; false would make Build give up the
    // whole tile.
    if (x0 > x1 || z0 > z1) return true;
    const float lo = box.bottom - hf.bmin[1], hi = box.top - hf.bmin[1];
    if (hi < 0.0f || lo > hf.bmax[1] - hf.bmin[1]) return true;
    // Heights become voxel steps above the grid's floor, bottom rounded down and top rounded up.
    // The `smin + 1` bound gives a flat box some thickness: lo = hi = 0 yields steps 0 to 1.
    const int smin = std::clamp(static_cast<int>(std::floor(lo * ich)), 0, RC_SPAN_MAX_HEIGHT);
    const int smax = std::clamp(static_cast<int>(std::ceil(hi * ich)), smin + 1, RC_SPAN_MAX_HEIGHT);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // The column centre is projected on the box's own axes, which must be unit length for
            // the comparison with the half sizes to hold. This drops the corner columns that the
            // world-aligned range includes.
            const float dx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs - box.center.x;
            const float dz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs - box.center.z;
            if (std::fabs(dx * box.ux + dz * box.uz) > box.halfU ||
                std::fabs(dx * box.vx + dz * box.vz) > box.halfV)
                continue;
            // Recast merges overlapping spans of a column; when their tops differ by no more than
            // the threshold, the higher area id wins.
            if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                           static_cast<unsigned short>(smax), box.area, mergeThreshold))
                return false;
        }
    }
    return true;
}

}  // namespace

NavMeshBuildSettings SanitizedNavSettings(const NavMeshBuildSettings& in) {
    NavMeshBuildSettings s = in;
    // NaN and infinities fall to the lower bound, not the nearest one: an infinite radius becomes
    // 0.01, not 100. The lower bounds of the cell sizes also keep the later divisions away from
    // zero.
    auto fix = [](float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; };
    s.agentRadius = fix(s.agentRadius, 0.01f, 100.0f);
    s.agentHeight = fix(s.agentHeight, 0.01f, 100.0f);
    s.agentClimb = fix(s.agentClimb, 0.0f, 100.0f);
    s.agentSlope = fix(s.agentSlope, 0.0f, 89.0f);
    s.cellSize = fix(s.cellSize, 0.05f, 2.0f);
    s.cellHeight = fix(s.cellHeight, 0.02f, 1.0f);
    s.tileSize = std::clamp(s.tileSize, 16, 256);
    s.minIslandArea = fix(s.minIslandArea, 0.0f, 1e6f);
    return s;
}

// ---- NavTilePolys ----

void NavTilePolys::PolyMeshDeleter::operator()(rcPolyMesh* m) const {
    rcFreePolyMesh(m);
}
void NavTilePolys::DetailDeleter::operator()(rcPolyMeshDetail* m) const {
    rcFreePolyMeshDetail(m);
}
NavTilePolys::NavTilePolys() = default;
NavTilePolys::~NavTilePolys() = default;
NavTilePolys::NavTilePolys(NavTilePolys&&) noexcept = default;
NavTilePolys& NavTilePolys::operator=(NavTilePolys&&) noexcept = default;
int NavTilePolys::PolyCount() const {
    return mesh ? mesh->npolys : 0;
}

// ---- NavTileBuilder ----

NavTileBuilder::NavTileBuilder(const NavMeshBuildSettings& settings)
    : _settings(SanitizedNavSettings(settings)) {
    // Rounding goes against the agent: height and radius up, climb down. With 0.2 m cells both
    // ways, height 1.9 gives 10, climb 0.5 gives 2 and radius 0.5 gives 3. The small subtraction
    // stops float noise just above a whole number from adding a cell to the radius.
    const auto& s = _settings;
    _walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    _walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    _walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-4f));
    // Erosion also eats inward from the edge of the voxel grid, so the border must be wider than
    // the radius to keep that loss outside the tile.
    _borderSize = _walkableRadius + 3;
}

float NavTileBuilder::BorderWidth() const {
    return static_cast<float>(_borderSize) * _settings.cellSize;
}

// Clears `out` first and fills it only at the end, so false leaves it empty. False covers a tile
// with nothing walkable as well as a failed step; the result does not tell them apart.
bool NavTileBuilder::Build(int x, int y, std::span<const NavTriangleChunk* const> chunks, NavTilePolys& out) {
    out.mesh.reset();
    out.detail.reset();
    const auto& s = _settings;
    const float tw = s.TileWidth();
    const float border = BorderWidth();

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = _walkableHeight;
    cfg.walkableClimb = _walkableClimb;
    cfg.walkableRadius = _walkableRadius;
    // Recast wants this length in cells: 12 m at a cell size of 0.25 is 48.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Square metres become a cell count: 2 m² at 0.25 m cells is 32. Regions touching the tile
    // border survive this limit, since they may continue in the next tile.
    cfg.minRegionArea = static_cast<int>(s.minIslandArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = _borderSize;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;

    // Tile `y` runs along world z. With a tile width of 16 and a border of 1.5, tile 1 covers 14.5
    // to 33.5.
    cfg.bmin[0] = static_cast<float>(x) * tw - border;
    cfg.bmin[2] = static_cast<float>(y) * tw - border;
    cfg.bmax[0] = static_cast<float>(x + 1) * tw + border;
    cfg.bmax[2] = static_cast<float>(y + 1) * tw + border;
    float ymin = 1e30f, ymax = -1e30f;
    for (const NavTriangleChunk* c : chunks) {
        if (c->max.x < cfg.bmin[0] || c->min.x > cfg.bmax[0] || c->max.z < cfg.bmin[2] ||
            c->min.z > cfg.bmax[2])
            continue;
        ymin = std::min(ymin, c->min.y);
        ymax = std::max(ymax, c->max.y);
    }
    // The inverted start values remain when no chunk overlaps the tile. A perfectly flat floor has
    // ymin equal to ymax and still passes.
    if (ymin > ymax) return false;
    cfg.bmin[1] = ymin;
    cfg.bmax[1] = ymax;

    NavBuildContext ctx;
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid.p ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    for (const NavTriangleChunk* c : chunks) {
        if (c->max.x < cfg.bmin[0] || c->min.x > cfg.bmax[0] || c->max.z < cfg.bmin[2] ||
            c->min.z > cfg.bmax[2])
            continue;
        for (const NavSolidBox& box : c->solids)
            if (!FillSolid(ctx, *solid, box, cfg.walkableClimb)) return false;
        // A chunk may consist of solids alone, and those are already in the heightfield.
        if (c->TriangleCount() == 0) continue;
        if (!rcRasterizeTriangles(&ctx, c->vertices.data(), c->areas.data(), c->TriangleCount(), *solid,
                                  cfg.walkableClimb))
            return false;
    }
    // This filter can make spans walkable again, so it precedes the two that take walkability
    // away; run later, it could restore ledges or low gaps they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return false;
    if (chf->spanCount == 0) return false;
    // Pulls the walkable area back from walls and drops by the agent radius, so queries can treat
    // the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // Layer partitioning: as fast as monotone partitioning without its long thin polygons, and a
    // third of the cost of watershed partitioning on rooms and corridors. It merges regions of
    // different areas, though, so a tile that mixes areas is partitioned monotonously.
    if (MixesAreas(*chf)) {
        if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, 0)) return false;
    } else if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) {
        return false;
    }

    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!cset.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return false;
    if (cset->nconts == 0) return false;

    NavTilePolys polys;
    polys.mesh.reset(rcAllocPolyMesh());
    polys.detail.reset(rcAllocPolyMeshDetail());
    if (!polys.mesh || !polys.detail) return false;
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *polys.mesh)) return false;
    rcPolyMesh& pm = *polys.mesh;
    if (pm.npolys == 0) return false;
    // A reference has a fixed number of bits for the polygon index, so an oversized tile is
    // dropped whole.
    if (pm.npolys > kMaxPolysPerTile) {
        Log::Error("Navigation build: tile (" + std::to_string(x) + ", " + std::to_string(y) + ") has " +
                   std::to_string(pm.npolys) + " polygons, more than " + std::to_string(kMaxPolysPerTile) +
                   "; it is left out (use a smaller tileSize)");
        return false;
    }
    if (!rcBuildPolyMeshDetail(&ctx, pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *polys.detail))
        return false;

    // Recast areas are NavArea + 1 (0 is Recast's "not walkable"); Detour keeps the NavArea index, and
    // each polygon's flag is its area's bit, which the query masks test.
    for (int i = 0; i < pm.npolys; ++i) {
        // A stored 4 becomes area 3 with flag 8.
        const int area = std::clamp(static_cast<int>(pm.areas[i]) - 1, 0, NavArea::kCount - 1);
        pm.areas[i] = static_cast<unsigned char>(area);
        pm.flags[i] = static_cast<unsigned short>(1u << area);
    }
    out = std::move(polys);
    return true;
}

// On success the caller owns the buffer in `data`, allocated by Detour: release it with dtFree or
// hand it to the mesh with DT_TILE_FREE_DATA.
bool NavTileBuilder::CreateTileData(int x, int y, const NavTilePolys& polys,
                                    std::span<const NavTileLink> links, unsigned char** data,
                                    int* size) const {
    *data = nullptr;
    *size = 0;
    if (!polys.mesh || !polys.detail || polys.mesh->npolys == 0) return false;
    const rcPolyMesh& pm = *polys.mesh;
    const rcPolyMeshDetail& dm = *polys.detail;
    const float tw = _settings.TileWidth();

    // Links whose start lies in this tile (a link belongs to the tile of its start).
    std::vector<float> conVerts;
    // These arrays run in parallel, one entry per accepted link, with six floats each in
    // `conVerts`; a push left out would shift every later link.
    std::vector<float> conRad;
    std::vector<unsigned short> conFlags;
    std::vector<unsigned char> conAreas, conDir;
    std::vector<unsigned int> conIds;
    for (const NavTileLink& l : links) {
        // Floor, not truncation, keeps negative coordinates right: with width 16, x = -0.5 lies in
        // tile -1, not 0. A start exactly at 16 belongs to tile 1 alone.
        const int lx = static_cast<int>(std::floor(l.start.x / tw));
        const int ly = static_cast<int>(std::floor(l.start.z / tw));
        if (lx != x || ly != y) continue;
        conVerts.insert(conVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
        conRad.push_back(l.radius);
        const int area = std::clamp(l.area, 0, NavArea::kCount - 1);
        // Same area bit as on the polygons, so one query mask governs both.
        conFlags.push_back(static_cast<unsigned short>(1u << area));
        conAreas.push_back(static_cast<unsigned char>(area));
        conDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        conIds.push_back(l.id);
    }

    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = dm.meshes;
    params.detailVerts = dm.verts;
    params.detailVertsCount = dm.nverts;
    params.detailTris = dm.tris;
    params.detailTriCount = dm.ntris;
    // Detour copies from these vectors during dtCreateNavMeshData, so they need to live only until
    // it returns.
    params.offMeshConVerts = conVerts.data();
    params.offMeshConRad = conRad.data();
    params.offMeshConFlags = conFlags.data();
    params.offMeshConAreas = conAreas.data();
    params.offMeshConDir = conDir.data();
    params.offMeshConUserID = conIds.data();
    params.offMeshConCount = static_cast<int>(conIds.size());
    // These three are in metres, unlike the voxel counts given to Recast.
    params.walkableHeight = _settings.agentHeight;
    params.walkableRadius = _settings.agentRadius;
    params.walkableClimb = _settings.agentClimb;
    params.tileX = x;
    params.tileY = y;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they describe the tile itself.
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = _settings.cellSize;
    params.ch = _settings.cellHeight;
    // The bounding volume tree speeds up box lookups such as finding the nearest polygon.
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, data, size)) {
        Log::Error("Navigation build: could not make the data of tile (" + std::to_string(x) + ", " +
                   std::to_string(y) + ")");
        return false;
    }
    return true;
}

}  // namespace engine
