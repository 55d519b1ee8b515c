#pragma once
// EnemyPopulation: fills the rooms of a freshly built level with their enemy waves. Every enemy of
// the level is made here, while the level is built, so that rooms only activate objects in play.
//
// A room (its RoomTemplate's population fields) is left alone when it already has waves (authored
// ones are kept) or when its `maxEnemies` is 0 or less. Otherwise it gets W waves: 1, unless the
// room's or the level group's range asks for more, when W is drawn from max(room x, group x) to
// max(room y, group y), both inclusive. Each wave:
//  - draws its budget from the room's `enemiesBudgetMinMax`;
//  - makes at most kPassesPerWave passes; a pass picks one of the affordable enemy groups (cost
//    strictly below the budget left, dungeon level within its levelMinMax) at random, looks for a
//    spot — a random point of the room's rectangle at its floor height, taken to the level's space
//    and moved to the nearest point of the navigation mesh within kSampleRadius, up to
//    kPositionTries points ("Failed to find suitable position" when none lands on the mesh) — and
//    places one enemy of the group there, which costs the group's cost;
//  - is complete as soon as it holds `maxEnemies` enemies or no group is affordable any more. A
//    complete wave with enemies is added to the room; one that ends up empty is not (an empty wave
//    would end the room's fight before the waves after it). A wave still incomplete after its last
//    pass is abandoned with "Could not place all enemies in room <room name>"; the enemies made
//    for it stay inactive and go with the level.
// An enemy is an instance of one of its group's templates, drawn at random, placed on the point
// (warped there when it has a navigation agent) and deactivated. A character stays at the scene
// root, is listed in `spawnedCharacters` (the level removes it) and gets a CharacterWaveEnemy; any
// other object goes under the room: it fights when it has a wave-enemy component, and is a plain
// object of the wave otherwise.
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "game/dungeon/enemy_group.h"
#include "game/dungeon/room_prefab.h"
#include "game/dungeon/room_tree_node.h"

namespace engine {
class Transform;
}

namespace LevelGeneration {

class EnemyPopulation {
public:
    static constexpr int kPassesPerWave = 10;
    static constexpr int kPositionTries = 10;
    static constexpr float kSampleRadius = 10.0f;  // [Units: m]

    // What a level's rooms are filled from.
    struct Context {
        std::span<const EnemyGroup> enemyGroups;  // the level group's, in draw order
        glm::ivec2 wavesMinMax{1, 1};             // the level group's wave counts
        int dungeonLevel = 1;
        // The level's space (the generator), where the nodes' rectangles lie; null: world space.
        const engine::Transform* placement = nullptr;
    };

    // Fills the waves of `room`, the room standing for `node`.
    void PopulateRoom(const Context& context, const RoomTreeNode& node, RoomPrefab& room,
                      std::vector<RoomPrefab::WaveMember>& spawnedCharacters);

private:
    // Fills _affordable with the indexes of the groups affordable with `budget` in this room and
    // wave (the groups kept for the room's type first: when one of them is affordable, only those);
    // false when none is.
    bool CollectAffordable(const Context& context, float budget, RoomType roomType, bool lastWave);
    bool AnyAffordable(const Context& context, float budget, RoomType roomType, bool lastWave) const;
    bool Eligible(const EnemyGroup& group, std::size_t index, float budget, const Context& context,
                  RoomType roomType, bool lastWave) const;
    static bool FindPoint(const Context& context, const RoomTreeNode& node, glm::vec3& point);
    // One enemy of `group` at `point`, deactivated, added to `wave`; false when its template is
    // missing.
    static bool PlaceEnemy(const EnemyGroup& group, const glm::vec3& point, RoomPrefab& room,
                           RoomPrefab::EnemyWave& wave, std::vector<RoomPrefab::WaveMember>& spawnedCharacters);

    std::vector<int> _affordable;    // scratch
    std::vector<int> _placedInRoom;  // per group, this room's count
};

}  // namespace LevelGeneration
