/*
 * Turns exits by swapping and negating components, and matches directions against the four axes of
 * a table within a small tolerance. The same matching picks the rotation for a direction and
 * checks directions as they are read.
 */
#include "game/dungeon/room_exit.h"

#include "engine/core/binder.h"

namespace LevelGeneration {

glm::vec2 RoomExit::RotatedDirection(int quarterCount) const {
    const glm::vec2 d = direction;
    // Wrapping first makes negative counts work: -1 becomes 3, which turns (1, 0) into (0, 1).
    switch (WrapQuarters(quarterCount)) {
        case 1: return {d.y, -d.x};
        case 2: return {-d.x, -d.y};
        case 3: return {-d.y, d.x};
        default: return d;
    }
}

glm::vec3 RoomExit::RotatedPosition(int quarterCount) const {
    const glm::vec3 p = position;
    switch (WrapQuarters(quarterCount)) {
        case 1: return {p.z, p.y, -p.x};
        case 2: return {-p.x, p.y, -p.z};
        case 3: return {-p.z, p.y, p.x};
        default: return p;
    }
}

glm::quat RoomExit::RotationForDirection(const glm::vec2& d) {
    for (const DirectionRotation& entry : rotationsByDirection)
        if (SameDirection(entry.direction, d)) return entry.rotation;
    return rotationsByQuarters[0];
}

bool RoomExit::SameDirection(const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 d = a - b;
    // The limit is on the squared length, so directions less than 0.00001 apart count as the same.
    return d.x * d.x + d.y * d.y < 1e-10f;
}

bool RoomExit::IsAxisDirection(const glm::vec2& d) {
    for (const DirectionRotation& entry : rotationsByDirection)
        if (SameDirection(entry.direction, d)) return true;
    return false;
}

void RoomExit::Fields(engine::Binder& b) {
    b("position", position);
    b("direction", direction);
    if (b.Reading() && !IsAxisDirection(direction))
        b.Problem("direction", "must be one of [1, 0], [-1, 0], [0, 1], [0, -1]");
}

}  // namespace LevelGeneration
