// Coins: a coin pickup flies along its curves to the counter and credits the gold on arrival;
// pickups in quick succession take separate effects and idle ones are used again; coins lying on
// the ground are credited through their pickable, and a broken prop's through its loot; where the
// counter is; one picker per scene.
#include "game/world/coin_picker.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/trail_renderer.h"
#include "game/progression/player_stats.h"
#include "game/world/breakable_loot.h"
#include "game/world/coin_effect.h"
#include "game/world/pickable_coin.h"
#include "game/world/world_tally.h"
#include "tests/game/world/fake_world_ui.h"
#include "tests/game/world/world_items_fixture.h"

namespace {

using world_items_test::WorldItemsFixture;

// Effects of two coins: both rise along a half-sine height curve (peak 1 at the middle), with no
// sideways curve; 0.5 s flights; 0.2 s after arrival they are idle again.
class CoinTest : public WorldItemsFixture {
protected:
    // The templates are registered before the picker is placed, because the picker's template
    // names the effect's by path. The closing assert is fatal, so no test body runs if the placed
    // picker is not the scene's instance.
    void SetUp() override {
        WorldItemsFixture::SetUp();
        // Minimum and maximum are equal for both multipliers, which takes the chance out of their
        // size: the height is always doubled. The sideways curve is 0 throughout, so its
        // multiplier cannot move a coin. The burst has playOnEnable off, so a living particle
        // later proves that the arrival started it.
        Content().AddMemoryFile("templates/test/coin_effect.json", R"({"name": "Coins",
            "components": [{"type": "CoinEffect", "trails": ["#A", "#B"], "particles": "#Burst",
                            "heightCurves": [{"keys": [[0, 0], [0.5, 1], [1, 0]]}], "zCurves": [{"keys": [[0, 0]]}],
                            "heightMultiMinMax": [2, 2], "zMultiMinMax": [1, 1], "hangonTime": 0.2}],
            "children": [{"name": "A", "components": [{"type": "TrailRenderer"}]},
                         {"name": "B", "components": [{"type": "TrailRenderer"}]},
                         {"name": "Burst", "components": [{"type": "ParticleSystem", "playOnEnable": false,
                                                           "looping": false, "bursts": [{"time": 0, "count": 3}]}]}]})");
        // With the effect's hangonTime of 0.2 this gives the timeline the waits below rely on:
        // gold at 0.5 s, idle again at 0.7 s.
        Content().AddMemoryFile("templates/test/coin_picker.json", R"({"name": "Coin picker",
            "components": [{"type": "CoinPicker", "effectPrefab": "templates/test/coin_effect.json", "pickupTime": 0.5}]})");
        // Picking these coins up calls Pickup on the PickableCoin of the same object through the
        // "#" target, so the seven coins take the same route as a direct pickup.
        Content().AddMemoryFile("templates/test/coins_pickable.json", R"({"name": "Coins", "layer": 5,
            "components": [{"type": "EventPickable", "_autoPickup": true, "_playerOnly": true,
                            "_onPick": [{"target": "#", "type": "PickableCoin", "method": "Pickup"}]},
                           {"type": "PickableCoin", "coinAmount": 7},
                           {"type": "SphereCollider", "radius": 0.6, "isTrigger": true},
                           {"type": "SphereCollider", "radius": 0.2}]})");
        picker = Place("templates/test/coin_picker.json")->GetComponent<CoinPicker>();
        RunFrames(1);
        ASSERT_EQ(CoinPicker::Instance(), picker);
    }

    // The flag brings in inactive objects too. Idle effects are switched off, so without it a
    // pooled effect would not be counted and reuse could not be told from a new one.
    std::vector<CoinEffect*> Effects() { return Scene().FindObjectsOfType<CoinEffect>(true); }
    // Tests read this once at the start and compare differences, so the gold a player begins with
    // does not matter.
    int Gold() { return GameManager::PlayerData()->Gold(); }

    CoinPicker* picker = nullptr;
};

// The waits add up to 0.25, 0.55 and 0.8 s, which fall in the flight, in the linger after arrival
// and after the return to idle.
TEST_F(CoinTest, AFlightFollowsItsCurvesAndCreditsTheCoinsOnArrival) {
    const int gold = Gold();
    const long long picked = WorldTally::Counts().coinsPicked;
    const glm::vec3 start(3, 0.5f, 0);
    picker->Pickup(start, 12);
    ASSERT_EQ(Effects().size(), 1u);
    CoinEffect* effect = Effects().front();
    EXPECT_TRUE(effect->TrailsActive());
    EXPECT_EQ(effect->CoinsToAdd(), 12);
    for (std::size_t i = 0; i < effect->TrailCount(); ++i) {
        // The y part scales the height curve and the x part the sideways one. Only the size of x
        // is fixed; its sign may differ from trail to trail, hence the absolute value.
        EXPECT_FLOAT_EQ(effect->ChosenMultipliers(i).y, 2.0f);
        EXPECT_FLOAT_EQ(std::abs(effect->ChosenMultipliers(i).x), 1.0f) << "a side of either sign";
    }
    const glm::vec3 target = picker->transform()->Position();
    // Halfway along the straight line, raised by the curve's peak of 1 times the multiplier 2. At
    // both ends the height curve is 0, so a trail must begin exactly at the start and finish
    // exactly at the target.
    const glm::vec3 middle = start + (target - start) * 0.5f + glm::vec3(0, 2, 0);
    EXPECT_LT(glm::distance(effect->TrailPoint(0, 0.5f, target), middle), 1e-4f) << "half way up its height curve";
    EXPECT_LT(glm::distance(effect->TrailPoint(1, 0.0f, target), start), 1e-4f);
    EXPECT_LT(glm::distance(effect->TrailPoint(1, 1.0f, target), target), 1e-4f);

    // Half of the 0.5 s flight, where the arc is highest. The check below asks for a rise of only
    // 1.5, not the full peak, so it does not hang on the exact frame.
    RunSeconds(0.25f);
    engine::Transform* coin = effect->transform()->Find("A");
    EXPECT_GT(coin->Position().y, start.y + 1.5f) << "the coins arc up on the way";
    EXPECT_EQ(Gold(), gold) << "nothing before the arrival";

    // At 0.55 s the coins have arrived, but the effect stays busy until 0.7 s. It must not be
    // handed out yet, or its burst would be cut short.
    RunSeconds(0.3f);
    EXPECT_FALSE(effect->TrailsActive());
    EXPECT_EQ(Gold(), gold + 12);
    EXPECT_EQ(WorldTally::Counts().coinsPicked, picked + 1);
    EXPECT_FALSE(coin->gameObject()->ActiveSelf()) << "the coins hide";
    EXPECT_TRUE(effect->transform()->Find("Burst")->gameObject()->GetComponent<engine::ParticleSystem>()->IsAlive());
    EXPECT_EQ(picker->IdleEffects(), 0u) << "it lingers";

    // At 0.8 s the linger is over. The gold is read again because going idle must not credit the
    // coins a second time.
    RunSeconds(0.25f);
    EXPECT_FALSE(effect->gameObject()->ActiveSelf());
    EXPECT_EQ(picker->IdleEffects(), 1u);
    EXPECT_EQ(Gold(), gold + 12) << "credited once";
}

TEST_F(CoinTest, QuickPickupsTakeTheirOwnEffectsAndIdleOnesAreUsedAgain) {
    const int gold = Gold();
    // No frame runs between the two calls, so the first effect is still flying when the second is
    // asked for.
    picker->Pickup({1, 0, 0}, 2);
    picker->Pickup({-1, 0, 0}, 3);
    EXPECT_EQ(Effects().size(), 2u) << "the second finds no idle effect and makes one";
    // Longer than the 0.7 s an effect is busy, so both are idle and both amounts, 2 + 3, have been
    // added.
    RunSeconds(1.0f);
    EXPECT_EQ(Gold(), gold + 5);
    EXPECT_EQ(picker->IdleEffects(), 2u);
    picker->Pickup({0, 0, 2}, 0);  // nothing to add still flies
    // The total stays at two while the idle count drops from two to one: the pickup took an
    // existing effect.
    EXPECT_EQ(Effects().size(), 2u);
    EXPECT_EQ(picker->IdleEffects(), 1u);
}

TEST_F(CoinTest, CoinsOnTheGroundAreCreditedThroughTheirPickable) {
    const int gold = Gold();
    engine::GameObject* coins = World().Place("templates/test/coins_pickable.json", {0, 0.2f, 0.3f});
    ASSERT_NE(coins, nullptr) << World().Problems();
    // The pickup destroys the object, so the raw pointer may not be used afterwards. The handle
    // can still be tested and turns false once its object is gone.
    const engine::Handle<engine::GameObject> life(coins);
    Step(2);
    EXPECT_FALSE(life) << "taken by the hero's touch";
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects().front()->CoinsToAdd(), 7);
    RunSeconds(0.6f);
    EXPECT_EQ(Gold(), gold + 7);
}

// A broken prop's gold flies from where it stood and is credited on arrival; a break with no gold
// and no loot draws sends nothing.
TEST_F(CoinTest, ABrokenPropsGoldReachesTheCounter) {
    const int gold = Gold();
    auto* loot = Scene().CreateObject("Crate")->AddComponent<BreakableLoot>();
    // A reward left at its defaults has no coins, so not even an empty effect may be made.
    BreakableReward nothing;
    loot->ReleaseRewards(nothing);
    EXPECT_TRUE(Effects().empty());
    BreakableReward reward;
    reward.coins = 5;
    reward.coinOrigin = {1, 0.5f, 1};
    loot->ReleaseRewards(reward);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects().front()->CoinsToAdd(), 5);
    // Past the arrival at 0.5 s, when the gold is due.
    RunSeconds(0.6f);
    EXPECT_EQ(Gold(), gold + 5);
}

TEST_F(CoinTest, TheCounterIsWhereTheScreensSayOrAtTheHero) {
    // Zero coins are enough to make the picker place itself, and they leave the gold alone.
    picker->Pickup({0, 0, 0}, 0);  // no camera: the hero's chest
    EXPECT_LT(glm::distance(picker->transform()->Position(), hero->transform()->Position() + glm::vec3(0, 1.5f, 0)),
              1e-4f);

    engine::GameObject* eye = Create("Eye");
    eye->transform()->SetPosition({0, 10, -8});
    eye->transform()->SetRotation(engine::math::FromEuler({50, 0, 0}));
    engine::Camera* camera = eye->AddComponent<engine::Camera>();
    // The fake installs itself as the screens on construction and removes itself at the end of the
    // test, so its counter point must be set before the next frame asks for it.
    FakeWorldUi ui;
    ui.counter = {0.2f, 0.8f};
    // There is no second Pickup: the frame alone has to move the picker from the hero to the
    // counter's point as seen through the new camera.
    RunFrames(1);
    EXPECT_LT(glm::distance(picker->transform()->Position(), camera->ViewportToWorldPoint({0.2f, 0.8f, 6})), 1e-3f);
}

TEST_F(CoinTest, ASecondPickerIsRefused) {
    // The capture has to exist before the second picker is placed, or the message would be missed.
    engine::LogCapture log;
    Place("templates/test/coin_picker.json");
    EXPECT_TRUE(log.Contains("Multiple coin pickers active on scene."));
    EXPECT_EQ(CoinPicker::Instance(), picker);
}

}  // namespace
