// ConnectRoom: which exits and quarter turns a template may join a parent with, and where it lands.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "engine/core/random.h"
#include "game/dungeon/level_tree_generator.h"
#include "tests/game/dungeon/dungeon_test_rooms.h"

namespace {

using namespace LevelGeneration;
using namespace DungeonTest;

class ConnectRoomTest : public ::testing::Test {
protected:
    ConnectRoomTest() {
        // Exits at different heights, off-centre; corridors of different lengths along x and z.
        parentRoom = Room("parent", {10, 6}, {{{5, 0, 1}, kPlusX}, {{-2, 1, 3}, kPlusZ}});
        childRoom = Room("child", {4, 8}, {{{-2, 0.5f, 2}, kMinusX}, {{1, 0, 4}, kPlusZ}});
        settings.corridorSizes = {4, 6, 3};
        settings.startingRooms = Refs({&parentRoom});
        settings.normalRooms = Refs({&childRoom});
    }

    // A generator whose tree holds only the parent, unrotated at the origin.
    LevelTreeGenerator Generator() {
        LevelTreeGenerator g(settings);
        RoomTreeNode start;
        start.roomPrefab = &parentRoom;
        start.freeExitsIndexes = {0, 1};
        start.roomRect = LevelTreeGenerator::GetRectFromPosition(parentRoom, {0, 0}, 0);
        start.mainBranch = true;
        g.levelTree.push_back(start);
        return g;
    }

    RoomTemplate parentRoom, childRoom;
    LevelGeneratorSettings settings;
};

TEST_F(ConnectRoomTest, UnrotatableTemplateJoinsTheOnlyFacingExit) {
    LevelTreeGenerator g = Generator();
    engine::Random::Seed(1);
    const RoomTreeNode* node = g.ConnectRoom(childRoom, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->roomPrefab, &childRoom);
    EXPECT_EQ(node->parentNode, 0);
    EXPECT_EQ(node->localExitIndex, 0);
    EXPECT_EQ(node->parentExitIndex, 0);
    EXPECT_EQ(node->rotation, 0);
    // (0, 0) + parent exit (5, 1) - child exit (-2, 2) + (+x) * corridor x 4
    EXPECT_EQ(node->position, glm::vec2(11, -1));
    EXPECT_EQ(node->roomRect, (Rect{9, -5, 4, 8}));
    EXPECT_FLOAT_EQ(node->globalHeight, -0.5f);  // the child's opening is 0.5 above its floor
    EXPECT_EQ(node->freeExitsIndexes, std::vector<int>{1});
    EXPECT_EQ(g.levelTree[0].childNodes, std::vector<int>{1});
    EXPECT_EQ(g.levelTree[0].freeExitsIndexes, std::vector<int>{1});
}

TEST_F(ConnectRoomTest, RotatableTemplateTakesEachFacingPlacement) {
    childRoom.rotatableBy90 = childRoom.rotatableBy180 = childRoom.rotatableBy270 = true;
    struct Expected {
        glm::vec2 position;
        Rect rect;
        float height;
    };
    // (localExitIndex, parentExitIndex, rotation) -> placement.
    const std::map<std::tuple<int, int, int>, Expected> expected = {
        {{0, 0, 0}, {{11, -1}, {9, -5, 4, 8}, -0.5f}},
        // child exit 1 at q 3: (1, 0, 4) -> (-4, 0, 1), facing -x
        {{1, 0, 3}, {{13, 0}, {9, -2, 8, 4}, 0.0f}},
        // child exit 1 at q 2: (-1, 0, -4), facing -z; parent exit 1 is 1 high; corridor z 6
        {{1, 1, 2}, {{-1, 13}, {-3, 9, 4, 8}, 1.0f}},
        // child exit 0 at q 3: (-2, 0.5, 2) -> (-2, 0.5, -2), facing -z
        {{0, 1, 3}, {{0, 11}, {-4, 9, 8, 4}, 0.5f}},
    };
    std::map<std::tuple<int, int, int>, int> seen;
    for (int seed = 1; seed <= 64; ++seed) {
        LevelTreeGenerator g = Generator();
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        const RoomTreeNode* node = g.ConnectRoom(childRoom, 0);
        ASSERT_NE(node, nullptr);
        const auto key = std::make_tuple(node->localExitIndex, node->parentExitIndex, node->rotation);
        auto it = expected.find(key);
        ASSERT_NE(it, expected.end()) << "unexpected placement " << std::get<0>(key) << "," << std::get<1>(key)
                                      << "," << std::get<2>(key);
        EXPECT_EQ(node->position, it->second.position);
        EXPECT_EQ(node->roomRect, it->second.rect);
        EXPECT_FLOAT_EQ(node->globalHeight, it->second.height);
        ++seen[key];
    }
    EXPECT_EQ(seen.size(), expected.size()) << "every facing placement is drawn sometimes";
}

TEST_F(ConnectRoomTest, PlacementsThatOverlapARoomAreLeftOutButFlushOnesStay) {
    // A room exactly where the only placement would go, shifted by `dx`.
    for (float dx : {0.0f, 2.0f, 4.0f}) {
        LevelTreeGenerator h = Generator();
        RoomTreeNode blocker;
        blocker.roomPrefab = &parentRoom;
        blocker.roomRect = Rect{9 + dx, -5, 4, 8};
        h.levelTree.push_back(blocker);
        engine::Random::Seed(3);
        const RoomTreeNode* node = h.ConnectRoom(childRoom, 0);
        if (dx < 4.0f) {
            EXPECT_EQ(node, nullptr) << "overlapping by " << 4 - dx;
            EXPECT_EQ(h.levelTree.size(), 2u);
            EXPECT_TRUE(h.levelTree[0].childNodes.empty());
            EXPECT_EQ(h.levelTree[0].freeExitsIndexes, (std::vector<int>{0, 1}));
        } else {
            ASSERT_NE(node, nullptr) << "a room flush against another fits";
            EXPECT_EQ(node->roomRect, (Rect{9, -5, 4, 8}));
        }
    }
}

TEST_F(ConnectRoomTest, NoFreeFacingExitMeansNoNode) {
    LevelTreeGenerator g = Generator();
    g.levelTree[0].freeExitsIndexes = {1};  // only the +z exit; the child has no -z exit at rotation 0
    EXPECT_EQ(g.ConnectRoom(childRoom, 0), nullptr);
    EXPECT_EQ(g.levelTree.size(), 1u);
    EXPECT_EQ(g.ConnectRoom(childRoom, 7), nullptr) << "an index outside the tree";
}

}  // namespace
