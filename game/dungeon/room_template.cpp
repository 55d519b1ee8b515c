/*
 * Answers how a room shape measures and whether it may be placed after quarter turns, and binds
 * and checks its authored data. Both rotation queries wrap the count the same way, so they agree
 * on which turn is meant. Validation only reports to the binder and carries on after a problem, so
 * one load can list several.
 */
#include "game/dungeon/room_template.h"

#include <cmath>
#include <string>

#include "engine/core/binder.h"
#include "game/dungeon/int_pair_field.h"

namespace LevelGeneration {

glm::vec2 RoomTemplate::RotatedSize(int quarterCount) const {
    // An odd number of quarter turns swaps the extents: 8 x 20 becomes 20 x 8 after one turn.
    return (RoomExit::WrapQuarters(quarterCount) & 1) ? glm::vec2(size.y, size.x) : size;
}

bool RoomTemplate::AllowsRotation(int quarterCount) const {
    switch (RoomExit::WrapQuarters(quarterCount)) {
        case 1: return rotatableBy90;
        case 2: return rotatableBy180;
        case 3: return rotatableBy270;
        default: return true;
    }
}

void RoomTemplate::Fields(engine::Binder& b) {
    b("name", name);
    b("size", size);
    b("exits", exits);
    b("rotatableBy90", rotatableBy90);
    b("rotatableBy180", rotatableBy180);
    b("rotatableBy270", rotatableBy270);
    b("roomType", roomType);
    b("enemiesBudgetMinMax", enemiesBudgetMinMax);
    b("maxEnemies", maxEnemies);
    BindIntPair(b, "wavesCountMinMax", wavesCountMinMax);
}

void RoomTemplate::Validate(engine::Binder& b) const {
    if (name.empty()) b.Problem("name", "must not be empty");
    // Written as negated comparisons so that NaN is reported too.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) b.Problem("size", "both extents must be > 0");
    if (exits.empty()) b.Problem("exits", "a room needs at least one exit");
    if (!(enemiesBudgetMinMax.x >= 0.0f) || enemiesBudgetMinMax.y < enemiesBudgetMinMax.x)
        b.Problem("enemiesBudgetMinMax", "needs 0 <= x <= y");
    if (wavesCountMinMax.y < wavesCountMinMax.x)
        b.Problem("wavesCountMinMax", "the upper bound is below the lower bound");
    // An exit sits on the side its direction points out of, within that side's length.
    const float tolerance = 1e-3f;
    const glm::vec2 half = size * 0.5f;
    for (std::size_t i = 0; i < exits.size(); ++i) {
        const RoomExit& e = exits[i];
        if (!RoomExit::IsAxisDirection(e.direction)) continue;  // reported while reading
        const bool alongX = std::fabs(e.direction.x) > 0.5f;
        const float along = alongX ? e.position.x : e.position.z;   // distance out of the centre
        const float across = alongX ? e.position.z : e.position.x;  // position along the side
        const float sideHalf = alongX ? half.x : half.y;
        const float lengthHalf = alongX ? half.y : half.x;
        const float sign = alongX ? e.direction.x : e.direction.y;
        // The exit must lie at half the extent on the side it faces, and no further along that
        // side than its half length. For size 8 x 20 and direction (0, 1), z must be 10 and x
        // within -4..4; direction (0, -1) needs z = -10.
        if (std::fabs(along - sign * sideHalf) > tolerance || std::fabs(across) > lengthHalf + tolerance)
            b.Problem("exits", "exit " + std::to_string(i) +
                                   " does not lie on the side of the room rectangle its direction faces");
    }
}

}  // namespace LevelGeneration
