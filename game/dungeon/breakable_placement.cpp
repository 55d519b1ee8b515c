/*
 * Scatters breakable objects through a generated dungeon level, near the edges of its normal rooms
 * and inside its corridors. The work has two stages: PrepareBreakables makes up to three inactive
 * copies of each template the level uses, and PlaceBreakables clones those copies, so a template
 * that was not prepared places nothing. Both stages pick their templates through PrefabsFor, from
 * the level's dungeon level. Room and corridor placement draw random points and drop those that
 * fail their checks, within a fixed number of attempts. Both add to and measure against the same
 * breakableObjects list, so spacing holds between rooms and corridors too.
 */
#include "game/dungeon/breakable_placement.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "game/dungeon/int_pair_field.h"
#include "game/dungeon/level_generator_settings.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/world/breakable_object.h"

namespace LevelGeneration {

namespace {

// Bounds the rejection loops, so crowded or small levels end with fewer breakables instead of
// looping forever. Rooms and corridors each get this many attempts.
constexpr int kAttempts = 1000;
// Compared with squared distances, which saves the square root: 9 means a breakable must stand
// more than 3 m from every exit of its room.
constexpr float kExitClearanceSquared = 9.0f;  // [Units: m^2]
constexpr float kNavSampleRadius = 0.3f;       // [Units: m]

// An integer from min to max, both included; a range of one value draws nothing.
int DrawInclusive(const glm::ivec2& range) {
    // An inverted range also ends here and gives its lower bound. Otherwise the integer draw
    // excludes its upper bound, hence the + 1 below: (2, 4) calls Range(2, 5) and yields 2, 3 or
    // 4.
    if (range.y <= range.x) return range.x;
    return engine::Random::Range(range.x, range.y + 1);
}

// Only reports an inverted range under the field's name; the values stay as they were read.
void RequireRange(engine::Binder& b, const char* name, const glm::ivec2& range) {
    if (range.y < range.x) b.Problem(name, "the upper bound is below the lower bound");
}

}  // namespace

void BreakablePlacement::LevelBreakables::Fields(engine::Binder& b) {
    BindIntPair(b, "levelsMinMax", levelsMinMax);
    b("prefabs", prefabs);
    // The checks below judge values that were just read, so other uses of the binder stop after
    // the fields.
    if (!b.Reading()) return;
    RequireRange(b, "levelsMinMax", levelsMinMax);
    if (prefabs.empty()) b.Problem("prefabs", "needs at least one breakable template");
}

void BreakablePlacement::Fields(engine::Binder& b) {
    b("breakableObjectPrefabs", breakableObjectPrefabs);
    b("levelBreakables", levelBreakables);
    BindIntPair(b, "breakableObjectInRoomsMinMax", breakableObjectInRoomsMinMax);
    b("breakableObjectInRoomsDistance", breakableObjectInRoomsDistance);
    BindIntPair(b, "breakableObjectInCorridorsMinMax", breakableObjectInCorridorsMinMax);
    b("breakableObjectInCorridorsDistance", breakableObjectInCorridorsDistance);
    b("minDistanceBetweenBreakableObjects", minDistanceBetweenBreakableObjects);
    if (!b.Reading()) return;
    RequireRange(b, "breakableObjectInRoomsMinMax", breakableObjectInRoomsMinMax);
    RequireRange(b, "breakableObjectInCorridorsMinMax", breakableObjectInCorridorsMinMax);
    // The general list may be empty only when both upper counts are 0 or less. Templates in
    // levelBreakables do not satisfy this check, because levels outside their ranges fall back to
    // the general list.
    if ((breakableObjectInRoomsMinMax.y > 0 || breakableObjectInCorridorsMinMax.y > 0) &&
        breakableObjectPrefabs.empty())
        b.Problem("breakableObjectPrefabs",
                  "breakables are to be placed, but there is no breakable template");
    b.RequireRange("breakableObjectInRoomsDistance", breakableObjectInRoomsDistance, 0.0f, 100.0f);
    b.RequireRange("breakableObjectInCorridorsDistance", breakableObjectInCorridorsDistance, 0.0f, 100.0f);
    b.RequireRange("minDistanceBetweenBreakableObjects", minDistanceBetweenBreakableObjects, 0.0f, 1000.0f);
}

void BreakablePlacement::Awake() {
    // Registers with the level component on the same game object; without one, nothing is
    // registered.
    if (auto* level = gameObject()->GetComponent<LevelPrefabSticher>()) level->SetBreakablePlacement(this);
}

// The first entry whose range holds the level wins, both ends included: with entries 1 to 5 and 5
// to 8, level 5 uses the first. The span views this component's own vectors, so it must not
// outlive a change to them.
std::span<const engine::AssetRef<engine::Template>> BreakablePlacement::PrefabsFor(int dungeonLevel) const {
    for (const LevelBreakables& entry : levelBreakables)
        if (entry.levelsMinMax.x <= dungeonLevel && dungeonLevel <= entry.levelsMinMax.y)
            return entry.prefabs;
    return breakableObjectPrefabs;
}

// Maps a draw from 0 to 1 onto four equal parts: 0.6 gives floor(2.4) = 2. The clamp matters at
// exactly 1, which would otherwise give 4.
int BreakablePlacement::SideOf(float unitDraw) {
    return std::clamp(static_cast<int>(std::floor(4.0f * unitDraw)), 0, 3);
}

// Gives three empty handles for a template that was never prepared, which Place treats as nothing
// to clone.
std::array<engine::Handle<BreakableObject>, 3> BreakablePlacement::PreparedCopies(
    const engine::Template* tmpl) const {
    const auto it = preparedBreakablePrefabs.find(tmpl);
    return it == preparedBreakablePrefabs.end() ? std::array<engine::Handle<BreakableObject>, 3>{}
                                                : it->second;
}

// ---- preparing ------------------------------------------------------------------------------

void BreakablePlacement::PrepareBreakables(LevelPrefabSticher& level) {
    engine::Scene& scene = *gameObject()->Scene();
    for (const auto& ref : PrefabsFor(level.DungeonLevel())) {
        const engine::Template* tmpl = ref.Get();
        // Skipping known templates makes repeated calls harmless and handles a template listed
        // twice.
        if (!tmpl || preparedBreakablePrefabs.contains(tmpl)) continue;
        std::array<engine::Handle<BreakableObject>, 3> copies;
        for (auto& copy : copies) {
            engine::GameObject* object = engine::Instantiate(scene, *tmpl);
            object->SetActive(false);
            auto* breakable = object->GetComponent<BreakableObject>();
            if (!breakable) {
                engine::Log::Error("Breakable template " + ref.Path() + " has no BreakableObject");
                scene.Destroy(object);
                // The remaining handles stay empty, and the entry is still stored below, so the
                // same template is not tried again on a later call.
                break;
            }
            breakable->PrepareFragments();
            copy = breakable;
        }
        preparedBreakablePrefabs.emplace(tmpl, copies);
    }
}

// ---- placing --------------------------------------------------------------------------------

bool BreakablePlacement::Free(const glm::vec3& point) const {
    // Both sides are squared: with a minimum of 2 m the limit is 4, and a breakable 1.5 m away
    // (2.25) blocks the point. A distance exactly equal to the minimum blocks it as well.
    const float limit = minDistanceBetweenBreakableObjects * minDistanceBetweenBreakableObjects;
    for (const auto& handle : breakableObjects) {
        const BreakableObject* other = handle.Get();
        // Breakables destroyed since they were placed no longer take up room.
        if (!other) continue;
        const glm::vec3 d = other->transform()->Position() - point;
        if (!(glm::dot(d, d) > limit)) return false;
    }
    return true;
}

void BreakablePlacement::Place(std::span<const engine::AssetRef<engine::Template>> types,
                               const glm::vec3& point, engine::Transform* parent) {
    // Type, copy and yaw are all drawn before the copy is looked up, so a missing copy uses up as
    // many random numbers as a placed one. The yaw is in whole degrees, 0 to 359.
    const int type = engine::Random::Range(0, static_cast<int>(types.size()));
    const int which = engine::Random::Range(0, 3);
    const int yaw = engine::Random::Range(0, 360);
    const auto copies = PreparedCopies(types[static_cast<std::size_t>(type)].Get());
    const BreakableObject* prepared = copies[static_cast<std::size_t>(which)].Get();
    if (!prepared) return;
    engine::GameObject* object = engine::Instantiate(*gameObject()->Scene(), *prepared->gameObject(), point,
                                                     engine::math::Yaw(static_cast<float>(yaw)));
    object->transform()->SetParent(parent, true);
    auto* breakable = object->GetComponent<BreakableObject>();
    // The clone takes its fragments from the prepared copy, whose PrepareFragments ran in
    // PrepareBreakables, so they are not prepared again for each placement.
    breakable->ShareFragments(*prepared);
    // The prepared copies are kept inactive, so the clone is switched on explicitly, once its
    // parent and fragments are set.
    object->SetActive(true);
    breakableObjects.emplace_back(breakable);
}

void BreakablePlacement::PlaceBreakables(LevelPrefabSticher& level) {
    const int rooms = DrawInclusive(breakableObjectInRoomsMinMax);
    const int corridors = DrawInclusive(breakableObjectInCorridorsMinMax);
    if (rooms < 1 && corridors < 1) return;
    // Free measures against this list, so breakables of an earlier run must not count. It is not
    // cleared between rooms and corridors.
    breakableObjects.clear();
    const auto types = PrefabsFor(level.DungeonLevel());
    // Place picks an index from this list, so an empty one must stop here.
    if (types.empty()) return;
    if (rooms >= 1) PlaceInRooms(level, types, rooms);
    if (corridors >= 1) PlaceInCorridors(level, types, corridors);
}

void BreakablePlacement::PlaceInRooms(LevelPrefabSticher& level,
                                      std::span<const engine::AssetRef<engine::Template>> types, int count) {
    const std::span<const RoomTreeNode> tree = level.LevelTree();
    // Holds tree indices rather than rooms, because an attempt needs both the node's rectangle and
    // the spawned room.
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(tree.size()); ++i)
        if (const RoomPrefab* room = level.SpawnedRoom(i); room && room->Type() == RoomType::normal)
            candidates.push_back(i);
    if (candidates.empty()) {
        engine::Log::Warning("Could not place all breakable objects in rooms");
        return;
    }
    const engine::Transform* space = level.transform();
    const float d = breakableObjectInRoomsDistance;
    int attempt = 0;
    while (attempt < kAttempts && count >= 1) {
        const int node = candidates[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(candidates.size())))];
        const int side = SideOf(engine::Random::Value());
        const RoomTreeNode& n = tree[static_cast<std::size_t>(node)];
        const Rect& rect = n.roomRect;
        const float h = n.globalHeight;
        glm::vec3 local(0.0f, h, 0.0f);
        // Sides 0 and 1 lie along the low and high z edges, 2 and 3 along the low and high x
        // edges; the rectangle's y is the level's z. The point sits d inside its edge and keeps d
        // from both corners: with x from 0 to 10 and d = 1, side 0 draws x between 1 and 9.
        switch (side) {
            case 0:
                local.x = engine::Random::Range(rect.x + d, rect.xMax() - d);
                local.z = rect.y + d;
                break;
            case 1:
                local.x = engine::Random::Range(rect.x + d, rect.xMax() - d);
                local.z = rect.yMax() - d;
                break;
            case 2:
                local.x = rect.x + d;
                local.z = engine::Random::Range(rect.y + d, rect.yMax() - d);
                break;
            default:
                local.x = rect.xMax() - d;
                local.z = engine::Random::Range(rect.y + d, rect.yMax() - d);
                break;
        }
        // The rectangle is in the level's local space, while the navigation mesh query and the
        // distance checks need world positions.
        const glm::vec3 point = space->TransformPoint(local);
        // Counted before the checks, so rejected points use up attempts too.
        ++attempt;

        // The clearance from the exits is kept where the breakable will stand: at the point the
        // navigation mesh gives (up to 0.3 m from the one drawn).
        engine::NavMeshHit hit;
        if (!engine::NavMesh::SamplePosition(point, kNavSampleRadius, &hit)) continue;
        RoomPrefab* room = level.SpawnedRoom(node);
        bool usable = true;
        // Exit positions are local to the room and go through its transform. A room without a
        // template has no exits to check.
        if (const RoomTemplate* shape = room->Template())
            for (const RoomExit& exit : shape->exits) {
                const glm::vec3 e = room->transform()->TransformPoint(exit.position) - hit.position;
                if (!(glm::dot(e, e) > kExitClearanceSquared)) {
                    usable = false;
                    break;
                }
            }
        if (!usable || !Free(hit.position)) continue;
        Place(types, hit.position, room->transform());
        --count;
    }
    if (attempt == kAttempts) engine::Log::Warning("Could not place all breakable objects in rooms");
}

void BreakablePlacement::PlaceInCorridors(LevelPrefabSticher& level,
                                          std::span<const engine::AssetRef<engine::Template>> types,
                                          int count) {
    // Lists each corridor separately, so all have the same chance regardless of how many belong to
    // one node. Those without a prefab are left out, since its transform gives the position and
    // the parent.
    std::vector<const SpawnedCorridor*> candidates;
    const int nodes = static_cast<int>(level.LevelTree().size());
    for (int i = 0; i < nodes; ++i)
        for (const SpawnedCorridor& corridor : level.SpawnedCorrdiors(i))
            if (corridor.prefab) candidates.push_back(&corridor);
    if (candidates.empty()) {
        engine::Log::Warning("Could not place all breakable objects in corridors");
        return;
    }
    const LevelGeneratorSettings* settings = level.settings.Get();
    // Without settings, these fallback sizes keep placement working.
    const glm::vec3 sizes = settings ? settings->corridorSizes : glm::vec3(4.0f, 4.0f, 3.0f);
    const float d = breakableObjectInCorridorsDistance;
    int attempt = 0;
    while (attempt < kAttempts && count >= 1) {
        const SpawnedCorridor& c = *candidates[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(candidates.size())))];
        const float s = engine::Random::Value() > 0.5f ? -1.0f : 1.0f;
        engine::Transform* corridor = c.prefab->transform();
        const glm::vec3 base = corridor->Position();
        // On an axis the corridor runs along, the offset is random; on the other it is fixed, with
        // s choosing the side. With sizes 4 by 4, d = 0.5 and a direction along x, x falls between
        // -1.5 and 1.5 and z is 0.5 or -0.5.
        float x, z;
        if (c.direction.x != 0.0f)
            x = engine::Random::Range(d - sizes.x / 2.0f, sizes.x / 2.0f - d);
        else
            x = s * (sizes.y / 4.0f - d);
        if (c.direction.y != 0.0f)
            z = engine::Random::Range(d - sizes.y / 2.0f, sizes.y / 2.0f - d);
        else
            z = s * (sizes.x / 4.0f - d);
        // The offset is added along world axes, not turned by the corridor's rotation. Unlike in
        // rooms, the point is not moved onto the navigation mesh or checked against exits.
        const glm::vec3 point = base + glm::vec3(x, 0.0f, z);
        ++attempt;
        if (!Free(point)) continue;
        Place(types, point, corridor);
        --count;
    }
    if (attempt == kAttempts) engine::Log::Warning("Could not place all breakable objects in corridors");
}

}  // namespace LevelGeneration
