// Characters that fall out of the level: the hero comes back to the last ground it stood on, any
// other character dies, and falls shorter than the recovery depth are left alone.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;
using glm::vec3;

class FallRecoveryTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        if (HasFatalFailure()) return;
        std::string hero = character_test::CharacterJson("characters/test_walker.json", "templates/test/model.json");
        hero.insert(hero.find(R"({"type": "Character")"), R"({"type": "PlayerController"}, )");
        Content().AddMemoryFile("templates/test/hero.json", hero);
    }

    // Runs frames until `c` is at least `depth` below y = 0 (at most `limit` frames).
    void FallBelow(const Character& c, float depth, int limit = 400) {
        for (int i = 0; i < limit && c.transform()->Position().y > -depth; ++i) RunFrames(1);
    }
};

TEST_F(FallRecoveryTest, TheHeroIsPutBackOnItsLastGroundAndOthersDie) {
    Character* hero = Spawn("templates/test/hero.json", {3, 0, 2});
    Character* enemy = Spawn("templates/test/walker.json", {-3, 0, 2});
    ASSERT_TRUE(hero && enemy);
    RunFrames(10);
    ASSERT_TRUE(hero->IsGrounded());

    // The floor goes; by the time it is back, both are below it and keep falling.
    floor->gameObject()->SetActive(false);
    FallBelow(*hero, 5.0f);
    floor->gameObject()->SetActive(true);
    FallBelow(*hero, Character::kFallRecoveryDepth - 1.0f);
    EXPECT_FALSE(enemy->IsDead()) << "not yet as deep as the recovery depth";
    ASSERT_LT(hero->transform()->Position().y, -(Character::kFallRecoveryDepth - 1.0f));

    RunFrames(60);
    const vec3 back = hero->transform()->Position();
    EXPECT_NEAR(back.x, 3.0f, 0.05f);
    EXPECT_NEAR(back.z, 2.0f, 0.05f);
    EXPECT_NEAR(back.y, 0.0f, 0.05f) << "standing on the floor again";
    EXPECT_TRUE(hero->IsGrounded());
    EXPECT_FALSE(hero->IsDead());
    EXPECT_TRUE(enemy->IsDead());
}

TEST_F(FallRecoveryTest, ATeleportForgetsTheGroundItLeft) {
    Character* hero = Spawn("templates/test/hero.json", {0, 0, 0});
    ASSERT_NE(hero, nullptr);
    RunFrames(5);
    // Far below, in the air above a floor of its own: it lands there instead of being sent back.
    AddBox("Low Floor", {0, -60.5f, 0}, {10, 1, 10}, character_test::kTerrain);
    hero->TeleportBody({0, -40, 0});
    RunFrames(150);
    EXPECT_NEAR(hero->transform()->Position().y, -60.0f, 0.05f);
}

}  // namespace
