#pragma once
// CombatFixture: the character fixture with a setup that buffers late presses (leniency 0.2) and
// auto-targets in a sphere of 3 around (0, 1, 1), and in-memory moves and fighters:
//
//   moves/test_slash.json     "Slash", 1 s: hits 0.2..0.4 (sphere 1.5 at the body centre, damage 3,
//                             stun 0.5); chains into "Slash2" on AttackA in 0.5..0.7
//   moves/test_slash2.json    "Slash2", 1 s
//   moves/test_heavy.json     "Heavy", 1 s, cooldown 2 s
//   moves/test_guard.json     "Guard", 1 s, shield only
//   moves/test_noclip.json    "NoClip", no animation
//   moves/test_armored.json   "Armored", 1 s, armour;  moves/test_fortress.json: armour + invulnerable
//   characters/test_fighter   team Player, damage 2, attacks Slash, Heavy, Guard, NoClip
//   characters/test_target    team Enemy, health 10, no invincibility, recovery 1 s, every stun clip
//                             (Knockup C, Fall A, Down D, Standing C), attacks Armored, Fortress;
//                             death type 1 leaves a sliced body (templates/test/sliced.json)
//   characters/test_blocker   the target with a Block shield of 5 and a shield clip D at speed 2
// Templates of the same names under templates/test/. Hits for the damage entry are read with Hit().
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "game/fight/hit_data.h"
#include "game/fight/move.h"
#include "tests/game/characters/character_test_fixture.h"

namespace combat_test {

inline const char* kTarget = R"({
  "_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 5, "_rotationSpeed": 10, "_groundRecoveryTime": 1},
  "_healthType": "Generic", "_shieldType": "SecondaryHealth", "_defaultTeam": {"_index": 1},
  "_idleAnimation": {"_animation": "clips/test_a.json"},
  "_walkAnimation": {"_animation": "clips/test_b.json"},
  "_hurtAnimation": {"_animation": "clips/test_c.json"},
  "_knockbackAnimation": {"_animation": "clips/test_c.json"},
  "_knockupAnimation": {"_animation": "clips/test_c.json"},
  "_fallAnimation": {"_animation": "clips/test_a.json"},
  "_downAnimation": {"_animation": "clips/test_d.json"},
  "_standAnimation": {"_animation": "clips/test_c.json"},
  "_attack1": "moves/test_armored.json", "_attack2": "moves/test_fortress.json",
  "_deathTypes": {"_deathTypes": [{}, {"_slicedPrefab": {"_path": "templates/test/sliced.json"}, "_offset": [0, 90, 0]}]}
})";

class CombatFixture : public character_test::CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        if (HasFatalFailure()) return;
        // A manager with the combat setup replaces the plain one.
        Scene().DestroyImmediate(manager->gameObject());
        std::string setup = character_test::kSetup;
        setup.insert(setup.find('{') + 1,
                     R"( "_inputLeniency": 0.2, "_autoTargetRadius": 3, "_autoTargetOffset": [0, 1, 1],)");
        Content().AddMemoryFile("setup_combat.json", setup);
        Content().AddMemoryFile("templates/test/combat_manager.json",
                                R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup_combat.json"}]})");

        AddMove("test_slash", R"("_id": "Slash", "_animation": "clips/test_c.json",
            "_frames": [{"_start": 0.2, "_end": 0.4, "_hitData": {"_castFromCenter": true, "_damage": 3, "_radius": 1.5, "_stunTime": 0.5}}],
            "_chainMoves": [{"_minTime": 0.5, "_maxTime": 0.7, "_input": "AttackA", "_move": "moves/test_slash2.json"}])");
        AddMove("test_slash2", R"("_id": "Slash2", "_animation": "clips/test_c.json")");
        AddMove("test_heavy", R"("_id": "Heavy", "_animation": "clips/test_c.json", "_cooldown": 2)");
        AddMove("test_guard", R"("_id": "Guard", "_animation": "clips/test_c.json", "_shieldOnly": true)");
        AddMove("test_noclip", R"("_id": "NoClip")");
        AddMove("test_armored", R"("_id": "Armored", "_animation": "clips/test_c.json", "_armor": true)");
        AddMove("test_fortress", R"("_id": "Fortress", "_animation": "clips/test_c.json", "_armor": true, "_invulnerable": true)");

        Content().AddMemoryFile("characters/test_fighter.json", R"({
          "_stats": {"_health": 10, "_damage": 2, "_forwardSpeed": 5, "_rotationSpeed": 10, "_groundRecoveryTime": 1},
          "_healthType": "Generic", "_shieldType": "SecondaryHealth", "_defaultTeam": {"_index": 0},
          "_idleAnimation": {"_animation": "clips/test_a.json"},
          "_hurtAnimation": {"_animation": "clips/test_c.json"},
          "_attack1": "moves/test_slash.json", "_attack2": "moves/test_heavy.json",
          "_attack3": "moves/test_guard.json", "_attack4": "moves/test_noclip.json"})");
        Content().AddMemoryFile("templates/test/sliced.json", R"({"name": "SlicedBody"})");
        Content().AddMemoryFile("characters/test_target.json", kTarget);
        std::string blocker = kTarget;
        auto swap = [&blocker](const std::string& from, const std::string& to) {
            blocker.replace(blocker.find(from), from.size(), to);
        };
        swap(R"("_health": 10,)", R"("_health": 10, "_shield": 5,)");
        swap(R"("SecondaryHealth")", R"("Block")");
        swap(R"("_attack2": "moves/test_fortress.json")",
             R"("_attack2": "moves/test_fortress.json", "_attack3": "moves/test_guard.json",
                "_shieldAnimation": {"_animation": "clips/test_d.json", "_speed": 2})");
        Content().AddMemoryFile("characters/test_blocker.json", blocker);
        for (const char* kind : {"fighter", "target", "blocker"})
            Content().AddMemoryFile(std::string("templates/test/") + kind + ".json",
                                    character_test::CharacterJson(std::string("characters/test_") + kind + ".json",
                                                                  "templates/test/model.json"));

        manager = engine::Instantiate(Scene(), *Load("templates/test/combat_manager.json"))->GetComponent<GameManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->HasSetup());
        RunFrames(1);
    }

    void AddMove(const std::string& name, const std::string& body) {
        Content().AddMemoryFile("moves/" + name + ".json", "{" + body + "}");
    }

    const Tolvern::FightSystem::Move* LoadMove(const std::string& name) {
        return Content().Load<Tolvern::FightSystem::Move>("moves/" + name + ".json");
    }

    // The hit data `json` (a HitData object), read through a one-window move of its own.
    const Tolvern::FightSystem::HitData& Hit(const std::string& json) {
        const std::string name = "test_hit_" + std::to_string(_hits++);
        AddMove(name, R"("_frames": [{"_start": 0, "_end": 0.1, "_hitData": )" + json + "}]");
        const Tolvern::FightSystem::Move* move = LoadMove(name);
        if (!move || move->Frames().empty()) {
            ADD_FAILURE() << "hit " << json << " did not load";
            static const Tolvern::FightSystem::HitData none;
            return none;
        }
        return move->Frames()[0].HitData();
    }

    // A character of `templ` standing on the floor with its start-up animation refresh done.
    Character* Settled(const std::string& templ, const glm::vec3& at) {
        Character* c = Spawn(templ, at);
        Step(2);
        return c;
    }
    Character* Fighter(const glm::vec3& at = {0, 0, 0}) { return Settled("templates/test/fighter.json", at); }
    Character* Target(const glm::vec3& at = {0, 0, 1.2f}) { return Settled("templates/test/target.json", at); }
    Character* Blocker(const glm::vec3& at = {0, 0, 1.2f}) { return Settled("templates/test/blocker.json", at); }

private:
    int _hits = 0;
};

}  // namespace combat_test
