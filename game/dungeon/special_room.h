#pragma once
// SpecialRoom: one kind of special room (boss rooms, end rooms, shrines ...) that the level
// generator spreads over a level's tree, with where it may go and how many a level gets.
//
// Authored, in the generator settings' "specialRooms" list:
//     {"name": "Boss", "roomPrefabs": ["dungeon/rooms/boss_arena.json"], "countMinMax": [1, 1],
//      "placement": "branch_end_everyNthLevel", "everyNthLevel": 3, "minDistanceFromStart": 2,
//      "minimizeRepeating": false}
// The runtime fields are the generator's working values while it grows a tree; they are never read
// from or written to content.
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/asset_ref.h"
#include "game/dungeon/room_template.h"

namespace engine {
class Binder;
}

namespace LevelGeneration {

// Where in the tree a special room kind may go.
enum class SpecialRoomBranchPlacement {
    both = 0,                      // main branch from minDistanceFromStart on, or any secondary slot
    main = 1,                      // main branch from minDistanceFromStart on
    secondary = 2,                 // any slot of a secondary branch
    branch_end_normal = 3,         // last slot of a branch, except on every Nth level
    branch_end_everyNthLevel = 4,  // last slot of a branch, only on every Nth level
};

inline std::span<const char* const> EnumNames(SpecialRoomBranchPlacement*) {
    static constexpr const char* names[] = {"both", "main", "secondary", "branch_end_normal",
                                            "branch_end_everyNthLevel"};
    return names;
}

struct SpecialRoom {
    // Label for designers.
    std::string name;
    // The templates of this kind. [Limit: not empty when countMinMax.y > 0]
    std::vector<engine::AssetRef<RoomTemplate>> roomPrefabs;
    // How many rooms of this kind a level gets, drawn from x to y inclusive. [Limit: 0 <= x <= y]
    glm::ivec2 countMinMax{1, 1};
    SpecialRoomBranchPlacement placement = SpecialRoomBranchPlacement::both;
    // Period in dungeon levels of the branch-end placements; negative: no period.
    // [Limit: != 0 for branch_end_normal, >= 1 for branch_end_everyNthLevel]
    int everyNthLevel = -1;
    // Smallest local branch level a room of this kind may take on the main branch; also used when
    // counting the slots still able to take it.
    int minDistanceFromStart = 0;
    // Spread the use of the templates evenly across generated levels.
    bool minimizeRepeating = false;

    // ---- runtime (per attempt unless noted) ----
    int remainingCount = 0;           // rooms of this kind still to place in the tree being grown
    int remainingPossibleRooms = 0;   // slots still able to take this kind (last computed)
    float chance = 0.0f;              // probability weight for the current slot
    float chanceSum = 0.0f;           // start of this kind's interval on the current slot's weight line
    // Per template: how often it was used in spawned levels (kept across levels).
    std::vector<int> repeatCounters;
    // Per template: repeatCounters plus the picks of the tree being grown.
    std::vector<int> newRepeatCounters;

    void Fields(engine::Binder& b);
    // Reports the authored limits above (called by the settings' validation).
    void Validate(engine::Binder& b, const char* field) const;
};

// True when dungeon level `level` is a multiple of `period`; never for a period of 0. Safe for every
// pair of ints: every level is a multiple of -1 (INT_MIN % -1 itself would overflow and trap).
inline bool IsMultipleOfPeriod(int level, int period) {
    return period != 0 && (period == -1 || level % period == 0);
}

}  // namespace LevelGeneration
