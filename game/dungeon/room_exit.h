#pragma once
// RoomExit: one opening on the side of a room template, and the quarter-turn rules that place it.
//
// A room is placed with a whole number of quarter turns q about the vertical axis (0 to 3; other
// values are taken modulo 4). A yaw of +90 degrees maps (x, y, z) to (z, y, -x), so:
//   RotatedDirection(q): (dx, dy) -> q 0: (dx, dy), 1: (dy, -dx), 2: (-dx, -dy), 3: (-dy, dx)
//   RotatedPosition(q):  (x, y, z) -> q 0: (x, y, z), 1: (z, y, -x), 2: (-x, y, -z), 3: (-z, y, x)
// Both are exact (no trigonometry), so exits of rooms joined by the generator meet exactly. The
// height (y) is never changed.
#include <array>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Binder;
}

namespace LevelGeneration {

struct RoomExit {
    // The exit point in the template's local space, on the room rectangle's edge; y is the floor
    // height of the opening. [Units: m]
    glm::vec3 position{0.0f};
    // Outward direction in the flat plane at rotation 0: (1, 0), (-1, 0), (0, 1) or (0, -1).
    glm::vec2 direction{1.0f, 0.0f};

    glm::vec2 RotatedDirection(int quarterCount) const;
    glm::vec3 RotatedPosition(int quarterCount) const;

    // Reading checks that the direction is one of the four axis unit vectors.
    void Fields(engine::Binder& b);

    // Yaw of each quarter count: 0 -> identity, 1 -> 90, 2 -> 180, 3 -> 270 degrees.
    static constexpr std::array<glm::quat, 4> rotationsByQuarters{
        glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
        glm::quat(0.70710678f, 0.0f, 0.70710678f, 0.0f),
        glm::quat(0.0f, 0.0f, 1.0f, 0.0f),
        glm::quat(-0.70710678f, 0.0f, 0.70710678f, 0.0f),
    };

    // Orientation of an exit blocker facing each exit direction: (1, 0) -> identity,
    // (-1, 0) -> yaw 180, (0, 1) -> yaw 90, (0, -1) -> yaw 270.
    struct DirectionRotation {
        glm::vec2 direction;
        glm::quat rotation;
    };
    static constexpr std::array<DirectionRotation, 4> rotationsByDirection{{
        {{1.0f, 0.0f}, rotationsByQuarters[0]},
        {{-1.0f, 0.0f}, rotationsByQuarters[2]},
        {{0.0f, 1.0f}, rotationsByQuarters[1]},
        {{0.0f, -1.0f}, rotationsByQuarters[3]},
    }};
    // The rotationsByDirection entry for `direction`; identity for a direction not in the table.
    static glm::quat RotationForDirection(const glm::vec2& direction);

    // Quarter count in 0..3 for any integer.
    static int WrapQuarters(int quarterCount) { return ((quarterCount % 4) + 4) % 4; }
    // Exit directions compare equal when the squared length of their difference is below 1e-10.
    static bool SameDirection(const glm::vec2& a, const glm::vec2& b);
    // True for the four axis unit vectors.
    static bool IsAxisDirection(const glm::vec2& direction);
};

}  // namespace LevelGeneration
