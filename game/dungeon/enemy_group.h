#pragma once
// EnemyGroup: one kind of enemy a level group sends into its rooms, with what it costs a wave.
// Authored in a LevelEnemies file (content/dungeon/enemies_*.json):
//     {"name": "Grunts", "prefabs": ["templates/characters/grunt.json"], "cost": 1, "levelMinMax": [1, 3]}
//  - "prefabs": the enemy templates; every enemy placed is one of them, drawn at random;
//  - "cost": taken from the wave's budget per enemy of this group; a group is affordable while its
//    cost is below what is left (strictly);
//  - "levelMinMax": the dungeon levels x to y inclusive in which the group may appear;
//  - "roomTypes" (optional): the room types ("normal", "endroom", "boss") the group is kept for. Such
//    a group comes only with a room's last wave, and is drawn there before the general groups (a
//    boss arrives with the last wave, with whatever adds the budget leaves);
//  - "maxPerRoom" (optional, 0 = no limit): at most this many of the group in one room.
// Loading reports: no prefabs or an empty entry, a negative cost, an upper level below the lower.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/asset_ref.h"
#include "game/dungeon/room_type.h"

namespace engine {
class Binder;
class Template;
}  // namespace engine

namespace LevelGeneration {

struct EnemyGroup {
    std::string name;
    // [Limit: at least one, none empty]
    std::vector<engine::AssetRef<engine::Template>> prefabs;
    // Budget spent per enemy placed. [Limit: >= 0]
    float cost = 1.0f;
    glm::ivec2 levelMinMax{1, 1000};
    std::vector<std::string> roomTypes;  // empty: every room
    int maxPerRoom = 0;                  // [Limit: >= 0; 0 = no limit]

    // Kept for some room types only.
    bool Restricted() const { return !roomTypes.empty(); }
    // May come into a room of `type` (a restricted group only into its types).
    bool ForRoom(RoomType type) const;

    bool AppearsOn(int dungeonLevel) const {
        return levelMinMax.x <= dungeonLevel && dungeonLevel <= levelMinMax.y;
    }
    // Can be placed on `dungeonLevel` with `budget` left.
    bool Affordable(float budget, int dungeonLevel) const { return cost < budget && AppearsOn(dungeonLevel); }

    void Fields(engine::Binder& b);
};

}  // namespace LevelGeneration
