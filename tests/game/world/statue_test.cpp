// Statues: buying the offer with enough gold, without enough, and from a spent statue, through the
// popup and without one; the advert answer; and what each kind of upgrade gives (stats with a heal,
// an ally that follows the buyer, a weapon of a drawn level at the buyer's feet).
#include "game/world/statue_shop.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/characters/health.h"
#include "game/characters/player_controller.h"
#include "game/progression/player_stats.h"
#include "game/progression/weapon_item.h"
#include "game/world/pickable_item.h"
#include "game/world/statue_upgrade.h"
#include "game/world/statue_upgrade_ally.h"
#include "game/world/world_tally.h"
#include "tests/game/world/fake_world_ui.h"
#include "tests/game/world/world_items_fixture.h"

namespace {

using world_items_test::WorldItemsFixture;

// Each upgrade gets a database with a single entry, so the offer is fixed although a statue
// normally draws one. The base fixture supplies the hero at the origin, the game manager and 100
// starting gold, and the tests calculate from these numbers.
class StatueTest : public WorldItemsFixture {
protected:
    void SetUp() override {
        WorldItemsFixture::SetUp();
        engine::AssetDatabase& db = Content();
        // The price 30, damage 0.5 and health 6 are repeated as plain numbers in the tests below,
        // so a change here must be made there too.
        db.AddMemoryFile("statues/might.json", R"({"type": "StatueUpgradeStats", "_name": "Might",
            "_description": "Hit harder.", "_price": 30, "_upgrade": {"_damage": 0.5, "_health": 6}})");
        db.AddMemoryFile("statues/ally.json", R"({"type": "StatueUpgradeAlly", "_name": "Ally", "_price": 10,
            "_characters": {"_chances": [{"_item": "characters/test_ally.json"}]}})");
        // Level index 1 matches only items/sword_b.json among the fixture's weapons, which makes
        // the drawn item predictable. The second number of `_spawnForce` is the upward speed that
        // the item test reads back.
        db.AddMemoryFile("statues/armament.json", R"({"type": "StatueUpgradeItem", "_name": "Arms", "_price": 10,
            "_items": {"_chances": [{"_item": {"_index": 1}}]}, "_spawnForce": [1, 2]})");
        for (const char* kind : {"might", "ally", "armament"})
            db.AddMemoryFile(std::string("statues/") + kind + "_db.json",
                             std::string(R"({"type": "StatueUpgradesDatabase", "_items": [{"_upgrade": "statues/)") +
                                 kind + R"(.json"}]})");
        // The ally is the walker's data with a `_prefab` spliced in before `_healthType`. That key
        // must stay in kWalker: without it find() gives npos and insert() throws. The prefab is
        // the hero's own template, which carries a PlayerController, so the ally test can show
        // that an ally does not keep one.
        std::string ally = character_test::kWalker;
        ally.insert(ally.find("\"_healthType\""), R"("_prefab": {"_path": "templates/test/hero.json"}, )");
        db.AddMemoryFile("characters/test_ally.json", ally);
    }

    StatueShop* PlaceStatue(const char* kind, bool ads = false) {
        const std::string path = std::string("templates/test/statue_") + kind + ".json";
        Content().AddMemoryFile(path, std::string(R"({"name": "Statue", "layer": 5,
            "components": [{"type": "StatueShop", "_database": "statues/)") + kind + R"(_db.json",
                            "_availableIndicators": ["#Indicator"]},
                           {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0]}],
            "children": [{"name": "Indicator"}]})");
        engine::GameObject* o = World().Place(path, {0, 0, 1.2f});
        // EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns a pointer.
        EXPECT_NE(o, nullptr) << World().Problems();
        StatueShop* statue = o->GetComponent<StatueShop>();
        // The advert setting is applied before the frame runs, so the statue already has it when a
        // test gets hold of it.
        statue->SetAds(ads);
        RunFrames(1);
        return statue;
    }

    PlayerStats& Record() { return *GameManager::PlayerData(); }
};

// All six cases share one hero and one player record, and purchases carry over from case to case.
// Gold is therefore reset for each case, while damage and the tally are compared with values read
// just before the interaction.
TEST_F(StatueTest, BuyingWithEnoughGoldWithoutAndFromASpentStatue) {
    struct Case {
        const char* name;
        bool ui;
        int gold;
        bool spentBefore;
        bool bought;
        std::vector<std::string> notifications;
    };
    const Case cases[] = {
        {"enough gold, popup confirmed", true, 100, false, true, {}},
        {"enough gold, no popup screens", false, 100, false, true, {}},
        {"exactly the price", true, 30, false, true, {}},
        {"not enough gold", true, 29, false, false, {"Not enough gold"}},
        {"not enough gold, no popup screens", false, 10, false, false, {}},
        {"already spent", true, 100, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing hands this object to the statue: its mere existence selects the popup path. It
        // lives for one iteration, so a case with `ui` false really runs without popup screens.
        std::unique_ptr<FakeWorldUi> ui = c.ui ? std::make_unique<FakeWorldUi>() : nullptr;
        StatueShop* statue = PlaceStatue("might");
        ASSERT_NE(statue->Upgrade(), nullptr) << "a database of one entry offers that one";
        EXPECT_EQ(statue->Upgrade()->Name(), "Might");
        // Claim() spends the statue without taking gold or raising the hero's stats, which is why
        // a spent case expects both unchanged.
        if (c.spentBefore) statue->Claim();
        // Adding the difference sets the gold exactly, whatever the last case left. After the
        // second case 70 remain and the third wants 30, so -40 is added.
        Record().AddGold(c.gold - Record().Gold());
        const float damage = hero->OverallStats().Damage();
        // Read after Claim(), so that only what the interaction itself adds is measured.
        const long long used = WorldTally::Counts().statuesUsed;

        // With popup screens this only opens the offer, and the purchase waits for Confirm().
        // Without them the purchase is settled within this call.
        statue->Interact(hero);
        if (ui) {
            // The offer opens even with 29 gold. The price is weighed only once the hero confirms,
            // and the refusal then arrives as a notification.
            EXPECT_EQ(ui->offers.size(), c.spentBefore ? 0u : 1u);
            EXPECT_EQ(manager->GamePaused(), !c.spentBefore) << "the offer pauses the game";
            if (!c.spentBefore) {
                EXPECT_EQ(ui->offers.back(), "Hit harder.\n$30");
                EXPECT_FALSE(ui->alternate) << "no advert answer without ads";
                ui->Confirm();
            }
        }
        EXPECT_FALSE(manager->GamePaused());
        // 100 gold becomes 70 and 30 becomes 0, so the exact price is enough, while 29 is refused
        // and stays 29.
        EXPECT_EQ(Record().Gold(), c.bought ? c.gold - 30 : c.gold);
        EXPECT_FLOAT_EQ(hero->OverallStats().Damage(), c.bought ? damage + 0.5f : damage);
        EXPECT_EQ(statue->Purchased(), c.bought || c.spentBefore);
        EXPECT_EQ(WorldTally::Counts().statuesUsed, used + (c.bought ? 1 : 0));
        // The indicator and the collider both follow the purchased state: a spent statue shows no
        // indicator and its collider is off.
        EXPECT_EQ(statue->transform()->Find("Indicator")->gameObject()->ActiveSelf(), !statue->Purchased());
        EXPECT_EQ(statue->gameObject()->GetComponent<engine::Collider>()->Enabled(), !statue->Purchased());
        if (ui) EXPECT_EQ(ui->notifications, c.notifications);
        // The statue is destroyed and a frame run before the next case puts another in the same
        // place.
        engine::Destroy(statue->gameObject());
        RunFrames(1);
    }
}

// One statue goes through three offers: cancelled, advert not watched, advert watched. Neither of
// the first two spends it, so it can be asked again.
TEST_F(StatueTest, CancellingResumesAndTheAdvertAnswerPaysWhenWatched) {
    FakeWorldUi ui;
    FakeAdvert advert;
    StatueShop* statue = PlaceStatue("might", /*ads=*/true);
    statue->Interact(hero);
    ASSERT_TRUE(ui.alternate) << "with ads the advert answer is offered";
    ui.Cancel();
    EXPECT_FALSE(manager->GamePaused());
    EXPECT_FALSE(statue->Purchased());
    EXPECT_EQ(Record().Gold(), 100);

    // This has to be set before Alternate(), which shows the advert and acts on its outcome
    // straight away.
    advert.finishes = false;
    statue->Interact(hero);
    ui.Alternate();
    EXPECT_FALSE(statue->Purchased()) << "an advert that was not watched gives nothing";
    advert.finishes = true;
    statue->Interact(hero);
    ui.Alternate();
    EXPECT_TRUE(statue->Purchased());
    EXPECT_EQ(Record().Gold(), 100) << "paid by the advert";
    // The unfinished advert counts as shown too, hence 2 for a single purchase.
    EXPECT_EQ(advert.shown, 2);
}

TEST_F(StatueTest, TheStatsUpgradeHealsByItsHealth) {
    // Starting low separates a heal by the upgrade's amount from a full refill: 3 + 6 gives 9,
    // while the maximum goes from 10 to 16. With no popup screens, Interact() buys at once.
    hero->Health()->SetHealth(3.0f);
    PlaceStatue("might")->Interact(hero);
    EXPECT_FLOAT_EQ(hero->Health()->MaxHealth(), 16.0f);
    EXPECT_FLOAT_EQ(hero->Health()->CurrentHealth(), 9.0f);
}

TEST_F(StatueTest, TheAllyUpgradeMakesAFollowerOfTheBuyer) {
    PlaceStatue("ally")->Interact(hero);
    Character* ally = nullptr;
    for (Character* c : Scene().FindObjectsOfType<Character>())
        if (c != hero) ally = c;
    ASSERT_NE(ally, nullptr);
    const glm::vec3 offset = ally->transform()->Position() - hero->transform()->Position();
    // Only x and z count here, as height is checked on its own below. The small margin absorbs
    // float rounding at exactly 1 m.
    EXPECT_LE(glm::length(glm::vec2(offset.x, offset.z)), 1.0f + 1e-3f) << "beside the buyer";
    EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
    RunFrames(1);
    EXPECT_TRUE(ally->HaveLeader());
    EXPECT_EQ(ally->Leader(), hero);
    // The ally's template does contain a PlayerController, so this shows it was removed. The
    // manager must also still regard the hero as its player.
    EXPECT_EQ(ally->gameObject()->GetComponent<PlayerController>(), nullptr) << "nobody steers it by hand";
    EXPECT_EQ(manager->Player(), hero);
}

TEST_F(StatueTest, TheItemUpgradeThrowsAWeaponOfTheDrawnLevel) {
    PlaceStatue("armament")->Interact(hero);
    PickableItem* dropped = nullptr;
    for (PickableItem* p : Scene().FindObjectsOfType<PickableItem>()) dropped = p;
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->Item(), Item<InventoryItem>("items/sword_b.json")) << "the database's only level-1 weapon";
    EXPECT_TRUE(dropped->InFlight());
    // No frame or step has run since the interaction, so gravity has not yet reduced the upward
    // speed of 2 and the item is still where the hero stands.
    EXPECT_FLOAT_EQ(dropped->Velocity().y, 2.0f);
    EXPECT_LT(glm::distance(dropped->transform()->Position(), hero->transform()->Position()), 1e-3f);
}

}  // namespace
