// The shipped heroes and weapons: each hero starts with its own weapon in its hand, and a weapon of
// another kind brings the first attack of the hero who fights with it (its stance), while the
// others keep their moves.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/fight/move.h"
#include "game/progression/inventory.h"
#include "game/progression/weapon_item.h"
#include "tests/support/world_fixture.h"

namespace {

// The fixture runs on the main content database, and the pointer comparisons below rely on that
// content handing back the same object for the same path.
class HeroWeaponsTest : public WorldFixture {
protected:
    HeroWeaponsTest() : WorldFixture({.database = HeadlessWorld::Database::Main}) {}

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no hero is placed without a
        // game manager.
        ASSERT_NE(World().StartGameManager(), nullptr) << World().Problems();
        World().AddBox("Floor", {0, -0.5f, 0}, {20, 1, 20}, 3);
    }

    // One frame runs before the Character is read. The result is null when the template could not
    // be placed or carries no Character, so the caller asserts on it.
    Character* PlaceHero(const std::string& name) {
        engine::GameObject* o = Place("templates/characters/" + name + ".json");
        RunFrames(1);
        return o ? o->GetComponent<Character>() : nullptr;
    }
    const WeaponItem* Weapon(const std::string& name) { return Content().Load<WeaponItem>("items/" + name + ".json"); }
    const Tolvern::FightSystem::Move* Move(const std::string& name) {
        return Content().Load<Tolvern::FightSystem::Move>("moves/" + name + ".json");
    }
};

TEST_F(HeroWeaponsTest, EachHeroStartsWithItsWeaponAndEveryWeaponBringsItsFirstAttack) {
    struct Hero {
        const char* name;
        const char* weapon;  // its default
        const char* firstAttack;
    };
    // Each row names files without folder or extension; Weapon() and Move() add those.
    const Hero heroes[] = {{"knight", "iron_sword", "sword_slash_1"},
                           {"oswin", "woodcutter_axe", "oswin_chop_1"},
                           {"talia", "sun_staff", "talia_bolt_1"}};
    // Weapon by kind: the sword's, the axe's and the staff's first attacks.
    const std::pair<const char*, const char*> weapons[] = {
        {"knights_longsword", "sword_slash_1"}, {"sunsteel_blade", "sword_slash_1"},
        {"ember_cleaver", "oswin_chop_1"},      {"worldsplitter", "oswin_chop_1"},
        {"moonwood_staff", "talia_bolt_1"},     {"starcaller", "talia_bolt_1"}};
    for (const Hero& h : heroes) {
        SCOPED_TRACE(h.name);
        Character* hero = PlaceHero(h.name);
        ASSERT_NE(hero, nullptr) << World().Problems();
        EXPECT_EQ(hero->Inventory().Weapon(), Weapon(h.weapon));
        ASSERT_NE(hero->WeaponHolderItem(), nullptr) << "shown in the hand";
        EXPECT_EQ(hero->GetMove(Character::inputType::AttackA), Move(h.firstAttack));
        // Taken before any other weapon is added, this is the baseline that each later AttackB is
        // compared with.
        const auto* second = hero->GetMove(Character::inputType::AttackB);
        for (const auto& [weapon, attack] : weapons) {
            SCOPED_TRACE(weapon);
            // Weapons pile up in the inventory, and adding one is expected to put its stance in
            // force at once. For the knight, adding ember_cleaver changes AttackA from
            // sword_slash_1 to oswin_chop_1.
            hero->Inventory().AddItem(Weapon(weapon));
            EXPECT_EQ(hero->GetMove(Character::inputType::AttackA), Move(attack));
            EXPECT_EQ(hero->GetMove(Character::inputType::AttackB), second) << "the other moves stay the hero's";
            ASSERT_NE(Weapon(weapon), nullptr);
            EXPECT_GT(Weapon(weapon)->StatsBoost().Damage(), 0.0f) << "better than the starting weapons";
        }
        // The last weapon added was starcaller, so AttackA is talia_bolt_1 until the hero's own
        // weapon is added again.
        hero->Inventory().AddItem(Weapon(h.weapon));
        EXPECT_EQ(hero->GetMove(Character::inputType::AttackA), Move(h.firstAttack)) << "its own again";
    }
}

}  // namespace
