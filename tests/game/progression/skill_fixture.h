#pragma once
// SkillFixture: the combat fixture (tests/game/characters/combat_fixture.h) with a player and a run
// of skills around it:
//
//   progress/test_curve.json   additive curve, base 100, scaling 10 (levels at 100, 210, 330, ...)
//   setup_skills.json          the combat setup with that curve, 1 skill point per level, 3 offer
//                              slots and database_skills.json
//   database_skills.json       heroes Fighter (test_fighter, free) and Target (test_target); the
//                              mandatory skill "skills/test_signature.json" (move Signature); skills
//                                0 MoveSkill  "A"      move SkillA
//                                1 MoveSkill  "B"      move SkillB
//                                2 MoveSkill  "Other"  a move for the Target hero only
//                                3 StatsBoostSkill     +5 health
//                                4 ShieldRecoverSkill  0.5
//                                5 MoveSkill  "D"      move SkillD
//                                6 HealKillRewardSkill fixed 1
//   characters/test_prey       the target with 15 experience (templates/test/prey.json)
//   templates/test/player.json the fighter with a PlayerController (the game manager's player)
//
// MakeRun() builds the run: the player, a game manager with the skills setup (a fresh player
// record) and a PlayerSkills object, started.
#include <string>

#include "engine/assets/instantiate.h"
#include "game/characters/player_controller.h"
#include "game/core/game_manager.h"
#include "game/progression/game_database.h"
#include "game/progression/player_skills.h"
#include "game/progression/player_stats.h"
#include "game/progression/skill.h"
#include "game/progression/skill_instance.h"
#include "tests/game/characters/combat_fixture.h"

namespace skill_test {

class SkillFixture : public combat_test::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        if (HasFatalFailure()) return;
        Content().AddMemoryFile("progress/test_curve.json",
                                R"({"type": "LevelProgressAdditive", "_baseExperience": 100, "_levelCap": 20, "_scaling": 10})");
        std::string setup = character_test::kSetup;
        setup.insert(setup.find('{') + 1, R"( "_playerLevelProgress": "progress/test_curve.json", "_skillPointsByLevelUp": 1,
            "_database": "database_skills.json", "_uiSettings": {"_unlockableSkills": 3},)");
        Content().AddMemoryFile("setup_skills.json", setup);
        Content().AddMemoryFile("templates/test/skills_manager.json",
                                R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup_skills.json"}]})");
        Content().AddMemoryFile("templates/test/player_skills.json",
                                R"({"name": "PlayerSkills", "components": [{"type": "PlayerSkills"}]})");

        for (const char* move : {"signature", "skill_a", "skill_b", "skill_d", "other"})
            AddMove(std::string("test_") + move,
                    std::string(R"("_id": ")") + move + R"(", "_animation": "clips/test_c.json", "_cooldown": 2)");
        AddSkill("test_signature", R"("type": "MoveSkill", "_move": "moves/test_signature.json")");
        AddSkill("test_a", R"("type": "MoveSkill", "_move": "moves/test_skill_a.json")");
        AddSkill("test_b", R"("type": "MoveSkill", "_move": "moves/test_skill_b.json")");
        AddSkill("test_other", R"("type": "MoveSkill",
            "_heroMoves": [{"_hero": "characters/test_target.json", "_move": "moves/test_other.json"}])");
        AddSkill("test_boost", R"("type": "StatsBoostSkill", "_stats": {"_health": 5})");
        AddSkill("test_shield", R"("type": "ShieldRecoverSkill", "_multiplier": 0.5)");
        AddSkill("test_d", R"("type": "MoveSkill", "_move": "moves/test_skill_d.json")");
        AddSkill("test_heal", R"("type": "HealKillRewardSkill", "_amount": 1)");
        Content().AddMemoryFile("database_skills.json", R"({
          "_playableCharacters": [
            {"_name": "Fighter", "_object": "characters/test_fighter.json", "_lockedByDefault": false},
            {"_name": "Target", "_object": "characters/test_target.json"}],
          "_mandatorySkill": "skills/test_signature.json",
          "_skills": ["skills/test_a.json", "skills/test_b.json", "skills/test_other.json", "skills/test_boost.json",
                      "skills/test_shield.json", "skills/test_d.json", "skills/test_heal.json"]})");

        std::string prey = combat_test::kTarget;
        prey.insert(prey.find('{') + 1, R"( "_experience": 15,)");
        Content().AddMemoryFile("characters/test_prey.json", prey);
        Content().AddMemoryFile("templates/test/prey.json",
                                character_test::CharacterJson("characters/test_prey.json", "templates/test/model.json"));
        std::string player =
            character_test::CharacterJson("characters/test_fighter.json", "templates/test/model.json");
        player.replace(player.find(R"("name": "Walker")"), 16, R"("name": "Player")");
        // The controller after the character (it reads the character's health when it wakes).
        const std::size_t end = player.find("}],\n      \"children\"");
        player.replace(end, 3, R"(}, {"type": "PlayerController"}],)");
        Content().AddMemoryFile("templates/test/player.json", player);
    }

    void AddSkill(const std::string& name, const std::string& body) {
        Content().AddMemoryFile("skills/" + name + ".json", "{\"_name\": \"" + name + "\", " + body + "}");
    }
    const Skill* LoadSkill(const std::string& name) {
        const Skill* skill = Content().Load<Skill>("skills/" + name + ".json");
        EXPECT_NE(skill, nullptr) << name << "\n" << World().Problems();
        return skill;
    }
    // The running copy of `skill` on `holder` (null when not held).
    template <typename T>
    T* Held(Character& holder, const Skill* skill) {
        for (const auto& instance : holder.Skills())
            if (instance->OriginalSkill() == skill) return dynamic_cast<T*>(instance->Instance());
        return nullptr;
    }

    // The player, a game manager with the skills setup and a PlayerSkills, started.
    void MakeRun() {
        GameManager::ClearPlayerData();
        Scene().DestroyImmediate(manager->gameObject());
        // The player before the manager (which finds it when it wakes), started after it (so that it
        // joins the manager's update list).
        const engine::Template* hero = Load("templates/test/player.json");
        ASSERT_NE(hero, nullptr);
        player = engine::Instantiate(Scene(), *hero, glm::vec3(0.0f), glm::quat(1, 0, 0, 0))->GetComponent<Character>();
        ASSERT_NE(player, nullptr);
        manager = engine::Instantiate(Scene(), *Load("templates/test/skills_manager.json"))->GetComponent<GameManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->Player(), player);
        ASSERT_NE(manager->Database(), nullptr) << World().Problems();
        skills = engine::Instantiate(Scene(), *Load("templates/test/player_skills.json"))->GetComponent<PlayerSkills>();
        ASSERT_NE(skills, nullptr);
        Step(2);
        record = GameManager::PlayerData();
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->SkillStates().size(), 7u);
    }
    const GameDatabase& Database() { return *manager->Database(); }

    Character* player = nullptr;
    PlayerSkills* skills = nullptr;
    PlayerStats* record = nullptr;
};

}  // namespace skill_test
