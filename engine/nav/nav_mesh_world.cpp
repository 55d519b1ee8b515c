/*
 * Keeps one tiled Detour mesh in step with changing data sets and links, and answers queries on
 * it. Adding, updating or removing data only stores triangles and marks tiles dirty. The next
 * query runs Flush, which rebuilds the dirty tiles, remakes tiles whose links changed, and then
 * recomputes which polygons are switched on. Queries snap their points to a polygon and share one
 * Detour query object, one filter and the result buffers in State, so two of them must not run at
 * the same time.
 */
#include "engine/nav/nav_mesh_world.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourStatus.h>
#include <Recast.h>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_tile_builder.h"

// The public methods pass polygon and tile references as std::uint32_t; a Detour build with 64-bit
// references would lose their upper half.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t),
              "the navigation code is written for 32-bit polygon references");

namespace engine {

namespace {

using TileKey = std::int64_t;
// x fills the upper 32 bits and y the lower. The cast to unsigned 32 bits stops a negative y from
// spreading its sign over x: (3, -1) packs as 0x00000003ffffffff.
TileKey MakeKey(int x, int y) {
    return static_cast<TileKey>((std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y));
}
int KeyX(TileKey k) {
    // Going through int32_t brings the sign back, so 0xffffffff reads as -1 again.
    return static_cast<int>(static_cast<std::int32_t>(std::uint64_t(k) >> 32));
}
int KeyY(TileKey k) {
    return static_cast<int>(static_cast<std::int32_t>(std::uint64_t(k) & 0xffffffffu));
}

// Queries may be asked for huge distances; the tile walk of Detour is bounded by this. [Units: m]
constexpr float kMaxQueryExtent = 1000.0f;
// Limits how many nodes one search can hold; a path search that runs out gives a partial path.
constexpr int kQueryNodes = 2048;

// One caller's geometry, already converted. `tiles` remembers where it was last put, so those
// tiles can be rebuilt when it moves or goes. `owned` tells a set added without an owner from one
// whose owner has since died; only the latter is dropped by Flush.
struct DataSet {
    NavMeshDataId id = 0;
    Handle<Component> owner;
    bool owned = false;
    std::vector<NavTriangleChunk> chunks;
    glm::vec3 min{0.0f}, max{0.0f};
    std::vector<TileKey> tiles;
};

// The polygons are kept beside the Detour tile so that a link change can remake the tile without
// rasterising its triangles again.
struct TileState {
    NavTilePolys polys;
    dtTileRef ref = 0;
};

struct LinkEntry {
    NavMeshLinkId id = 0;
    NavMeshLinkData data;
};

// The polygon whose surface point is nearest to a centre, by straight-line distance.
class NearestPointQuery final : public dtPolyQuery {
public:
    NearestPointQuery(const dtNavMeshQuery& query, const float* center) : _query(query), _center(center) {}
    // Detour may deliver the polygons in several batches, so the best result is kept in members
    // across calls.
    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
        (void)tile;
        (void)polys;
        for (int i = 0; i < count; ++i) {
            float p[3];
            bool over = false;
            // The distance is taken in 3D from the closest surface point. Detour's own nearest
            // search favours polygons directly above or below the centre, which would not give the
            // true nearest point.
            if (dtStatusFailed(_query.closestPointOnPoly(refs[i], _center, p, &over))) continue;
            const float d = dtVdistSqr(p, _center);
            if (d < bestDistanceSqr) {
                bestDistanceSqr = d;
                best = refs[i];
                dtVcopy(bestPoint, p);
            }
        }
    }
    dtPolyRef best = 0;
    float bestDistanceSqr = FLT_MAX;
    float bestPoint[3] = {0, 0, 0};

private:
    const dtNavMeshQuery& _query;
    const float* _center;
};

void ToFloats(const glm::vec3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
glm::vec3 ToVec(const float* f) {
    return {f[0], f[1], f[2]};
}
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The solid fill of a box source that stands upright (one axis vertical, the others level).
bool UprightBox(const NavMeshBuildSource& src, NavSolidBox& out) {
    glm::vec3 dir[3];
    float half[3];
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis(src.transform[i]);
        const float len = glm::length(axis);
        // Written as a negation so that a NaN length is refused along with a zero one.
        if (!(len > 1e-6f)) return false;
        dir[i] = axis / len;
        // A scaled transform counts towards the size: an axis of length 2 with size 3 gives a half
        // extent of 3.
        half[i] = len * std::fabs(src.size[i]) * 0.5f;
    }
    int k = -1;
    // Finds which local axis is vertical; it may be any of the three, and may point down, as for a
    // box lying on its side or upside down.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(dir[i].y) > 0.999f) k = i;
    if (k < 0) return false;
    // With k = 1 the level axes are 2 and 0; the modulo picks the other two for any k.
    const int u = (k + 1) % 3, v = (k + 2) % 3;
    if (std::fabs(dir[u].y) > 1e-3f || std::fabs(dir[v].y) > 1e-3f) return false;
    const glm::vec3 c(src.transform[3]);
    if (!Finite(c)) return false;
    out.center = c;
    // The axes may still tilt by up to 0.001, so they are scaled to unit length on the ground
    // plane. The tilt test above keeps this divisor close to 1.
    const float lu = std::sqrt(dir[u].x * dir[u].x + dir[u].z * dir[u].z);
    const float lv = std::sqrt(dir[v].x * dir[v].x + dir[v].z * dir[v].z);
    out.ux = dir[u].x / lu;
    out.uz = dir[u].z / lu;
    out.vx = dir[v].x / lv;
    out.vz = dir[v].z / lv;
    out.halfU = half[u];
    out.halfV = half[v];
    out.bottom = c.y - half[k];
    out.top = c.y + half[k];
    return true;
}

}  // namespace

struct NavMeshWorld::State {
    NavMeshBuildSettings settings;
    std::unique_ptr<NavTileBuilder> builder;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    std::vector<DataSet> data;
    std::unordered_map<TileKey, TileState> tiles;
    std::vector<TileKey> dirty;      // rebuild from geometry
    std::vector<TileKey> linkDirty;  // remake the Detour data from the kept polygons
    std::vector<LinkEntry> links;
    // Ids start at 1 because 0 means no data set or no link to the callers.
    NavMeshDataId nextData = 1;
    NavMeshLinkId nextLink = 1;
    std::uint32_t version = 1;
    int lastBuilt = 0;

    // Query buffers, reused by every query.
    dtPolyRef pathPolys[kMaxPathPolys];
    float straight[NavMeshPath::kMaxCorners * 3];
    unsigned char straightFlags[NavMeshPath::kMaxCorners];
    dtPolyRef straightRefs[NavMeshPath::kMaxCorners];

    // Build scratch.
    std::vector<glm::vec3> triangles;
    std::vector<const NavTriangleChunk*> chunks;
    std::vector<NavTileLink> tileLinks;
    std::vector<int> islandBase, islandParent;
    std::vector<float> islandArea;

    // Default settings give a tile width before any mesh exists, which AddLink needs when a link
    // arrives before the first data set.
    State() : builder(std::make_unique<NavTileBuilder>(NavMeshBuildSettings{})) {
        settings = builder->Settings();
        query = dtAllocNavMeshQuery();
    }
    ~State() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Starts an empty mesh with new settings. Old tiles and dirty keys are dropped because their
    // coordinates depend on the old tile width. Links stay in `links` and enter again as tiles are
    // added.
    bool InitMesh(const NavMeshBuildSettings& s) {
        dtFreeNavMesh(mesh);
        mesh = nullptr;
        tiles.clear();
        dirty.clear();
        linkDirty.clear();
        builder = std::make_unique<NavTileBuilder>(s);
        settings = builder->Settings();
        mesh = dtAllocNavMesh();
        dtNavMeshParams params{};
        // With the origin at zero, floor(position / tile width) is the tile coordinate, the same
        // rule TilesFor and the link code use.
        params.orig[0] = params.orig[1] = params.orig[2] = 0.0f;
        params.tileWidth = settings.TileWidth();
        params.tileHeight = settings.TileWidth();
        params.maxTiles = kMaxTiles;
        params.maxPolys = NavTileBuilder::kMaxPolysPerTile;
        // The query object is reused but has to be bound to the new mesh before it can search it.
        if (!mesh || dtStatusFailed(mesh->init(&params)) || dtStatusFailed(query->init(mesh, kQueryNodes))) {
            Log::Error("Navigation: could not create the navigation mesh");
            dtFreeNavMesh(mesh);
            mesh = nullptr;
            return false;
        }
        // References from the earlier mesh mean nothing now, so the version moves even though no
        // tile has been built.
        ++version;
        return true;
    }

    DataSet* Find(NavMeshDataId id) {
        for (auto& d : data)
            if (d.id == id) return &d;
        return nullptr;
    }

    // The tiles whose input area (tile plus border) overlaps [min, max] on the ground plane.
    void TilesFor(const glm::vec3& min, const glm::vec3& max, std::vector<TileKey>& out) const {
        // With tile width 10 and border 1, geometry from x = 10.5 to 12 gives floor(0.95) = 0 and
        // floor(1.3) = 1. Tile 0 is included because the geometry lies in its border and affects
        // its edge.
        out.clear();
        const float tw = settings.TileWidth();
        const float b = builder->BorderWidth();
        const int x0 = static_cast<int>(std::floor((min.x - b) / tw));
        const int x1 = static_cast<int>(std::floor((max.x + b) / tw));
        const int y0 = static_cast<int>(std::floor((min.z - b) / tw));
        const int y1 = static_cast<int>(std::floor((max.z + b) / tw));
        // The product is formed in 64 bits because two large spans could overflow an int.
        const long long count = (long long)(x1 - x0 + 1) * (long long)(y1 - y0 + 1);
        if (count > kMaxTiles) {
            Log::Error("Navigation: geometry spanning " + std::to_string(count) + " tiles is more than the " +
                       std::to_string(kMaxTiles) + " a mesh can hold; it is left out");
            return;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) out.push_back(MakeKey(x, y));
    }

    // Converts `sources` into rasterisable chunks (areas by slope) and computes the bounds.
    void Fill(DataSet& d, std::span<const NavMeshBuildSource> sources) {
        // Uses the current settings for slope, tile width and border, so CheckSettings must run
        // before it. The caller marks the tiles dirty, both those held before the call and those
        // found by it.
        d.chunks.clear();
        // A slope limit of 45 degrees gives 0.707. A triangle whose unit normal has y = 0.8 is
        // ground, and one with 0.6 only blocks.
        const float walkableCos = std::cos(settings.agentSlope / 180.0f * 3.14159265f);
        bool first = true;
        bool badArea = false;
        for (const NavMeshBuildSource& src : sources) {
            triangles.clear();
            src.AppendWorldTriangles(triangles);
            if (triangles.empty()) continue;
            int area = src.area;
            if (area < 0 || area >= NavArea::kCount) {
                badArea = true;
                area = NavArea::kWalkable;
            }
            // Recast reserves area 0 for blocked surface, so walkable areas are stored one higher.
            const unsigned char groundArea =
                area == NavArea::kNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
            NavTriangleChunk chunk;
            // An upright box is a solid column fill topped with its area, plus its side faces.
            NavSolidBox box;
            const bool solid = src.shape == NavMeshBuildSource::Shape::Box && UprightBox(src, box);
            if (solid) {
                box.area = groundArea;
                chunk.solids.push_back(box);
            }
            // `triangles` holds one entry per vertex: 12 triangles are 36 entries, which need 108
            // floats and 12 areas.
            chunk.vertices.reserve(triangles.size() * 3);
            chunk.areas.reserve(triangles.size() / 3);
            chunk.min = chunk.max = triangles[0];
            for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
                const glm::vec3& a = triangles[i];
                const glm::vec3& b = triangles[i + 1];
                const glm::vec3& c = triangles[i + 2];
                if (!Finite(a) || !Finite(b) || !Finite(c)) continue;
                // The bounds grow before the skips below, so they also cover the top and bottom
                // faces that the solid fill replaces.
                for (const glm::vec3* v : {&a, &b, &c}) {
                    chunk.min = glm::min(chunk.min, *v);
                    chunk.max = glm::max(chunk.max, *v);
                }
                const glm::vec3 n = glm::cross(b - a, c - a);
                const float len = glm::length(n);
                // The length is twice the triangle's area; a sliver near zero has no usable normal
                // to divide by.
                if (!(len > 1e-12f)) continue;
                if (solid && std::fabs(n.y) / len > 0.99f) continue;  // top and bottom: the fill
                // Two-sided triangles ignore the sign, so one facing down counts as ground just
                // like one facing up.
                const float up = src.twoSided ? std::fabs(n.y) / len : n.y / len;
                const bool walkable = up > walkableCos;
                chunk.areas.push_back(walkable ? groundArea : RC_NULL_AREA);
                for (const glm::vec3* v : {&a, &b, &c})
                    chunk.vertices.insert(chunk.vertices.end(), {v->x, v->y, v->z});
            }
            if (chunk.areas.empty() && chunk.solids.empty()) continue;
            if (first) {
                d.min = chunk.min;
                d.max = chunk.max;
                first = false;
            } else {
                d.min = glm::min(d.min, chunk.min);
                d.max = glm::max(d.max, chunk.max);
            }
            d.chunks.push_back(std::move(chunk));
        }
        if (badArea)
            Log::Error("Navigation: a build source has an area outside 0.." +
                       std::to_string(NavArea::kCount - 1) + "; it is built as walkable");
        std::vector<TileKey> tilesNow;
        // The bounds mean something only when a chunk was stored; an empty set keeps its id and
        // touches no tiles.
        if (!d.chunks.empty()) TilesFor(d.min, d.max, tilesNow);
        d.tiles = std::move(tilesNow);
    }

    // Duplicates are allowed here; Flush sorts and removes them.
    void MarkDirty(const std::vector<TileKey>& keys) { dirty.insert(dirty.end(), keys.begin(), keys.end()); }

    // Settings can change only while no data set is in the mesh, because tiles of one mesh must
    // agree on their size. Otherwise the mesh's settings win and the difference is logged. A
    // missing mesh is created here.
    void CheckSettings(const NavMeshBuildSettings& asked) {
        const NavMeshBuildSettings s = SanitizedNavSettings(asked);
        if (!mesh || data.empty()) {
            if (!mesh || !(s == settings)) InitMesh(s);
            return;
        }
        if (!(s == settings))
            Log::Warning(
                "Navigation: a surface asks for other build settings than the navigation mesh's; "
                "it is built with the mesh's settings");
    }

    void AddTile(TileKey key, NavTilePolys polys) {
        const int x = KeyX(key), y = KeyY(key);
        tileLinks.clear();
        // Links go in with their ids, and the current list is used each time, so a rebuilt tile
        // reflects later additions and removals.
        for (const LinkEntry& l : links)
            tileLinks.push_back(
                {l.data.start, l.data.end, l.data.radius, l.data.area, l.data.bidirectional, l.id});
        unsigned char* bytes = nullptr;
        int size = 0;
        if (!builder->CreateTileData(x, y, polys, tileLinks, &bytes, &size)) return;
        dtTileRef ref = 0;
        // DT_TILE_FREE_DATA hands the bytes to the mesh, which frees them with the tile. If adding
        // fails the mesh has not taken them, so they are freed here.
        if (dtStatusFailed(mesh->addTile(bytes, size, DT_TILE_FREE_DATA, 0, &ref))) {
            dtFree(bytes);
            Log::Error("Navigation: tile (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") could not be added (more than " + std::to_string(kMaxTiles) + " tiles?)");
            return;
        }
        TileState& t = tiles[key];
        t.polys = std::move(polys);
        t.ref = ref;
    }

    // An absent tile is no error: a dirty key may name a place where nothing was ever built.
    void RemoveTile(TileKey key) {
        auto it = tiles.find(key);
        if (it == tiles.end()) return;
        mesh->removeTile(it->second.ref, nullptr, nullptr);
        tiles.erase(it);
    }

    // Queries call this first, so it returns at once when nothing is dirty. Many changes in a row
    // therefore cost one rebuild per tile, however many sets touched it.
    void Flush() {
        if (!mesh || (dirty.empty() && linkDirty.empty())) return;
        // Data sets whose owner is gone or about to go take no part in any build.
        for (auto it = data.begin(); it != data.end();) {
            const Component* owner = it->owner.Get();
            if (it->owned && (!owner || owner->IsPendingDestroy())) {
                // The tiles are marked before the set is erased and before `dirty` is sorted, so
                // this same pass rebuilds the ground without it.
                MarkDirty(it->tiles);
                it = data.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(dirty.begin(), dirty.end());
        dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
        int built = 0;
        const float tw = settings.TileWidth();
        const float b = builder->BorderWidth();
        for (TileKey key : dirty) {
            const int x = KeyX(key), y = KeyY(key);
            // The range includes the border on both sides, matching TilesFor: tile 1 with width 10
            // and border 1 reads x from 9 to 21.
            const float x0 = static_cast<float>(x) * tw - b, x1 = static_cast<float>(x + 1) * tw + b;
            const float z0 = static_cast<float>(y) * tw - b, z1 = static_cast<float>(y + 1) * tw + b;
            chunks.clear();
            for (const DataSet& d : data) {
                // The bounds of the whole set are tested first to avoid going through its chunks.
                // The collected pointers stay valid because `data` does not change during this
                // loop.
                if (d.chunks.empty() || d.max.x < x0 || d.min.x > x1 || d.max.z < z0 || d.min.z > z1)
                    continue;
                for (const NavTriangleChunk& c : d.chunks)
                    if (!(c.max.x < x0 || c.min.x > x1 || c.max.z < z0 || c.min.z > z1)) chunks.push_back(&c);
            }
            // Noted before RemoveTile, so a tile that vanishes because its geometry went still
            // counts as a change and raises the version.
            const bool existed = tiles.count(key) != 0;
            NavTilePolys polys;
            const bool ok = !chunks.empty() && builder->Build(x, y, chunks, polys);
            RemoveTile(key);
            if (ok) AddTile(key, std::move(polys));
            if (ok || existed) ++built;
        }
        std::sort(linkDirty.begin(), linkDirty.end());
        linkDirty.erase(std::unique(linkDirty.begin(), linkDirty.end()), linkDirty.end());
        for (TileKey key : linkDirty) {
            // Such a tile was just rebuilt with the current links. The search relies on `dirty`
            // still being sorted and not yet cleared.
            if (std::binary_search(dirty.begin(), dirty.end(), key)) continue;
            auto it = tiles.find(key);
            if (it == tiles.end()) continue;
            // The polygons are moved out first because RemoveTile erases the entry that holds
            // them.
            NavTilePolys polys = std::move(it->second.polys);
            RemoveTile(key);
            AddTile(key, std::move(polys));
            ++built;
        }
        dirty.clear();
        linkDirty.clear();
        // Islands can span tiles, so they are computed once after the last tile is in place, over
        // the whole mesh.
        if (built > 0) {
            ++version;
            lastBuilt = built;
            ApplyIslands();
        }
    }

    // Switches off (flags 0) every connected piece of the mesh smaller than minIslandArea, and on
    // every other polygon (flag = its area's bit).
    void ApplyIslands() {
        // Polygons are nodes of a union-find over all tiles. Flags are set afresh after each
        // change, so a piece that grows past the limit is switched back on.
        const dtNavMesh& nav = *mesh;
        const int maxTiles = nav.getMaxTiles();
        // Running totals give each polygon a global index, base of its tile plus its own number.
        // Tiles with 3, 0 and 5 polygons give bases 0, 3, 3 and a total of 8, so polygon 2 of the
        // third tile is 5.
        islandBase.assign(static_cast<std::size_t>(maxTiles) + 1, 0);
        for (int i = 0; i < maxTiles; ++i) {
            const dtMeshTile* t = nav.getTile(i);
            islandBase[i + 1] = islandBase[i] + ((t && t->header) ? t->header->polyCount : 0);
        }
        const int total = islandBase[maxTiles];
        islandParent.resize(static_cast<std::size_t>(total));
        std::iota(islandParent.begin(), islandParent.end(), 0);
        // Finds the root of a piece and halves the chain on the way, which keeps later lookups
        // short.
        auto find = [&](int i) {
            while (islandParent[i] != i) {
                islandParent[i] = islandParent[islandParent[i]];
                i = islandParent[i];
            }
            return i;
        };
        for (int ti = 0; ti < maxTiles; ++ti) {
            const dtMeshTile* t = nav.getTile(ti);
            if (!t || !t->header) continue;
            for (int p = 0; p < t->header->polyCount; ++p) {
                // Detour's links cover neighbours in the tile, neighbours across tile edges and
                // off-mesh connections, so ground reached by a link belongs to the same piece. The
                // direction of a link is not considered.
                for (unsigned int l = t->polys[p].firstLink; l != DT_NULL_LINK; l = t->links[l].next) {
                    const dtPolyRef ref = t->links[l].ref;
                    if (!ref) continue;
                    unsigned int salt = 0, it = 0, ip = 0;
                    nav.decodePolyId(ref, salt, it, ip);
                    if (static_cast<int>(it) >= maxTiles) continue;
                    const int other = islandBase[it] + static_cast<int>(ip);
                    if (other >= islandBase[it + 1]) continue;
                    const int ra = find(islandBase[ti] + p), rb = find(other);
                    if (ra != rb) islandParent[ra] = rb;
                }
            }
        }
        islandArea.assign(static_cast<std::size_t>(total), 0.0f);
        for (int ti = 0; ti < maxTiles; ++ti) {
            const dtMeshTile* t = nav.getTile(ti);
            if (!t || !t->header) continue;
            for (int p = 0; p < t->header->polyCount; ++p) {
                const dtPoly& poly = t->polys[p];
                // Off-mesh connections are polygons too, but have no surface to measure.
                if (poly.getType() != DT_POLYTYPE_GROUND) continue;
                // Shoelace formula on the ground plane. A 2 x 2 square sums to 8 or -8 depending
                // on its winding, so the absolute half is 4. The modulo closes the outline from
                // the last vertex to the first.
                float a = 0.0f;
                for (int k = 0; k < poly.vertCount; ++k) {
                    const float* v0 = &t->verts[poly.verts[k] * 3];
                    const float* v1 = &t->verts[poly.verts[(k + 1) % poly.vertCount] * 3];
                    a += v0[0] * v1[2] - v1[0] * v0[2];
                }
                islandArea[find(islandBase[ti] + p)] += std::fabs(a) * 0.5f;
            }
        }
        // The largest piece always stays (a small test floor is not an island of anything).
        int largest = -1;
        // Only roots carry a summed area; with no polygons `largest` stays -1 and the loop below
        // does nothing.
        for (int i = 0; i < total; ++i)
            if (islandParent[i] == i && (largest < 0 || islandArea[i] > islandArea[largest])) largest = i;
        const float minArea = settings.minIslandArea;
        for (int ti = 0; ti < maxTiles; ++ti) {
            const dtMeshTile* t = nav.getTile(ti);
            if (!t || !t->header) continue;
            for (int p = 0; p < t->header->polyCount; ++p) {
                dtPoly& poly = t->polys[p];
                const int root = find(islandBase[ti] + p);
                // With a limit of 2, pieces of 50, 3 and 0.5 lose only the last.
                const bool keep = minArea <= 0.0f || root == largest || islandArea[root] >= minArea;
                // Query filters test these flags, so 0 hides a polygon from all area masks. The
                // flags have 16 bits, so area numbers must stay below 16.
                poly.flags = keep ? static_cast<unsigned short>(1u << poly.getArea()) : 0;
            }
        }
    }
};

NavMeshWorld::NavMeshWorld() : _s(std::make_unique<State>()) {}
NavMeshWorld::~NavMeshWorld() = default;

// ---- building ----

NavMeshDataId NavMeshWorld::AddData(std::span<const NavMeshBuildSource> sources,
                                    const NavMeshBuildSettings& settings, Handle<Component> owner) {
    // Must come before Fill, which needs the final settings, and before the new set is stored,
    // because an empty `data` is what permits a settings change.
    _s->CheckSettings(settings);
    DataSet d;
    d.id = _s->nextData++;
    d.owner = owner;
    d.owned = !owner.IsEmpty();
    _s->Fill(d, sources);
    _s->MarkDirty(d.tiles);
    _s->data.push_back(std::move(d));
    return _s->data.back().id;
}

bool NavMeshWorld::UpdateData(NavMeshDataId id, std::span<const NavMeshBuildSource> sources,
                              const NavMeshBuildSettings& settings) {
    DataSet* d = _s->Find(id);
    if (!d) return false;
    // A lone set is moved out first so that CheckSettings sees no data and may recreate the mesh.
    // `d` must not be used after the clear. The old tiles need no marking because the whole mesh
    // starts again.
    if (_s->data.size() == 1 && !(SanitizedNavSettings(settings) == _s->settings)) {
        // The only data set may change the settings: start the mesh again.
        DataSet keep = std::move(*d);
        _s->data.clear();
        _s->CheckSettings(settings);
        _s->Fill(keep, sources);
        _s->MarkDirty(keep.tiles);
        _s->data.push_back(std::move(keep));
        return true;
    }
    _s->CheckSettings(settings);
    // Marked on both sides of Fill: the first call covers the ground the set leaves, the second
    // the ground it now covers.
    _s->MarkDirty(d->tiles);
    _s->Fill(*d, sources);
    _s->MarkDirty(d->tiles);
    return true;
}

// The triangles go at once, but their tiles stay in the mesh until the next Flush. An unknown id
// is ignored.
void NavMeshWorld::RemoveData(NavMeshDataId id) {
    for (auto it = _s->data.begin(); it != _s->data.end(); ++it)
        if (it->id == id) {
            _s->MarkDirty(it->tiles);
            _s->data.erase(it);
            return;
        }
}

bool NavMeshWorld::HasData(NavMeshDataId id) const {
    for (const auto& d : _s->data)
        if (d.id == id) return true;
    return false;
}

// Id counters, area costs and settings survive. Ids are not reused, so an old one held by a
// component cannot match something added later.
void NavMeshWorld::Clear() {
    _s->data.clear();
    _s->links.clear();
    dtFreeNavMesh(_s->mesh);
    _s->mesh = nullptr;
    _s->tiles.clear();
    _s->dirty.clear();
    _s->linkDirty.clear();
    ++_s->version;
}

void NavMeshWorld::Flush() {
    _s->Flush();
}

bool NavMeshWorld::HasPendingChanges() const {
    return !_s->dirty.empty() || !_s->linkDirty.empty();
}

// ---- links ----

NavMeshLinkId NavMeshWorld::AddLink(const NavMeshLinkData& link) {
    // Returns 0 here, which callers hold as having no link.
    if (!Finite(link.start) || !Finite(link.end)) {
        Log::Error("Navigation: an off-mesh link with a non-finite end is ignored");
        return 0;
    }
    LinkEntry e;
    e.id = _s->nextLink++;
    e.data = link;
    // The negated test also catches NaN; the stored copy, which GetLink returns, has the corrected
    // radius and area.
    if (!(e.data.radius > 0.0f)) e.data.radius = 0.01f;
    e.data.area = std::clamp(e.data.area, 0, NavArea::kCount - 1);
    const float tw = _s->settings.TileWidth();
    const int sx = static_cast<int>(std::floor(link.start.x / tw)),
              sy = static_cast<int>(std::floor(link.start.z / tw));
    const int ex = static_cast<int>(std::floor(link.end.x / tw)),
              ey = static_cast<int>(std::floor(link.end.z / tw));
    // Detour joins a connection only to its own tile and the neighbours. With width 10, a link
    // from x = 9 to x = 21 goes from tile 0 to tile 2 and is warned about, but still kept.
    if (std::abs(sx - ex) > 1 || std::abs(sy - ey) > 1)
        Log::Warning("Navigation: an off-mesh link is longer than one tile (" + std::to_string(tw) +
                     " m); its far end cannot connect");
    _s->links.push_back(e);
    // Only the start's tile is remade, because Detour stores a connection in the tile that
    // contains its start.
    _s->linkDirty.push_back(MakeKey(sx, sy));
    return e.id;
}

void NavMeshWorld::RemoveLink(NavMeshLinkId id) {
    for (auto it = _s->links.begin(); it != _s->links.end(); ++it)
        if (it->id == id) {
            const float tw = _s->settings.TileWidth();
            _s->linkDirty.push_back(MakeKey(static_cast<int>(std::floor(it->data.start.x / tw)),
                                            static_cast<int>(std::floor(it->data.start.z / tw))));
            _s->links.erase(it);
            return;
        }
}

bool NavMeshWorld::GetLink(NavMeshLinkId id, NavMeshLinkData* out) const {
    for (const auto& l : _s->links)
        if (l.id == id) {
            if (out) *out = l.data;
            return true;
        }
    return false;
}

int NavMeshWorld::LinkCount() const {
    return static_cast<int>(_s->links.size());
}

// ---- queries ----

const dtQueryFilter* NavMeshWorld::DetourFilter(int areaMask) {
    // The one shared filter is returned, so the mask holds until the next call; queries set it
    // right before use. Area costs in it are left alone.
    _s->filter.setIncludeFlags(
        static_cast<unsigned short>(areaMask == NavArea::kAllAreas ? 0xffff : areaMask & 0xffff));
    _s->filter.setExcludeFlags(0);
    return &_s->filter;
}

dtNavMeshQuery* NavMeshWorld::DetourQuery() {
    // Flushing may replace tiles or remove them, so references taken before this call can be
    // stale.
    _s->Flush();
    return _s->mesh ? _s->query : nullptr;
}

const dtNavMesh* NavMeshWorld::DetourMesh() const {
    // No flush here: the result shows the mesh as of the last one.
    return _s->mesh;
}

std::uint32_t NavMeshWorld::FindNearestPoly(const glm::vec3& point, const glm::vec3& extents, int areaMask,
                                            glm::vec3* nearest) {
    _s->Flush();
    if (!_s->mesh || !Finite(point)) return 0;
    float c[3], e[3], n[3];
    ToFloats(point, c);
    // The extents are half sizes of the search box; a negative one is made positive and a huge one
    // is cut to the limit.
    ToFloats(glm::min(glm::abs(extents), glm::vec3(kMaxQueryExtent)), e);
    dtPolyRef ref = 0;
    // Detour reports success with reference 0 when the box holds no polygon, so both are tested.
    if (dtStatusFailed(_s->query->findNearestPoly(c, e, DetourFilter(areaMask), &ref, n)) || !ref) return 0;
    if (nearest) *nearest = ToVec(n);
    return ref;
}

bool NavMeshWorld::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit* hit, int areaMask) {
    if (hit) *hit = NavMeshHit{};
    _s->Flush();
    if (!_s->mesh || !Finite(point) || !(maxDistance > 0.0f)) return false;
    const float d = std::min(maxDistance, kMaxQueryExtent);
    float c[3], e[3] = {d, d, d};
    ToFloats(point, c);
    NearestPointQuery q(*_s->query, c);
    _s->query->queryPolygons(c, e, DetourFilter(areaMask), &q);
    // The search volume is a box whose corners lie beyond the radius: for d = 2 they are about
    // 3.46 away. A best point at distance 3 is refused because 9 > 4, and no other polygon can be
    // nearer.
    if (!q.best || q.bestDistanceSqr > d * d) return false;
    if (hit) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        // The unchecked lookup is enough because the reference has just come from this mesh, with
        // no flush in between.
        _s->mesh->getTileAndPolyByRefUnsafe(q.best, &tile, &poly);
        hit->position = ToVec(q.bestPoint);
        hit->normal = {0.0f, 1.0f, 0.0f};
        hit->distance = std::sqrt(q.bestDistanceSqr);
        hit->mask = 1 << poly->getArea();
        hit->hit = true;
    }
    return true;
}

bool NavMeshWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path,
                                 int areaMask) {
    // Clearing sets PathInvalid, so each early return below leaves an empty, invalid path.
    path.ClearCorners();
    glm::vec3 start, end;
    const glm::vec3 ext = AgentExtents();
    const dtPolyRef startRef = FindNearestPoly(from, ext, areaMask, &start);
    const dtPolyRef endRef = FindNearestPoly(to, ext, areaMask, &end);
    if (!startRef || !endRef) return false;
    float s[3], e[3];
    ToFloats(start, s);
    ToFloats(end, e);
    const dtQueryFilter* filter = DetourFilter(areaMask);
    int count = 0;
    const dtStatus st =
        _s->query->findPath(startRef, endRef, s, e, filter, _s->pathPolys, &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return false;
    // A path cut off by the polygon buffer also ends on another polygon than the goal, so
    // comparing the last one catches it along with an unreachable goal.
    bool partial = (st & DT_PARTIAL_RESULT) != 0 || _s->pathPolys[count - 1] != endRef;
    if (partial) {
        float onLast[3];
        // Moves the goal onto the last polygon reached, so the corners end at the point nearest to
        // the destination there.
        if (dtStatusSucceed(_s->query->closestPointOnPoly(_s->pathPolys[count - 1], e, onLast, nullptr)))
            dtVcopy(e, onLast);
    }
    int corners = 0;
    const dtStatus ss =
        _s->query->findStraightPath(s, e, _s->pathPolys, count, _s->straight, _s->straightFlags,
                                    _s->straightRefs, &corners, NavMeshPath::kMaxCorners, 0);
    if (dtStatusFailed(ss) || corners == 0) return false;
    // More corners than kMaxCorners are cut off, so the path stops short and is reported as
    // partial.
    if (ss & DT_BUFFER_TOO_SMALL) partial = true;
    for (int i = 0; i < corners; ++i) path._corners.push_back(ToVec(&_s->straight[i * 3]));
    path._status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMeshWorld::Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit* hit, int areaMask) {
    if (hit) *hit = NavMeshHit{};
    glm::vec3 start;
    const dtPolyRef startRef = FindNearestPoly(from, AgentExtents(), areaMask, &start);
    // A start off the mesh or a non-finite target counts as blocked.
    if (!startRef || !Finite(to)) {
        if (hit) hit->position = from;
        return true;
    }
    float s[3], e[3];
    ToFloats(start, s);
    ToFloats(to, e);
    dtRaycastHit rh{};
    rh.path = _s->pathPolys;
    rh.maxPath = kMaxPathPolys;
    if (dtStatusFailed(_s->query->raycast(startRef, s, e, DetourFilter(areaMask), 0, &rh, 0)) ||
        rh.pathCount == 0) {
        if (hit) hit->position = start;
        return true;
    }
    // Detour leaves t at a huge value when the ray reaches its target, so only values up to 1 are
    // hits.
    const bool blocked = rh.t <= 1.0f;
    const dtPolyRef last = rh.path[rh.pathCount - 1];
    // The ray runs on the ground plane and its interpolated height may be off the surface: the
    // height of the last polygon replaces y if it can be read.
    glm::vec3 p = blocked ? start + (to - start) * rh.t : to;
    float pf[3];
    ToFloats(p, pf);
    float h = p.y;
    if (dtStatusSucceed(_s->query->getPolyHeight(last, pf, &h))) p.y = h;
    if (hit) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        _s->mesh->getTileAndPolyByRefUnsafe(last, &tile, &poly);
        hit->position = p;
        hit->normal = blocked ? ToVec(rh.hitNormal) : glm::vec3(0.0f);
        // Measured from the snapped start, not from `from`.
        hit->distance = glm::distance(start, p);
        hit->mask = 1 << poly->getArea();
        hit->hit = blocked;
    }
    return blocked;
}

bool NavMeshWorld::FindClosestEdge(const glm::vec3& point, NavMeshHit* hit, int areaMask) {
    if (hit) *hit = NavMeshHit{};
    glm::vec3 start;
    const dtPolyRef startRef = FindNearestPoly(point, AgentExtents(), areaMask, &start);
    if (!startRef) return false;
    float s[3], hp[3], hn[3];
    ToFloats(start, s);
    float dist = 0.0f;
    const dtStatus st =
        _s->query->findDistanceToWall(startRef, s, kEdgeSearchRadius, DetourFilter(areaMask), &dist, hp, hn);
    // Detour returns the full search radius when it meets no wall, so a distance that is not
    // smaller means no edge was found.
    if (dtStatusFailed(st) || !(dist < kEdgeSearchRadius)) return false;
    if (hit) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        _s->mesh->getTileAndPolyByRefUnsafe(startRef, &tile, &poly);
        hit->position = ToVec(hp);
        hit->normal = ToVec(hn);
        hit->distance = dist;
        hit->mask = 1 << poly->getArea();
        hit->hit = true;
    }
    return true;
}

void NavMeshWorld::SetAreaCost(int area, float cost) {
    // Costs below 1 are raised to 1, because the path search estimates the remaining way by plain
    // distance and a cheaper area could make it miss the best route. The costs live in the filter
    // and outlast mesh changes.
    if (area < 0 || area >= NavArea::kCount || !std::isfinite(cost)) return;
    _s->filter.setAreaCost(area, std::max(cost, 1.0f));
}

float NavMeshWorld::AreaCost(int area) const {
    if (area < 0 || area >= NavArea::kCount) return 1.0f;
    return _s->filter.getAreaCost(area);
}

// ---- state ----

const NavMeshBuildSettings& NavMeshWorld::Settings() const {
    return _s->settings;
}

glm::vec3 NavMeshWorld::AgentExtents() const {
    // Half extents for snapping a query point. A radius of 0.1 gives 0.2, which is raised to 0.5;
    // a radius of 0.4 gives 0.8.
    const float h = std::max(_s->settings.agentRadius * 2.0f, 0.5f);
    return {h, _s->settings.agentHeight, h};
}

std::uint32_t NavMeshWorld::Version() const {
    return _s->version;
}
int NavMeshWorld::TileCount() const {
    return static_cast<int>(_s->tiles.size());
}
int NavMeshWorld::LastBuiltTileCount() const {
    return _s->lastBuilt;
}

std::uint32_t NavMeshWorld::TileRefAt(const glm::vec3& point) {
    _s->Flush();
    if (!_s->mesh || !Finite(point)) return 0;
    float p[3];
    ToFloats(point, p);
    int tx = 0, ty = 0;
    _s->mesh->calcTileLoc(p, &tx, &ty);
    // Tiles are added at layer 0, so that is the one looked up; 0 comes back where there is no
    // tile.
    return _s->mesh->getTileRefAt(tx, ty, 0);
}

std::uint32_t NavMeshWorld::PolyRefAt(const glm::vec3& point, int areaMask) {
    return FindNearestPoly(point, AgentExtents(), areaMask, nullptr);
}

bool NavMeshWorld::IsValidPolyRef(std::uint32_t ref) const {
    // Does not flush, so a reference is judged against the mesh as last built.
    return _s->mesh && _s->mesh->isValidPolyRef(ref);
}

}  // namespace engine
