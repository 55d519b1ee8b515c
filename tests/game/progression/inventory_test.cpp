// Inventory and equipment: what each kind of item does in an inventory, replacing and dropping
// worn pieces, the stats they add, generic counts, clearing, the default equipment of respawns,
// item type names, and the loot a dying character drops.
#include "game/progression/inventory.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/clip_state.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/health.h"
#include "game/progression/armor_item.h"
#include "game/progression/consumable_item.h"
#include "game/progression/inventory_item.h"
#include "game/progression/weapon_item.h"
#include "game/world/pickable_item.h"
#include "tests/game/world/world_items_fixture.h"

namespace {

using world_items_test::WorldItemsFixture;

// Works on the hero supplied by the world fixture. The tests look at one change from several
// sides: the slots, the number of change events, the weapon model held, and the pickables standing
// in the scene.
class InventoryTest : public WorldItemsFixture {
protected:
    Inventory& Bag() { return hero->Inventory(); }

    // Counts OnInventoryChange while the test runs.
    int events = 0;
    // Called after a test's preparation when those changes should not count. Once per test is
    // enough: a second call would add a second subscriber and count each change twice.
    void Listen() { Bag().OnInventoryChange.Subscribe([this] { ++events; }); }

    // The pickables standing in the scene that show `item`.
    std::vector<PickableItem*> PickablesOf(const InventoryItem* item) {
        // Items are compared by address, and pickables on inactive objects are left out.
        std::vector<PickableItem*> found;
        for (PickableItem* p : Scene().FindObjectsOfType<PickableItem>())
            if (p->Item() == item && p->gameObject()->ActiveInHierarchy()) found.push_back(p);
        return found;
    }
};

TEST_F(InventoryTest, EachKindOfItemGoesWhereItBelongs) {
    struct Case {
        const char* item;  // null: AddItem(nullptr)
        bool weapon, leg, gauntlet;
        int amount;
        int events;
    };
    // A first weapon or armour piece gives two events, because equipping drops the slot's content
    // first and a drop tells even when the slot was empty. A generic item just raises its count,
    // which is one event.
    const Case cases[] = {
        {"items/sword_a.json", true, false, false, 1, 2},   // drop (of nothing), then equip
        {"items/leg_a.json", false, true, false, 1, 2},
        {"items/gauntlet.json", false, false, true, 1, 2},
        {"items/key.json", false, false, false, 1, 1},
        {"items/potion.json", false, false, false, 0, 0},   // consumables act when picked up
        {nullptr, false, false, false, 0, 0},
    };
    Listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item ? c.item : "null");
        // Clear empties the slots but keeps the counts of generic items. That does no harm here,
        // because each item occurs in one case only.
        Bag().Clear();
        events = 0;
        const InventoryItem* item = c.item ? Item<InventoryItem>(c.item) : nullptr;
        Bag().AddItem(item);
        EXPECT_EQ(Bag().Weapon() != nullptr, c.weapon);
        EXPECT_EQ(Bag().Leg() != nullptr, c.leg);
        EXPECT_EQ(Bag().Gauntlet() != nullptr, c.gauntlet);
        EXPECT_EQ(Bag().Shoulder(), nullptr);
        // A worn piece counts as an amount of 1, although it sits in a slot and not among the
        // counted items.
        EXPECT_EQ(Bag().GetItemAmount(item), c.amount);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(InventoryTest, ASecondWeaponDropsTheFirstAtTheOwnersFeetAsAPickableThatWaitsAStep) {
    const auto* first = Item<WeaponItem>("items/sword_a.json");
    const auto* second = Item<WeaponItem>("items/sword_b.json");
    // Away from the origin, so that a pickable dropped at a default position would be noticed.
    hero->transform()->SetPosition({2, 0, 1});
    Bag().AddItem(first);
    ASSERT_NE(hero->WeaponHolderItem(), nullptr);
    EXPECT_EQ(hero->WeaponHolderItem()->gameObject()->Name(), "Blade");
    EXPECT_EQ(hero->WeaponHolderItem()->Parent(), hero->WeaponHolder());
    EXPECT_TRUE(PickablesOf(first).empty());

    // Each weapon puts its holder in its stance: the walker's override stance 1 idles with clip C,
    // stance 2 with clip D.
    auto idle = [&] { return hero->ClipPlayer()->GetState("Idle")->Clip(); };
    EXPECT_EQ(idle(), Content().Load<engine::AnimationClip>("clips/test_c.json"));

    Listen();
    Bag().AddItem(second);
    EXPECT_EQ(idle(), Content().Load<engine::AnimationClip>("clips/test_d.json"));
    EXPECT_EQ(events, 2);  // the drop, then the equip
    EXPECT_EQ(Bag().Weapon(), second);
    EXPECT_EQ(Bag().GetItemAmount(first), 0);
    ASSERT_EQ(PickablesOf(first).size(), 1u);
    PickableItem* dropped = PickablesOf(first).front();
    // A replaced weapon is put down without a throw, unlike the loot of a dying character, which
    // must be in flight.
    EXPECT_FALSE(dropped->InFlight());
    EXPECT_LT(glm::distance(dropped->transform()->Position(), glm::vec3(2, 0, 1)), 1e-4f);
    // The new weapon's model is the one held; the old one's goes.
    RunFrames(1);
    ASSERT_NE(hero->WeaponHolderItem(), nullptr);
    // A third child would be the first weapon's model, left behind on the bone.
    EXPECT_EQ(hero->WeaponHolder()->ChildCount(), 2u) << "the bone's own part and one weapon";

    // Dropped by this step's equip: it cannot be taken back in the same frame and step.
    Bag().AddItem(first);  // (equipping the first again drops the second)
    PickableItem* justDropped = PickablesOf(second).front();
    // Refused because no step has passed since the drop; after Step(1) the same call succeeds.
    // Without the wait, a character standing on the spot could swap the two weapons back and
    // forth.
    EXPECT_FALSE(justDropped->Pick(hero));
    Step(1);
    EXPECT_TRUE(justDropped->Pick(hero));
    // Picking the weapon up puts it on again, in place of the first.
    EXPECT_EQ(Bag().Weapon(), second);
}

// Runs one continuous sequence on the same hero, so each step starts with the equipment the steps
// before it left on.
TEST_F(InventoryTest, WornPiecesAddTheirStatsAndLeaveWithThem) {
    // Taken before anything is worn; the later totals are measured against it.
    const CharacterStats base = hero->Data()->Stats();
    struct Step {
        const char* what;
        float health, damage, shield;  // over the data's own
    };
    // The numbers are totals after the step, not the step's own gain. Leg A gives 10 health; leg B
    // then replaces it and the total is 20, so B's 20 stands alone. Dropping the weapon takes off
    // its 0.5 damage and nothing else.
    const Step steps[] = {
        {"items/sword_a.json", 0, 0.5f, 0},
        {"items/leg_a.json", 10, 0.5f, 0},
        {"items/leg_b.json", 20, 0.5f, 0},  // replaces leg A: not 30
        {"items/gauntlet.json", 20, 0.5f, 3},
        {"drop weapon", 20, 0, 3},
        {"drop leg", 0, 0, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A std::string, so that == compares the text; comparing two const char pointers would
        // compare addresses.
        const std::string what = s.what;
        if (what == "drop weapon")
            Bag().DropWeapon();
        else if (what == "drop leg")
            Bag().DropArmor(ArmorItem::armorType::Leg);
        else
            Bag().AddItem(Item<InventoryItem>(s.what));
        EXPECT_FLOAT_EQ(hero->OverallStats().Health(), base.Health() + s.health);
        EXPECT_FLOAT_EQ(hero->OverallStats().Damage(), base.Damage() + s.damage);
        EXPECT_FLOAT_EQ(hero->OverallStats().Shield(), base.Shield() + s.shield);
        // Maximum health has to follow the overall stats at each change, downwards as well when a
        // piece is dropped.
        EXPECT_FLOAT_EQ(hero->Health()->MaxHealth(), base.Health() + s.health);
    }
}

TEST_F(InventoryTest, GenericItemsAreCountedAndTakenOneByOne) {
    const auto* key = Item<InventoryItem>("items/key.json");
    const auto* other = Item<InventoryItem>("items/bare.json");
    // Added before Listen(), so the events counted below come from taking alone.
    for (int i = 0; i < 3; ++i) Bag().AddItem(key);
    Listen();
    EXPECT_TRUE(Bag().TakeItem(key));
    EXPECT_EQ(Bag().GetItemAmount(key), 2);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(Bag().TakeItem(key));
    EXPECT_TRUE(Bag().TakeItem(key));
    events = 0;
    // Three ways to have nothing: a count that has gone down to 0, an item never added, and null.
    // Each returns false and must raise no event, since nothing changed.
    EXPECT_FALSE(Bag().TakeItem(key)) << "none left";
    EXPECT_FALSE(Bag().TakeItem(other)) << "never had one";
    EXPECT_FALSE(Bag().TakeItem(nullptr));
    EXPECT_EQ(Bag().GetItemAmount(key), 0);
    EXPECT_EQ(events, 0);
}

TEST_F(InventoryTest, DroppingAnEmptySlotStillTellsAndClearingTellsNothing) {
    const auto* sword = Item<WeaponItem>("items/sword_a.json");
    Listen();
    // The event comes although the slot is empty. Equipping relies on the same drop, which is
    // where the second event of a first weapon comes from.
    Bag().DropArmor(ArmorItem::armorType::Leg);
    EXPECT_EQ(events, 1);
    Bag().DropWeapon();
    EXPECT_EQ(events, 2);

    Bag().AddItem(sword);
    Bag().AddItem(Item<InventoryItem>("items/key.json"));
    events = 0;
    // Goes through the character instead of Bag().Clear(), so the check that the weapon model has
    // left the hand belongs to this path.
    hero->ClearInventory();
    EXPECT_EQ(Bag().GetItemAmount(sword), 0);
    EXPECT_EQ(Bag().GetItemAmount(Item<InventoryItem>("items/key.json")), 1) << "counts are not slots";
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(PickablesOf(sword).empty()) << "nothing is dropped";
    EXPECT_EQ(hero->WeaponHolderItem(), nullptr) << "the weapon is not shown any more";

    // Deleting the weapon clears the slot without a pickable.
    Bag().AddItem(sword);
    events = 0;
    // Differs from DropWeapon in leaving nothing on the ground; the change event is raised by
    // both.
    Bag().DeleteWeapon();
    EXPECT_EQ(Bag().Weapon(), nullptr);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(PickablesOf(sword).empty());
}

TEST_F(InventoryTest, TheSlotAPieceWouldTake) {
    Bag().AddItem(Item<InventoryItem>("items/sword_a.json"));
    Bag().AddItem(Item<InventoryItem>("items/leg_a.json"));
    // The argument merely selects the slot and need not be owned: sword B is not in the inventory,
    // and the answer is the sword worn in the slot it would take.
    EXPECT_EQ(Bag().GetEquipmentInSlot(Item<EquipmentItem>("items/sword_b.json")), Item<EquipmentItem>("items/sword_a.json"));
    EXPECT_EQ(Bag().GetEquipmentInSlot(Item<EquipmentItem>("items/leg_b.json")), Item<EquipmentItem>("items/leg_a.json"));
    EXPECT_EQ(Bag().GetEquipmentInSlot(Item<EquipmentItem>("items/gauntlet.json")), nullptr);
    EXPECT_EQ(Bag().GetEquipmentInSlot(nullptr), nullptr);
}

TEST_F(InventoryTest, ItemTypeNames) {
    const ArmorItem shoulder("a", ArmorItem::armorType::Shoulder), gauntlet("b", ArmorItem::armorType::Gauntlet),
        leg("c", ArmorItem::armorType::Leg);
    const WeaponItem weapon;
    const ConsumableItem potion;
    const InventoryItem key;
    EXPECT_EQ(shoulder.ItemTypeName(), "Shoulder");
    EXPECT_EQ(gauntlet.ItemTypeName(), "Gauntlet");
    EXPECT_EQ(leg.ItemTypeName(), "Leg");
    EXPECT_EQ(weapon.ItemTypeName(), "Weapon");
    EXPECT_EQ(potion.ItemTypeName(), "Consumable");
    EXPECT_EQ(key.ItemTypeName(), "Item");
    // The qualified name calls EquipmentItem's own version on a weapon, bypassing the override
    // that gives "Weapon" above.
    EXPECT_EQ(static_cast<const EquipmentItem&>(weapon).EquipmentItem::ItemTypeName(), "Equipment");
}

TEST_F(InventoryTest, RespawnPutsOnTheDefaultEquipmentAndReviveKeepsWhatIsWorn) {
    std::string armed = character_test::CharacterJson("characters/test_walker.json", "templates/test/model.json");
    // Replacing zero characters inserts the text in front of the key, and its trailing comma keeps
    // the JSON valid. If the key were missing, find would return npos and replace would throw.
    armed.replace(armed.find("\"_collisionSettings\""), 0,
                  R"("_defaultEquipment": {"_weapon": "items/sword_a.json", "_leg": "items/leg_a.json"}, )");
    Content().AddMemoryFile("templates/test/armed.json", armed);
    engine::GameObject* o = Place("templates/test/armed.json");
    RunFrames(1);
    Character* knight = o->GetComponent<Character>();
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->Inventory().Weapon(), Item<WeaponItem>("items/sword_a.json"));
    EXPECT_EQ(knight->Inventory().Leg(), Item<ArmorItem>("items/leg_a.json"));
    EXPECT_NE(knight->WeaponHolderItem(), nullptr);

    // Differs from the default sword, so the checks below can tell kept equipment from equipment
    // put on afresh.
    knight->Inventory().AddItem(Item<InventoryItem>("items/sword_b.json"));
    knight->Kill();
    knight->Revive();
    EXPECT_EQ(knight->Inventory().Weapon(), Item<WeaponItem>("items/sword_b.json")) << "revived as it was";
    // Discards sword B for the default sword, while Revive above has left it in place.
    knight->Respawn();
    EXPECT_EQ(knight->Inventory().Weapon(), Item<WeaponItem>("items/sword_a.json")) << "respawned afresh";
    EXPECT_EQ(knight->Inventory().Leg(), Item<ArmorItem>("items/leg_a.json"));
}

TEST_F(InventoryTest, ADyingCharacterThrowsItsLootAndAnItemWithoutPickableCannotAppear) {
    std::string looter = character_test::kWalker;
    // Inserted ahead of an existing key, again with a trailing comma. The table has the key as its
    // only entry, so the draw has one possible item.
    looter.insert(looter.find("\"_healthType\""), R"("_loot": {"_chances": [{"_item": "items/key.json"}]}, )");
    Content().AddMemoryFile("characters/test_looter.json", looter);
    Content().AddMemoryFile("templates/test/looter.json",
                            character_test::CharacterJson("characters/test_looter.json", "templates/test/model.json"));
    // Placed four units from the origin, so that loot appearing at the enemy's own position can be
    // told from loot at a default one.
    engine::GameObject* o = engine::Instantiate(Scene(), *Load("templates/test/looter.json"), {4, 0, 0},
                                                glm::quat(1, 0, 0, 0));
    RunFrames(1);
    Character* enemy = o->GetComponent<Character>();
    ASSERT_NE(enemy, nullptr);
    // Checks first that the loot table was read at all. Otherwise a content error would surface
    // later as a missing pickable, without the problem text printed here.
    ASSERT_EQ(enemy->Data()->Loot().Entries().size(), 1u) << World().Problems();
    const auto* key = Item<InventoryItem>("items/key.json");
    enemy->Kill();
    ASSERT_EQ(PickablesOf(key).size(), 1u);
    PickableItem* loot = PickablesOf(key).front();
    EXPECT_LT(glm::distance(loot->transform()->Position(), enemy->transform()->Position()), 1e-4f);
    EXPECT_TRUE(loot->InFlight()) << "thrown with a force inside the unit sphere x 3";
    // The throw is random, so just its limit can be tested: a force of length at most 1, times 3,
    // with a little room for rounding.
    EXPECT_LE(glm::length(loot->Velocity()), 3.0f + 1e-4f);

    // An item that has no pickable spawns nothing, so callers of SpawnItem must expect null.
    EXPECT_EQ(Item<InventoryItem>("items/bare.json")->SpawnItem({0, 0, 0}, {0, 1, 0}), nullptr);
}

}  // namespace
