/*
 * Scatters traps over a freshly generated level by rejection sampling: draw a normal room and a
 * point in it, test the point, and either place a trap or try again. Awake subscribes PlaceTraps
 * to the generator on the same object, so each new level triggers a run. Each placed trap joins
 * _traps, which both answers Traps() and keeps later draws at their distance.
 */
#include "game/dungeon/trap_placement.h"

#include <glm/geometric.hpp>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "game/dungeon/breakable_placement.h"
#include "game/dungeon/int_pair_field.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/world/breakable_object.h"

namespace LevelGeneration {

namespace {

constexpr int kAttemptsPerTrap = 100;
constexpr float kNavSampleRadius = 0.5f;  // [Units: m]

// Compares squared lengths, which needs no square root. A point exactly at the distance does not
// count as farther.
bool Farther(const glm::vec3& a, const glm::vec3& b, float distance) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) > distance * distance;
}

}  // namespace

void TrapPlacement::Fields(engine::Binder& b) {
    b("trapPrefabs", trapPrefabs);
    BindIntPair(b, "trapsInRoomsMinMax", trapsInRoomsMinMax);
    b("fromDungeonLevel", fromDungeonLevel);
    b("inset", inset);
    b("distanceFromExits", distanceFromExits);
    b("distanceBetweenTraps", distanceBetweenTraps);
    b("distanceFromBreakables", distanceFromBreakables);
    if (!b.Reading()) return;
    if (trapsInRoomsMinMax.y < trapsInRoomsMinMax.x)
        b.Problem("trapsInRoomsMinMax", "the upper bound is below the lower bound");
    if (trapsInRoomsMinMax.y > 0 && trapPrefabs.empty())
        b.Problem("trapPrefabs", "traps are to be placed, but there is no trap template");
    b.RequireRange("inset", inset, 0.0f, 100.0f);
    b.RequireRange("distanceFromExits", distanceFromExits, 0.0f, 100.0f);
    b.RequireRange("distanceBetweenTraps", distanceBetweenTraps, 0.0f, 1000.0f);
    b.RequireRange("distanceFromBreakables", distanceFromBreakables, 0.0f, 100.0f);
}

// The generator is held through a handle, so the callback and OnDestroy do nothing once it is
// gone.
void TrapPlacement::Awake() {
    LevelPrefabSticher* level = gameObject()->GetComponent<LevelPrefabSticher>();
    _level = level;
    if (level)
        _subscription = level->OnLevelGenerated().Subscribe([this] {
            if (LevelPrefabSticher* l = _level.Get()) PlaceTraps(*l);
        });
}

void TrapPlacement::OnDestroy() {
    if (LevelPrefabSticher* level = _level.Get()) level->OnLevelGenerated().Unsubscribe(_subscription);
}

void TrapPlacement::PlaceTraps(LevelPrefabSticher& level) {
    // Cleared before the early returns, so a level without traps does not keep reporting those of
    // the previous one.
    _traps.clear();
    if (level.DungeonLevel() < fromDungeonLevel || trapPrefabs.empty()) return;
    // The integer range excludes its upper end, hence the + 1: bounds of 1 and 3 give 1, 2 or 3.
    // Equal bounds give that number without a draw.
    int count = trapsInRoomsMinMax.y <= trapsInRoomsMinMax.x
                    ? trapsInRoomsMinMax.x
                    : engine::Random::Range(trapsInRoomsMinMax.x, trapsInRoomsMinMax.y + 1);
    const std::span<const RoomTreeNode> tree = level.LevelTree();
    std::vector<int> candidates;
    // Node 0 is the starting room, so the search begins at 1.
    for (int i = 1; i < static_cast<int>(tree.size()); ++i)
        if (const RoomPrefab* room = level.SpawnedRoom(i); room && room->Type() == RoomType::normal)
            candidates.push_back(i);
    if (candidates.empty() || count < 1) return;
    const BreakablePlacement* breakables = gameObject()->GetComponent<BreakablePlacement>();
    const engine::Transform* space = level.transform();

    // The attempt limit ends the loop even when no free spot is left, so a crowded level may get
    // fewer traps than drawn.
    for (int attempt = 0; attempt < count * kAttemptsPerTrap && count >= 1; ++attempt) {
        const int node = candidates[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(candidates.size())))];
        const RoomTreeNode& n = tree[static_cast<std::size_t>(node)];
        const Rect& rect = n.roomRect;
        // With an inset of 2, a side of 4 or less leaves no interval to draw from, so the attempt
        // is spent without a point.
        if (rect.width <= 2.0f * inset || rect.height <= 2.0f * inset) continue;
        const float x = engine::Random::Range(rect.x + inset, rect.xMax() - inset);
        const float z = engine::Random::Range(rect.y + inset, rect.yMax() - inset);
        // The rectangle lies in the generator's local ground plane: its y axis is local z, and the
        // height comes from the node.
        const glm::vec3 point = space->TransformPoint({x, n.globalHeight, z});

        RoomPrefab* room = level.SpawnedRoom(node);
        bool usable = true;
        // Exit positions are local to the template, so the room's transform brings them to world
        // space, its rotation included.
        if (const RoomTemplate* shape = room->Template())
            for (const RoomExit& exit : shape->exits)
                usable = usable &&
                         Farther(room->transform()->TransformPoint(exit.position), point, distanceFromExits);
        // Empty handles are passed over, so a trap that no longer exists blocks nothing.
        for (const auto& trap : _traps)
            usable = usable && (!trap || Farther(trap->transform()->Position(), point, distanceBetweenTraps));
        if (breakables)
            for (const auto& breakable : breakables->BreakableObjects())
                usable = usable && (!breakable || Farther(breakable->transform()->Position(), point,
                                                          distanceFromBreakables));
        engine::NavMeshHit hit;
        // The navigation mesh is sampled only for points that passed every distance test.
        if (!usable || !engine::NavMesh::SamplePosition(point, kNavSampleRadius, &hit)) continue;

        const int type = engine::Random::Range(0, static_cast<int>(trapPrefabs.size()));
        // Draws 0 to 3, giving a yaw of 0, 90, 180 or 270 degrees.
        const int quarters = engine::Random::Range(0, 4);
        const engine::Template* tmpl = trapPrefabs[static_cast<std::size_t>(type)].Get();
        if (!tmpl) continue;
        engine::GameObject* trap =
            engine::Instantiate(*gameObject()->Scene(), *tmpl, hit.position,
                                engine::math::Yaw(90.0f * static_cast<float>(quarters)));
        trap->transform()->SetParent(room->transform(), true);
        _traps.emplace_back(trap);
        --count;
    }
}

}  // namespace LevelGeneration
