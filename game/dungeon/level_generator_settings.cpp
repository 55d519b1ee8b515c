/*
 * Binds the generator's authored settings and checks them in a separate, const pass that only
 * reports. Each problem goes to the binder and the checks carry on, so one load can show several
 * faults at once. Room names are compared across all four room lists together, not list by list.
 */
#include "game/dungeon/level_generator_settings.h"

#include <map>
#include <string>
#include <utility>

#include "engine/core/binder.h"
#include "game/dungeon/int_pair_field.h"

namespace LevelGeneration {

void LevelGeneratorSettings::Fields(engine::Binder& b) {
    b("dungeonLevel", dungeonLevel);
    b("maxDimensions", maxDimensions);
    BindIntPair(b, "mainBranchLengthMinMax", mainBranchLengthMinMax);
    BindIntPair(b, "secondaryBranchesCountMinMax", secondaryBranchesCountMinMax);
    BindIntPair(b, "secondaryBranchLengthMinMax", secondaryBranchLengthMinMax);
    b("normalRooms", normalRooms);
    b("startingRooms", startingRooms);
    b("specialRooms", specialRooms);
    b("corridorSizes", corridorSizes);
    b("tutorialRooms", tutorialRooms);
}

namespace {

// The two checks are independent: [0, -1] with lowest 1 gives two reports. Equal bounds pass.
void RequireOrderedRange(engine::Binder& b, const char* name, const glm::ivec2& range, int lowest) {
    if (range.y < range.x) b.Problem(name, "the upper bound is below the lower bound");
    if (range.x < lowest) b.Problem(name, "the lower bound must be >= " + std::to_string(lowest));
}

}  // namespace

void LevelGeneratorSettings::Validate(engine::Binder& b) const {
    if (dungeonLevel < 1) b.Problem("dungeonLevel", "must be >= 1");
    // Written as a negated comparison so that NaN is reported too; a plain <= 0 test would let it
    // through.
    if (!(maxDimensions.x > 0.0f) || !(maxDimensions.y > 0.0f)) b.Problem("maxDimensions", "must be > 0");
    RequireOrderedRange(b, "mainBranchLengthMinMax", mainBranchLengthMinMax, 1);
    RequireOrderedRange(b, "secondaryBranchesCountMinMax", secondaryBranchesCountMinMax, 0);
    RequireOrderedRange(b, "secondaryBranchLengthMinMax", secondaryBranchLengthMinMax, 0);
    if (normalRooms.empty()) b.Problem("normalRooms", "needs at least one room");
    if (startingRooms.empty()) b.Problem("startingRooms", "needs at least one room");
    if (!(corridorSizes.x >= 0.0f) || !(corridorSizes.y >= 0.0f) || !(corridorSizes.z > 0.0f))
        b.Problem("corridorSizes", "lengths must be >= 0 and the width > 0");
    for (const SpecialRoom& special : specialRooms) special.Validate(b, "specialRooms");

    // Rooms are told apart by name (in tools, logs and the room objects' names).
    std::map<std::string, std::pair<const RoomTemplate*, std::string>> byName;
    // The lambda shares byName between its calls, so a normal room and a tutorial room with one
    // name are also found.
    auto checkList = [&](const char* field, const std::vector<engine::AssetRef<RoomTemplate>>& list) {
        for (const auto& ref : list) {
            if (ref.Empty()) {
                b.Problem(field, "has an empty entry");
                continue;
            }
            const RoomTemplate* room = ref.Get();
            if (!room) continue;  // the loader reports unresolved references
            auto [it, added] = byName.emplace(room->name, std::make_pair(room, ref.Path()));
            // One template may be listed repeatedly, because the pointers match. Only a different
            // template under a known name is reported, and it is compared with the first one met.
            if (!added && it->second.first != room)
                b.Problem(field, "templates " + it->second.second + " and " + ref.Path() +
                                     " share the name \"" + room->name + "\"");
        }
    };
    checkList("normalRooms", normalRooms);
    checkList("startingRooms", startingRooms);
    for (const SpecialRoom& special : specialRooms) checkList("specialRooms", special.roomPrefabs);
    checkList("tutorialRooms", tutorialRooms);
}

}  // namespace LevelGeneration
