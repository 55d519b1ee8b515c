// Damageable registers with the game manager under its own collider while it is active.
#include "game/characters/damageable.h"

#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/physics/box_collider.h"
#include "game/core/game_manager.h"
#include "tests/support/scene_fixture.h"

namespace {

class DamageableTest : public SceneFixture {};

TEST_F(DamageableTest, RegisteredUnderItsColliderWhileActive) {
    auto* manager = Create("GameManager")->AddComponent<GameManager>();
    RunFrames(1);

    engine::GameObject* crate = Create("Crate");
    auto* collider = crate->AddComponent<engine::BoxCollider>();
    auto* damageable = crate->AddComponent<Damageable>();
    EXPECT_EQ(damageable->GetCollider(), collider);
    EXPECT_EQ(manager->GetDamageable(collider), damageable);

    crate->SetActive(false);
    EXPECT_EQ(manager->GetDamageable(collider), nullptr);
    crate->SetActive(true);
    EXPECT_EQ(manager->GetDamageable(collider), damageable);

    // Without a collider of its own there is nothing to register under.
    engine::GameObject* ghost = Create("Ghost");
    auto* loose = ghost->AddComponent<Damageable>();
    EXPECT_EQ(loose->GetCollider(), nullptr);
    ghost->SetActive(false);
    ghost->SetActive(true);

    // A copy registers under its own collider, never under the original's.
    engine::GameObject* copy = engine::Instantiate(Scene(), *crate);
    auto* copyCollider = copy->GetComponent<engine::BoxCollider>();
    auto* copyDamageable = copy->GetComponent<Damageable>();
    ASSERT_NE(copyDamageable, nullptr);
    EXPECT_EQ(copyDamageable->GetCollider(), copyCollider);
    EXPECT_EQ(manager->GetDamageable(copyCollider), copyDamageable);
    EXPECT_EQ(manager->GetDamageable(collider), damageable);

    // Destroying the original unregisters it (its collider is gone, so count the entries) and leaves
    // the copy registered.
    EXPECT_EQ(manager->DamageableCount(), 2u);
    Scene().DestroyImmediate(crate);
    EXPECT_EQ(manager->DamageableCount(), 1u);
    EXPECT_EQ(manager->GetDamageable(copyCollider), copyDamageable);
}

TEST_F(DamageableTest, WorksWithoutAManager) {
    engine::GameObject* crate = Create("Crate");
    auto* collider = crate->AddComponent<engine::BoxCollider>();
    auto* damageable = crate->AddComponent<Damageable>();
    EXPECT_EQ(damageable->GetCollider(), collider);
    crate->SetActive(false);
    crate->SetActive(true);
}

}  // namespace
