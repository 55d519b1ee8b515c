// The shipped character templates: each loads, starts as a living character of its kind, stands on
// the floor and has the parts the fight system reaches for by name.
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/clip_player.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/ragdoll.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;

// Spawns templates by path through the fixture and checks what comes out: whole characters after
// half a second of simulation, sliced bodies after a single frame. Rows share one scene within a
// test, and SCOPED_TRACE puts the row's name into a failure message. A failed ASSERT leaves the
// whole test, so later rows then go unchecked.
class CharacterTemplates : public CharacterFixture {};

TEST_F(CharacterTemplates, EveryKindStandsReady) {
    struct Row {
        const char* name;
        int team;
        bool shieldObject;
    };
    const Row rows[] = {
        {"knight", 0, true}, {"grunt", 1, false}, {"heavy", 1, true}, {"archer", 1, false}, {"ally_grunt", 1, false},
    };
    // Rows are 4 apart, at x = -8, -4, 0, 4 and 8. Nothing removes the earlier characters, so
    // without the spacing they would spawn inside one another.
    float x = -8.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Character* c = Spawn(std::string("templates/characters/") + row.name + ".json", {x, 0, 0});
        x += 4.0f;
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->Data(), nullptr);
        EXPECT_EQ(c->Team(), row.team);
        EXPECT_FALSE(c->IsDead());
        ASSERT_NE(c->WeaponHolder(), nullptr);
        EXPECT_EQ(c->WeaponHolder()->gameObject()->Name(), "Hand_R");
        ASSERT_EQ(c->BodyParts().size(), 5u);  // head, arms, legs
        // A null position means the part's bone was not found by name on the model.
        for (const Character::BodyPart& part : c->BodyParts()) EXPECT_NE(part.Position(), nullptr) << part.Name();
        ASSERT_NE(c->Skin(), nullptr);
        EXPECT_GT(c->Skin()->RendererCount(), 15u);
        EXPECT_EQ(c->ShieldObject() != nullptr, row.shieldObject);
        if (c->ShieldObject()) {  // shown exactly while the health has shield
            EXPECT_EQ(c->ShieldObject()->ActiveSelf(), c->Health()->HaveShield());
        }

        RunSeconds(0.5f);
        EXPECT_TRUE(c->IsGrounded());
        // A grounded character rests 0.001 into the floor; the 1e-4 tolerance would reject even a
        // height of exactly 0.
        EXPECT_NEAR(c->transform()->Position().y, -0.001f, 1e-4f);
        ASSERT_NE(c->ClipPlayer(), nullptr);
        EXPECT_EQ(c->ClipPlayer()->CurrentClipName(), "Idle");
    }
}

TEST_F(CharacterTemplates, SlicedBodiesAreRagdolls) {
    for (const char* name : {"grunt_sliced", "heavy_sliced", "archer_sliced"}) {
        SCOPED_TRACE(name);
        const engine::Template* body = Load(std::string("templates/characters/") + name + ".json");
        ASSERT_NE(body, nullptr);
        engine::Transform* spawned = manager->Spawn(body, glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0));
        auto* ragdoll = spawned->gameObject()->GetComponent<Ragdoll>();
        ASSERT_NE(ragdoll, nullptr);
        // The body count and the applied force are read after one frame, not straight after Spawn.
        RunFrames(1);
        EXPECT_EQ(ragdoll->BodyCount(), 7u);
        EXPECT_TRUE(ragdoll->ForceApplied());
    }
}

}  // namespace
