// Chests: how the interaction asks (popup, advert, at once), keys, the opening timeline (lid, loot,
// despawn), chests without loot, and a disabled or destroyed chest leaving the interactables.
#include "game/world/chest.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/progression/inventory.h"
#include "game/progression/weapon_item.h"
#include "game/world/pickable_item.h"
#include "tests/game/world/fake_world_ui.h"
#include "tests/game/world/world_items_fixture.h"

namespace {

using world_items_test::WorldItemsFixture;

// A chest one unit in front of the hero: the lid opens 0.1 s after the claim, the loot comes at
// 0.2 s, the chest goes 0.5 s after the loot.
class ChestTest : public WorldItemsFixture {
protected:
    // The base fixture is set up first, then the files are registered in memory. The chest
    // template names the controller, which names the lid clip, so all must be there before a chest
    // is placed.
    void SetUp() override {
        WorldItemsFixture::SetUp();
        // The track's path is relative to the object with the Animator, here "Model", whose child
        // is "Lid". ClampForever holds the last pose after 0.3 s, so the lid stays up.
        Content().AddMemoryFile("clips/test_lid.json",
                                R"({"length": 0.3, "wrapMode": "ClampForever",
                                    "tracks": [{"path": "Lid", "rotations": [[0, 0, 0, 0], [0.3, -100, 0, 0]]}]})");
        // There is a transition into "Opening" and none out of it, so clearing the Open parameter
        // later cannot shut the lid.
        Content().AddMemoryFile("clips/test_chest.json", R"({"type": "AnimatorController",
            "parameters": [{"name": "Open", "type": "Bool"}], "entry": "Closed",
            "states": [{"name": "Closed"}, {"name": "Opening", "clip": "clips/test_lid.json"}],
            "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open"}]}]})");
        Content().AddMemoryFile("templates/test/dust.json", R"({"name": "Dust"})");
        Content().AddMemoryFile("templates/test/chest.json", R"({"name": "Test chest", "layer": 5,
            "components": [{"type": "Chest", "_openAnimationDelay": 0.1, "_lootDelay": 0.2, "_despawnDelay": 0.5,
                            "_item": "items/sword_b.json", "_spawnItemForce": [2, 4], "_ads": false,
                            "_showMessage": false, "_popupMessage": "Open it?", "_lockedMessage": "Locked",
                            "_chestDespawnEffect": "templates/test/dust.json"},
                           {"type": "BoxCollider", "size": [1, 0.8, 0.7], "center": [0, 0.4, 0]}],
            "children": [{"name": "Model", "components": [{"type": "Animator", "controller": "clips/test_chest.json"}],
                          "children": [{"name": "Lid"}]}]})");
    }

    // How the chest asks, and its key, are set before its first frame; the template's own false
    // values for ads and message are overwritten. Without a requiredItem the chest stays unlocked.
    Chest* PlaceChest(bool ads, bool showMessage, const char* requiredItem = nullptr) {
        engine::GameObject* o = World().Place("templates/test/chest.json", {0, 0, 1});
        EXPECT_NE(o, nullptr) << World().Problems();
        Chest* chest = o->GetComponent<Chest>();
        chest->SetAsking(ads, showMessage);
        if (requiredItem) chest->SetRequiredItem(Item<InventoryItem>(requiredItem));
        RunFrames(1);
        return chest;
    }

    // Counts just the pickables that hold the template's sword, so any other pickup in the scene
    // would not be taken for loot.
    std::vector<PickableItem*> Loot() {
        std::vector<PickableItem*> found;
        for (PickableItem* p : Scene().FindObjectsOfType<PickableItem>())
            if (p->Item() == Item<InventoryItem>("items/sword_b.json")) found.push_back(p);
        return found;
    }
};

TEST_F(ChestTest, HowTheInteractionAsks) {
    using state = Chest::state;
    // One row is one way of asking: what the chest is set to, what the player answers, and the
    // state and pause expected before and after that answer.
    struct Case {
        const char* name;
        bool ui, ads, showMessage;
        const char* answer;  // "", "confirm", "cancel", "advert", "skipped advert"
        bool offered, paused;  // right after the interaction
        state after;           // after the answer
        bool pausedAfter;
    };
    const Case cases[] = {
        {"neither ads nor message: at once", true, false, false, "", false, false, state::Opening, false},
        {"no popup screens: at once", false, true, true, "", false, false, state::Opening, false},
        {"message, confirmed", true, false, true, "confirm", true, true, state::Opening, false},
        {"message, cancelled", true, false, true, "cancel", true, true, state::Idle, false},
        {"advert watched", true, true, true, "advert", true, true, state::Opening, false},
        {"advert skipped", true, true, true, "skipped advert", true, true, state::Idle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer stands for a game without popup screens. The fake is built anew for each
        // case, so its list of offers starts empty, and it exists before the chest is used.
        std::unique_ptr<FakeWorldUi> ui = c.ui ? std::make_unique<FakeWorldUi>() : nullptr;
        FakeAdvert advert;
        advert.finishes = std::string(c.answer) != "skipped advert";
        Chest* chest = PlaceChest(c.ads, c.showMessage);
        chest->Interact(hero);
        EXPECT_EQ(ui && !ui->offers.empty(), c.offered);
        // The game stands paused exactly while a popup waits for its answer. Every answer,
        // cancelling included, has to release it again.
        EXPECT_EQ(manager->GamePaused(), c.paused);
        if (ui && c.offered) {
            EXPECT_EQ(ui->offers.back(), "Open it?");
            EXPECT_EQ(static_cast<bool>(ui->alternate), c.ads) << "the advert answer only with ads";
            const std::string answer = c.answer;
            if (answer == "confirm") ui->Confirm();
            if (answer == "cancel") ui->Cancel();
            if (answer == "advert" || answer == "skipped advert") ui->Alternate();
        }
        EXPECT_EQ(chest->State(), c.after);
        EXPECT_EQ(manager->GamePaused(), c.pausedAfter);
        // The hero is remembered as the interacter even when the popup was cancelled or the advert
        // skipped.
        EXPECT_EQ(chest->Interacter(), hero);
        // Releases the pause in case this row failed to, so that one failure does not spread to
        // the next row. The frame after Destroy then clears the spot for the next chest.
        manager->Pause(false);
        engine::Destroy(chest->gameObject());
        RunFrames(1);
    }
}

TEST_F(ChestTest, AKeyIsTakenToOpenAndItsLackKeepsTheChestShut) {
    FakeWorldUi ui;
    const auto* key = Item<InventoryItem>("items/key.json");
    Chest* chest = PlaceChest(false, false, "items/key.json");
    chest->Interact(hero);
    EXPECT_EQ(chest->State(), Chest::state::Idle);
    // Comparing the whole list also shows that the refusal was announced once, not repeated.
    EXPECT_EQ(ui.notifications, std::vector<std::string>{"Locked"});

    // Two keys, so that a second charge could show: one is left after opening, and a chest that
    // charged again while opening would leave none.
    hero->Inventory().AddItem(key);
    hero->Inventory().AddItem(key);
    chest->Interact(hero);
    EXPECT_EQ(chest->State(), Chest::state::Opening);
    EXPECT_EQ(hero->Inventory().GetItemAmount(key), 1) << "one key used";
    chest->Interact(hero);
    EXPECT_EQ(hero->Inventory().GetItemAmount(key), 1) << "an opening chest takes no more";
}

// Walks through the delays counted from the interaction. The checks fall at about 0.12 s (lid at
// 0.1), 0.24 s (loot at 0.2), 0.64 s (still there) and 0.79 s (gone, 0.2 + 0.5 = 0.7), each a
// little to one side of its event so that frame length does not matter.
TEST_F(ChestTest, TheOpeningTimeline) {
    Chest* chest = PlaceChest(false, false);
    engine::Animator* animator = chest->GetAnimator();
    ASSERT_NE(animator, nullptr);
    const glm::vec3 at = chest->transform()->Position();
    // The chest destroys itself during the test. The handle turns false then, where a plain
    // pointer would dangle, and the position is copied beforehand for the same reason.
    const engine::Handle<engine::GameObject> life(chest->gameObject());
    chest->Interact(hero);
    ASSERT_EQ(chest->State(), Chest::state::Opening);
    EXPECT_FALSE(animator->GetBool("Open"));

    RunSeconds(0.12f);
    EXPECT_TRUE(animator->GetBool("Open")) << "the lid after 0.1 s";
    EXPECT_EQ(chest->State(), Chest::state::Opening);
    EXPECT_TRUE(Loot().empty());

    RunSeconds(0.12f);
    EXPECT_EQ(chest->State(), Chest::state::Despawning) << "the loot after 0.2 s";
    // The parameter is cleared when the loot comes out, but the animator stays in "Opening"
    // because its controller has no way back.
    EXPECT_FALSE(animator->GetBool("Open"));
    EXPECT_TRUE(animator->IsInState("Opening")) << "a chest never closes again";
    ASSERT_EQ(Loot().size(), 1u);
    PickableItem* loot = Loot().front();
    EXPECT_TRUE(loot->InFlight());
    EXPECT_GT(loot->Velocity().y, 0.0f) << "thrown up";
    // The first number of _spawnItemForce, 2, bounds the sideways speed. The small margin allows
    // for rounding in the length.
    EXPECT_LE(glm::length(glm::vec2(loot->Velocity().x, loot->Velocity().z)), 2.0f + 1e-4f);
    EXPECT_LT(glm::distance(loot->transform()->Position(), at), 0.5f);

    RunSeconds(0.4f);
    EXPECT_TRUE(life);
    // The effect belongs to the despawn, so its absence here shows that it was not spawned early
    // along with the loot.
    EXPECT_EQ(Scene().Find("Dust"), nullptr);
    RunSeconds(0.15f);
    EXPECT_FALSE(life) << "gone 0.5 s after the loot";
    EXPECT_NE(Scene().Find("Dust"), nullptr) << "with its despawn effect";
}

TEST_F(ChestTest, AChestWithoutLootOpensAndGoesEmpty) {
    Chest* chest = PlaceChest(false, false);
    const engine::Handle<engine::GameObject> life(chest->gameObject());
    // The loot is removed from a chest already placed, before the interaction. The missing item
    // must not stop the timeline: 1 s is well past the 0.7 s a full chest needs.
    chest->SetItem(nullptr);
    chest->Interact(hero);
    EXPECT_EQ(chest->State(), Chest::state::Opening);
    RunSeconds(1.0f);
    EXPECT_TRUE(Loot().empty());
    EXPECT_FALSE(life) << "gone";
}

// Interactables are looked up by their transform, so a chest has to enter itself when enabled and
// leave when disabled or destroyed.
TEST_F(ChestTest, ADisabledOrDestroyedChestIsNoInteractable) {
    Chest* chest = PlaceChest(false, false);
    engine::Transform* key = chest->transform();
    EXPECT_EQ(manager->GetInteractable(key), chest);

    chest->SetEnabled(false);
    EXPECT_EQ(manager->GetInteractable(key), nullptr);
    // Goes through the hero's own search for something in range, unlike the other tests, which
    // call the chest directly. That way a disabled chest can really be missed.
    hero->Interact();
    EXPECT_EQ(chest->State(), Chest::state::Idle) << "the interact action does not reach it";

    chest->SetEnabled(true);
    EXPECT_EQ(manager->GetInteractable(key), chest);
    hero->Interact();
    EXPECT_EQ(chest->State(), Chest::state::Opening) << "the hero stands in range";

    Chest* other = PlaceChest(false, false);
    // Taken once the second chest is registered, so its removal must lower the count by exactly
    // one. The count is compared because the destroyed chest's transform can no longer serve as a
    // lookup key.
    const std::size_t held = manager->InteractableCount();
    engine::Destroy(other->gameObject());
    RunFrames(1);
    EXPECT_EQ(manager->InteractableCount(), held - 1) << "no key is left for a destroyed chest";
}

}  // namespace
