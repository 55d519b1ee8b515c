// A boss that changes its attacks as it weakens.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/boss_phases.h"
#include "game/characters/health.h"
#include "game/fight/move.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;

// Each test gets a boss with two phases added to the shared character template, and a record of
// every phase index the boss announces.
class BossPhasesTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        for (const char* id : {"Opening", "Slam", "Fan", "Quake"})
            Content().AddMemoryFile(std::string("moves/test_") + id + ".json",
                                    std::string(R"({"_id": ")") + id + R"(", "_animation": "clips/test_a.json"})");
        std::string boss = character_test::CharacterJson("characters/test_walker.json", "templates/test/model.json");
        // Replacing zero characters inserts the phases component just in front of the Character
        // entry. The searched text must match the template exactly: if it were not found, replace
        // would throw.
        boss.replace(boss.find(R"({"type": "Character")"), 0, R"({"type": "BossPhases", "_phases": [
            {"_belowHealth": 0.6, "_attack2": "moves/test_Slam.json", "_attack3": "moves/test_Fan.json"},
            {"_belowHealth": 0.3, "_attack2": "moves/test_Slam.json", "_attack3": "moves/test_Fan.json",
             "_attack4": "moves/test_Quake.json"}]}, )");
        Content().AddMemoryFile("templates/test/boss.json", boss);
        character = Spawn("templates/test/boss.json");
        ASSERT_NE(character, nullptr);
        phases = character->gameObject()->GetComponent<BossPhases>();
        ASSERT_NE(phases, nullptr);
        // The record is never cleared, so after a respawn new phases are appended to the earlier
        // ones.
        phases->OnPhase.Subscribe([this](int index) { entered.push_back(index); });
    }

    static std::string Id(const Tolvern::FightSystem::Move* move) { return move ? move->Id() : "-"; }
    std::string Slots() const {
        return Id(character->Attack2()) + " " + Id(character->Attack3()) + " " + Id(character->Attack4());
    }

    Character* character = nullptr;
    BossPhases* phases = nullptr;
    std::vector<int> entered;
};

TEST_F(BossPhasesTest, EachPhaseStartsOnceWhenTheHealthFallsToItsShare) {
    // Health 10: the phases start at 6 and at 3.
    struct Step {
        float damage;
        std::vector<int> entered;  // every phase started so far
        const char* slots;         // attack slots two to four afterwards
    };
    const Step steps[] = {
        {3.0f, {}, "- - -"},         // 7 left
        {1.0f, {0}, "Slam Fan -"},   // 6: exactly the share
        {1.0f, {0}, "Slam Fan -"},   // 5: nothing new
        {4.5f, {0, 1}, "Slam Fan Quake"},
    };
    for (const Step& s : steps) {
        // The damage adds up over the steps on one boss: 10 - 3 = 7, then 6, 5 and at last 0.5,
        // which is below the second start at 3.
        character->Health()->Damage(s.damage);
        EXPECT_EQ(entered, s.entered) << "after " << s.damage;
        EXPECT_EQ(Slots(), s.slots) << "after " << s.damage;
    }
}

TEST_F(BossPhasesTest, OneHitThroughTwoSharesRunsBothInOrderAndARespawnStartsOver) {
    // 10 - 8 leaves 2, below both 6 and 3, so a single hit has to start two phases, the higher
    // share first.
    character->Health()->Damage(8.0f);
    EXPECT_EQ(entered, (std::vector<int>{0, 1}));
    EXPECT_EQ(phases->PhasesEntered(), 2);
    character->Respawn();
    EXPECT_EQ(phases->PhasesEntered(), 0);
    EXPECT_EQ(Slots(), "- - -");
    // The respawned boss is back at 10, and 10 - 4 = 6 reaches only the first share. That is why a
    // single 0 joins the old 0 and 1.
    character->Health()->Damage(4.0f);
    EXPECT_EQ(entered, (std::vector<int>{0, 1, 0}));
}

}  // namespace
