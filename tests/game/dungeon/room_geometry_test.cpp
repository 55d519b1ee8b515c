// Quarter turns of exits and room footprints, corridor rectangles and the strict overlap rule.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/dungeon/dungeon_utils.h"
#include "game/dungeon/rect.h"
#include "game/dungeon/room_exit.h"
#include "game/dungeon/room_template.h"

namespace {

using namespace LevelGeneration;

// Checks the geometry helpers against tables of hand-worked values, with no scene or fixture
// behind them. Each test builds its own inputs, so the tests share no changing state and can run
// in any order. Exits and room sizes are taken through quarter turns 0 to 3 and compared exactly,
// so a result that is off by a rounding error fails. The rectangle tests write a Rect as its
// minimum corner followed by width and height.
TEST(RoomExitTest, RotatedDirectionTurnsEachAxisByQuarters) {
    struct Case {
        glm::vec2 direction;
        // Index q holds the expected direction after q quarter turns, so index 0 repeats the
        // input.
        glm::vec2 byQuarter[4];
    };
    // A yaw of +90 maps +x to -z and +z to +x.
    const Case cases[] = {
        {{1, 0}, {{1, 0}, {0, -1}, {-1, 0}, {0, 1}}},
        {{-1, 0}, {{-1, 0}, {0, 1}, {1, 0}, {0, -1}}},
        {{0, 1}, {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}},
        {{0, -1}, {{0, -1}, {-1, 0}, {0, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        RoomExit exit{{0, 0, 0}, c.direction};
        for (int q = 0; q < 4; ++q) {
            EXPECT_EQ(exit.RotatedDirection(q), c.byQuarter[q]) << "direction " << c.direction.x << ","
                                                                << c.direction.y << " q " << q;
            // Counts 4 to 7 must match 0 to 3: five turns take +x to -z, just as one does.
            EXPECT_EQ(exit.RotatedDirection(q + 4), c.byQuarter[q]) << "quarter counts wrap";
        }
    }
}

TEST(RoomExitTest, RotatedPositionMatchesTheQuarterRotationsAndKeepsHeight) {
    const RoomExit exit{{3, 1.5f, -2}, {1, 0}};
    // Each turn takes (x, z) to (z, -x) and leaves y alone: (3, -2), (-2, -3), (-3, 2), (2, 3).
    const glm::vec3 expected[4] = {{3, 1.5f, -2}, {-2, 1.5f, -3}, {-3, 1.5f, 2}, {2, 1.5f, 3}};
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(exit.RotatedPosition(q), expected[q]) << "q " << q;
        // The exact mapping is what the quarter-turn table does to the point.
        const glm::vec3 viaTable = RoomExit::rotationsByQuarters[q] * exit.position;
        // Multiplying by the table's rotation can leave small rounding errors, hence a tolerance
        // here but not for RotatedPosition.
        EXPECT_NEAR(viaTable.x, expected[q].x, 1e-5f);
        EXPECT_NEAR(viaTable.y, expected[q].y, 1e-5f);
        EXPECT_NEAR(viaTable.z, expected[q].z, 1e-5f);
    }
}

TEST(RoomTemplateTest, RotatedSizeSwapsExtentsOnOddQuarters) {
    RoomTemplate room;
    // The sides differ so that a missing swap shows up.
    room.size = {8, 20};
    EXPECT_EQ(room.RotatedSize(0), glm::vec2(8, 20));
    EXPECT_EQ(room.RotatedSize(1), glm::vec2(20, 8));
    EXPECT_EQ(room.RotatedSize(2), glm::vec2(8, 20));
    EXPECT_EQ(room.RotatedSize(3), glm::vec2(20, 8));
}

TEST(RectTest, RectFromDragPointsTakesEitherCornerOrder) {
    struct Case {
        glm::vec2 p1, p2;
        Rect expected;
    };
    const Case cases[] = {
        {{1, 2}, {4, 6}, {1, 2, 3, 4}},    // delta (-, -): p1 is the min corner
        {{4, 2}, {1, 6}, {1, 2, 3, 4}},    // delta (+, -)
        {{1, 6}, {4, 2}, {1, 2, 3, 4}},    // delta (-, +)
        {{4, 6}, {1, 2}, {1, 2, 3, 4}},    // delta (+, +): p2 is the min corner
        {{5, 1}, {5, -3}, {5, -3, 0, 4}},  // zero width: a vertical line
        {{2, 2}, {2, 2}, {2, 2, 0, 0}},
    };
    // The corner is the smaller value on each axis and the size is the absolute difference: (4, 2)
    // and (1, 6) give corner (1, 2) and size (3, 4).
    for (const Case& c : cases) EXPECT_EQ(Utils::RectFromDragPoints(c.p1, c.p2), c.expected);
}

// Ranges must cross on both axes, with shared borders not counting. A zero-width line at x = 5
// passes, since 0 < 5 < 10, but one at x = 0 fails.
TEST(RectTest, OverlapIsStrictOnEverySide) {
    const Rect a{0, 0, 10, 10};
    struct Case {
        Rect b;
        bool overlaps;
        const char* what;
    };
    const Case cases[] = {
        {{5, 5, 10, 10}, true, "corner overlap"},
        {{2, 2, 3, 3}, true, "contained"},
        {{-5, -5, 20, 20}, true, "containing"},
        {{10, 0, 5, 10}, false, "touching the right edge"},
        {{-5, 0, 5, 10}, false, "touching the left edge"},
        {{0, 10, 10, 5}, false, "touching the top edge"},
        {{10, 10, 5, 5}, false, "touching a corner"},
        {{5, -2, 0, 4}, true, "zero-width line strictly inside the x range"},
        {{0, -2, 0, 4}, false, "zero-width line on the left edge"},
        {{10, 2, 0, 4}, false, "zero-width line on the right edge"},
        {{-2, 5, 4, 0}, true, "zero-height line crossing into the rectangle"},
        {{2, 0, 4, 0}, false, "zero-height line along the bottom edge"},
        {{20, 20, 1, 1}, false, "apart"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.Overlaps(c.b), c.overlaps) << c.what;
        // Overlap has to be symmetric, also when one side has no area.
        EXPECT_EQ(c.b.Overlaps(a), c.overlaps) << c.what << " (swapped)";
    }
    // Two crossing lines overlap; two lines on one coordinate do not.
    EXPECT_TRUE((Rect{0, 5, 10, 0}).Overlaps(Rect{5, 0, 0, 10}));
    // The x ranges 0 to 10 and 2 to 12 cross, but both lines lie at y = 5 and 5 < 5 is false. The
    // extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_FALSE((Rect{0, 5, 10, 0}).Overlaps(Rect{2, 5, 10, 0}));
}

}  // namespace
