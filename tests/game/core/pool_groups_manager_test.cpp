#include "game/core/pool_groups_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/game_manager.h"
#include "game/core/pool_group_data.h"
#include "game/core/pool_group_object.h"
#include "game/core/pool_object.h"
#include "tests/game/core/game_core_fixture.h"

namespace {

class PoolGroupsTest : public GameCoreFixture {
protected:
    void SetUp() override {
        db.AddMemoryFile("pool_groups/sparks.json", R"({"_name": "Sparks", "_maxAmount": 2})");
        game = StartGameManager();
        // Three effects of one group: they return themselves only after a long delay.
        for (const char* name : {"A", "B", "C"}) {
            const std::string path = std::string("templates/") + name + ".json";
            templates.push_back(LoadTemplate(path, std::string(R"({"name": ")") + name + R"(", "components": [
                {"type": "PoolObject", "_despawnMethod": "Delay", "_delay": 100},
                {"type": "PoolGroupObject", "_poolGroup": "pool_groups/sparks.json"}]})"));
        }
        group = db.Load<PoolGroupData>("pool_groups/sparks.json");
        ASSERT_NE(group, nullptr);
    }
    std::vector<std::string> Members() const {
        std::vector<std::string> names;
        for (PoolGroupObject* member : PoolGroupsManager::Members(group)) names.push_back(member->gameObject()->Name());
        return names;
    }
    GameManager* game = nullptr;
    std::vector<const engine::Template*> templates;
    const PoolGroupData* group = nullptr;
};

TEST_F(PoolGroupsTest, AFullGroupReturnsItsOldestMember) {
    engine::Transform* a = game->Spawn(templates[0]);
    engine::Transform* b = game->Spawn(templates[1]);
    EXPECT_EQ(Members(), (std::vector<std::string>{"A", "B"}));
    engine::Transform* c = game->Spawn(templates[2]);
    EXPECT_EQ(Members(), (std::vector<std::string>{"B", "C"}));
    EXPECT_FALSE(game->IsSpawned(a));
    EXPECT_TRUE(game->IsSpawned(b));
    EXPECT_TRUE(game->IsSpawned(c));

    // A member that returns itself frees its slot: the next spawn evicts nobody.
    b->gameObject()->GetComponent<PoolObject>()->Despawn();
    EXPECT_EQ(Members(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(game->Spawn(templates[0]), a);
    EXPECT_EQ(Members(), (std::vector<std::string>{"C", "A"}));
    EXPECT_TRUE(game->IsSpawned(c));

    // Returned behind the group's back and spawned again: listed once, as the newest.
    game->Despaw(c);
    EXPECT_EQ(game->Spawn(templates[2]), c);
    EXPECT_EQ(Members(), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(game->IsSpawned(a));
}

TEST_F(PoolGroupsTest, ASceneLoadLeavesNoStaleMembers) {
    game->Spawn(templates[0]);
    game->Spawn(templates[1]);
    ASSERT_EQ(Members().size(), 2u);

    Scenes().RegisterScene("Next", [this](engine::Scene& scene) {
        engine::Instantiate(scene, *LoadTemplate("templates/game_manager.json"));
    });
    Scenes().LoadSceneImmediate("Next");
    EXPECT_TRUE(Members().empty());  // the table outlives the scene, its members do not

    // The group starts over in the new scene: nothing destroyed is despawned or counted.
    GameManager* next = GameManager::Instance();
    ASSERT_NE(next, nullptr);
    engine::Transform* c = next->Spawn(templates[2]);
    engine::Transform* a = next->Spawn(templates[0]);
    EXPECT_EQ(Members(), (std::vector<std::string>{"C", "A"}));
    EXPECT_TRUE(next->IsSpawned(c));
    EXPECT_TRUE(next->IsSpawned(a));
}

}  // namespace
