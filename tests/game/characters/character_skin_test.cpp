// Character: clip registration, attack slots, stances, equipment visuals, body parts and model changes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/fight/move.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;
using character_test::ModelJson;
using glm::quat;
using glm::vec3;

class CharacterSkin : public CharacterFixture {
protected:
    const engine::AnimationClip* Clip(const char* letter) {
        return Content().Load<engine::AnimationClip>(std::string("clips/test_") + letter + ".json");
    }
    const engine::AnimationClip* Registered(Character& c, const char* name) {
        const engine::ClipState* state = c.ClipPlayer()->GetState(name);
        return state ? state->Clip() : nullptr;
    }
    engine::GameObject* Sword() {
        engine::GameObject* sword = Create("Sword");
        sword->AddComponent<engine::MeshFilter>();
        sword->AddComponent<engine::MeshRenderer>();
        return sword;
    }
    // Same rotation (up to the sign of the quaternion).
    static bool SameRotation(const quat& a, const quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }
};

TEST_F(CharacterSkin, GeneralClipsAreRegisteredByName) {
    struct Row {
        const char* what;
        const char* character;
        const char* shieldClip;  // the clip the "Shield" entry plays
        bool pickup;
    };
    const Row rows[] = {
        {"no shield clip: the hurt clip stands in", "templates/test/walker.json", "c", false},
        {"its own shield clip", "templates/test/units.json", "d", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Character* c = Spawn(row.character);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Registered(*c, "Shield"), Clip(row.shieldClip));
        EXPECT_EQ(Registered(*c, "Idle"), Clip("a"));
        EXPECT_EQ(Registered(*c, "Hurt"), Clip("c"));
        // Death types under their own names; settings without a clip add nothing.
        EXPECT_EQ(Registered(*c, "DeathFall"), Clip("d"));
        EXPECT_FALSE(c->ClipPlayer()->HasClip("DeathSlice"));
        EXPECT_EQ(c->ClipPlayer()->HasClip("Pickup"), row.pickup);
        EXPECT_EQ(c->ClipPlayer()->DefaultClip(), "Idle");
    }
}

TEST_F(CharacterSkin, StancesSwapIdleWalkAndFootsteps) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    int stances = 0;
    c->OnSetStance.Subscribe([&] { ++stances; });
    struct Row {
        int stance;
        const char* idle;
        const char* walk;
        std::vector<float> frames;
    };
    // The data has two override stances: One (idle C, frames 0.25) and Two (idle D, walk C, no
    // frames of its own). A stance past the last takes the last.
    const Row rows[] = {
        {1, "c", "b", {0.25f}},
        {0, "a", "b", {0.0f, 0.5f}},
        {2, "d", "c", {0.0f, 0.5f}},
        {0, "a", "b", {0.0f, 0.5f}},
        {5, "d", "c", {0.0f, 0.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("stance " + std::to_string(row.stance));
        c->SetEquipmentVisual(nullptr, Character::equipmentVisualType::Weapon, vec3(0), vec3(0), 1.0f, row.stance);
        EXPECT_EQ(Registered(*c, "Idle"), Clip(row.idle));
        EXPECT_EQ(Registered(*c, "Walk"), Clip(row.walk));
        EXPECT_EQ(c->FootStepFrames(), row.frames);
    }
    EXPECT_EQ(stances, 5);
}

TEST_F(CharacterSkin, EquipmentVisualGoesIntoTheHolder) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    engine::GameObject* first = Sword();
    c->SetEquipmentVisual(first, Character::equipmentVisualType::Weapon, {0, 10, 0}, {0, 0, 90}, 1.5f, 0);
    engine::Transform* held = c->WeaponHolderItem();
    ASSERT_EQ(held, first->transform());
    EXPECT_EQ(held->Parent(), c->WeaponHolder());
    EXPECT_EQ(c->WeaponHolder()->gameObject()->Name(), "Hand_R");
    // Offsets are authored in hundredths of the holder's scale (1 here).
    EXPECT_NEAR(glm::length(held->LocalPosition() - vec3(0, 0.1f, 0)), 0.0f, 1e-6f);
    EXPECT_EQ(held->LocalScale(), vec3(1.5f));
    EXPECT_TRUE(SameRotation(held->LocalRotation(), engine::math::FromEuler({0, 0, 90})));

    // A new item replaces the old one, which goes at the end of the frame.
    engine::Handle<engine::GameObject> old(first);
    c->SetEquipmentVisual(Sword(), Character::equipmentVisualType::Weapon, {0, 0, 0}, {0, 0, 0}, 1.0f, 0);
    EXPECT_TRUE(old);
    RunFrames(1);
    EXPECT_FALSE(old);
}

TEST_F(CharacterSkin, SetSkinFindsTheHolderAndTurnsFallbackHands) {
    struct Row {
        const char* what;
        const char* handR;
        const char* handL;
        const char* holder;  // "" = none found
        bool turned;
    };
    const Row rows[] = {
        {"the same hand name", "Hand_R", "Hand_L", "Hand_R", false},
        {"only the left hand has a fallback name", "Grip", "Hand_L", "Hand_L", true},
        {"jointed names are fallbacks too", "Hand_Right_jnt", "Hand_Left_jnt", "Hand_Right_jnt", true},
        {"no hand at all", "Grip", "Palm", "", false},
    };
    int model = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = "templates/test/skin" + std::to_string(model++) + ".json";
        Content().AddMemoryFile(path, ModelJson("NewModel", row.handR, row.handL));
        Character* c = Spawn();
        ASSERT_NE(c, nullptr);
        engine::GameObject* sword = Sword();
        c->SetEquipmentVisual(sword, Character::equipmentVisualType::Weapon, {0, 10, 0}, {30, 0, 0}, 1.0f, 0);
        engine::Handle<engine::Transform> oldHead(c->GetBodyPart(0));
        engine::Handle<CharacterModel> oldSkin(c->Skin());
        engine::Handle<engine::GameObject> weapon(sword);

        engine::LogCapture log;
        c->SetSkin(Load(path));
        EXPECT_TRUE(log.Contains("Clearing moves"));
        const std::string holder = c->WeaponHolder() ? c->WeaponHolder()->gameObject()->Name() : "";
        EXPECT_EQ(holder, row.holder);
        // Body parts are found again by name on the new bones.
        ASSERT_NE(c->GetBodyPart(0), nullptr);
        EXPECT_NE(c->GetBodyPart(0), oldHead.Get());
        EXPECT_EQ(c->GetBodyPart(0)->gameObject()->Name(), "Head");
        // A part whose bone the new model lacks becomes none.
        const bool leftHand = std::string(row.handL) == "Hand_L";
        EXPECT_EQ(c->GetBodyPart(1) != nullptr, leftHand);
        EXPECT_NE(c->Skin(), oldSkin.Get());

        RunFrames(1);  // the old bones are destroyed now
        EXPECT_FALSE(oldHead);
        EXPECT_FALSE(oldSkin);
        EXPECT_TRUE(c->Skin());
        if (*row.holder) {
            ASSERT_TRUE(weapon);  // re-parented before the old hand went
            EXPECT_EQ(sword->transform()->Parent(), c->WeaponHolder());
            EXPECT_NEAR(glm::length(sword->transform()->LocalPosition() - vec3(0, 0.1f, 0)), 0.0f, 1e-6f);
            quat expected = engine::math::FromEuler({30, 0, 0});
            if (row.turned) expected = expected * glm::angleAxis(engine::math::kPi, vec3(0, 0, 1));
            EXPECT_TRUE(SameRotation(sword->transform()->LocalRotation(), expected));
        } else {
            EXPECT_FALSE(weapon);  // it stayed in the old hand
        }
        // The new bones sit directly under the character's model object.
        EXPECT_EQ(c->GetBodyPart(0)->Root(), c->transform());
        EXPECT_EQ(c->ClipPlayer()->transform()->ChildCount(), 1u);
    }
}

TEST_F(CharacterSkin, OnlyJointedHolderNamesTurnAnEquippedItem) {
    struct Row {
        const char* handR;
        const char* handL;
        bool turned;
    };
    // After SetSkin the holder is the new model's Hand_R, Hand_L or Hand_Right_jnt.
    const Row rows[] = {{"Hand_R", "Hand_L", false}, {"Grip", "Hand_L", false}, {"Hand_Right_jnt", "Palm", true}};
    int model = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handR);
        const std::string path = "templates/test/equip" + std::to_string(model++) + ".json";
        Content().AddMemoryFile(path, ModelJson("NewModel", row.handR, row.handL));
        Character* c = Spawn();
        ASSERT_NE(c, nullptr);
        c->SetSkin(Load(path));
        engine::GameObject* sword = Sword();
        c->SetEquipmentVisual(sword, Character::equipmentVisualType::Weapon, {0, 0, 0}, {0, 45, 0}, 1.0f, 0);
        quat expected = engine::math::FromEuler({0, 45, 0});
        if (row.turned) expected = expected * glm::angleAxis(engine::math::kPi, vec3(0, 0, 1));
        EXPECT_TRUE(SameRotation(sword->transform()->LocalRotation(), expected));
    }
}

TEST_F(CharacterSkin, ANewModelIsAnimatedAfterTheRefresh) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    Content().AddMemoryFile("templates/test/other.json", ModelJson("Other", "Hand_R", "Hand_L"));
    c->SetSkin(Load("templates/test/other.json"));
    RunFrames(3);  // two frame ends to rebind, then it plays
    engine::ClipPlayer* player = c->ClipPlayer();
    EXPECT_TRUE(player->Enabled());
    EXPECT_EQ(player->CurrentClipName(), "Idle");
    RunSeconds(0.5f);
    // The idle clip turns the hips: the new bone moves, so the clips are bound to it.
    engine::Transform* hips = c->ClipPlayer()->transform()->Find("Hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_GT(engine::math::Angle(hips->LocalRotation(), quat(1, 0, 0, 0)), 1.0f);
}

TEST_F(CharacterSkin, MoveClipsAreRegisteredUnderTheirIdsAlongTheirChains) {
    // A looping combo: LoopA chains into LoopB, which chains back into LoopA.
    Content().AddMemoryFile("moves/test_loop_a.json",
                            R"({"_id": "LoopA", "_animation": "clips/test_c.json",
                                "_chainMoves": [{"_minTime": 0, "_maxTime": 1, "_move": "moves/test_loop_b.json"}]})");
    Content().AddMemoryFile("moves/test_loop_b.json",
                            R"({"_id": "LoopB", "_animation": "clips/test_d.json",
                                "_chainMoves": [{"_minTime": 0, "_maxTime": 1, "_move": "moves/test_loop_a.json"}]})");
    Content().AddMemoryFile("characters/test_fighter.json", R"({
        "_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 5, "_rotationSpeed": 10},
        "_idleAnimation": {"_animation": "clips/test_a.json"},
        "_attack1": "moves/sword_slash_1.json", "_attack5": "moves/test_loop_a.json"})");
    Content().AddMemoryFile("templates/test/fighter.json",
                            character_test::CharacterJson("characters/test_fighter.json", "templates/test/model.json"));
    Character* c = Spawn("templates/test/fighter.json");
    ASSERT_NE(c, nullptr);
    engine::ClipPlayer* player = c->ClipPlayer();
    for (const char* id : {"SwordSlash1", "SwordSlash2", "SwordSlash3", "LoopA", "LoopB"}) EXPECT_TRUE(player->HasClip(id)) << id;
    EXPECT_EQ(Registered(*c, "LoopA"), Clip("c"));

    const Tolvern::FightSystem::Move* slash = c->Attack1();
    ASSERT_NE(slash, nullptr);
    c->CrossFadeMoveAnimation(slash);
    EXPECT_EQ(player->CurrentClipName(), "SwordSlash1");

    // Moves for the other slots: the first empty one of B, C, D; a full set takes no more.
    std::vector<const Tolvern::FightSystem::Move*> announced;
    c->OnSetAttackMove.Subscribe([&](const Tolvern::FightSystem::Move* m) { announced.push_back(m); });
    const auto* loop = Content().Load<Tolvern::FightSystem::Move>("moves/test_loop_b.json");
    for (int i = 0; i < 4; ++i) c->AddAttackMove(loop);
    EXPECT_EQ(announced.size(), 3u);
    EXPECT_EQ(c->GetMove(Tolvern::FightSystem::inputType::AttackD), loop);
    EXPECT_EQ(c->GetMove(Tolvern::FightSystem::inputType::AttackE), c->Data()->Attack5().Get());
    EXPECT_EQ(c->GetMove(Tolvern::FightSystem::inputType::None), nullptr);
    EXPECT_EQ(c->GetAttackInput(loop), 2);  // the first slot that holds it
    c->ClearAttackMoves();
    EXPECT_FALSE(c->HaveMove(loop));
    EXPECT_TRUE(c->HaveMove(slash));
}

TEST_F(CharacterSkin, AttackSlotsFillInOrderAndRefuseWhatHasNoSlot) {
    using Tolvern::FightSystem::Move;
    using Input = Tolvern::FightSystem::inputType;
    Content().AddMemoryFile("characters/test_slots.json", R"({
        "_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 5, "_rotationSpeed": 10},
        "_idleAnimation": {"_animation": "clips/test_a.json"}, "_attack1": "moves/sword_slash_1.json"})");
    Content().AddMemoryFile(
        "templates/test/slots.json",
        character_test::CharacterJson("characters/test_slots.json", "templates/test/model.json"));
    std::vector<const Move*> moves;
    for (int i = 0; i < 4; ++i) {
        const std::string id = "Slot" + std::to_string(i);
        const std::string path = "moves/test_" + id + ".json";
        Content().AddMemoryFile(path, R"({"_id": ")" + id + R"(", "_animation": "clips/test_c.json"})");
        moves.push_back(Content().Load<Move>(path));
        ASSERT_NE(moves.back(), nullptr);
    }
    Character* c = Spawn("templates/test/slots.json");
    ASSERT_NE(c, nullptr);
    std::vector<const Move*> announced;
    c->OnSetAttackMove.Subscribe([&](const Move* m) { announced.push_back(m); });
    auto slots = [c] { return std::vector<const Move*>{c->Attack2(), c->Attack3(), c->Attack4()}; };

    // No move, or an id that names no slot: nothing changes and nothing is announced.
    const struct {
        const Move* move;
        int id;
    } refused[] = {{nullptr, 0}, {moves[0], -1}, {moves[0], 3}, {moves[0], 4}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.id);
        c->SetAttackMove(r.move, r.id);
        EXPECT_EQ(slots(), (std::vector<const Move*>{nullptr, nullptr, nullptr}));
        EXPECT_TRUE(announced.empty());
    }
    EXPECT_FALSE(c->ClipPlayer()->HasClip("Slot0"));

    // Added moves take B, C, D in that order; a fourth finds no slot.
    for (const Move* m : moves) c->AddAttackMove(m);
    EXPECT_EQ(slots(), (std::vector<const Move*>{moves[0], moves[1], moves[2]}));
    EXPECT_EQ(announced, (std::vector<const Move*>{moves[0], moves[1], moves[2]}));
    EXPECT_EQ(c->GetMove(Input::AttackB), moves[0]);
    EXPECT_EQ(c->GetMove(Input::AttackD), moves[2]);
    for (const char* id : {"Slot0", "Slot1", "Slot2"}) EXPECT_TRUE(c->ClipPlayer()->HasClip(id)) << id;
    EXPECT_FALSE(c->HaveMove(moves[3]));

    // A slot set by id replaces what it held.
    c->SetAttackMove(moves[3], 1);
    EXPECT_EQ(slots(), (std::vector<const Move*>{moves[0], moves[3], moves[2]}));
    EXPECT_EQ(announced.back(), moves[3]);
    EXPECT_TRUE(c->ClipPlayer()->HasClip("Slot3"));
}

TEST_F(CharacterSkin, ABodyPartPastTheLastIsTheLast) {
    // The walker has three parts: Head, LeftArm (Hand_L) and RightArm (Hand_R); the legs of the
    // fight system's body parts fall on the last one.
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    const struct {
        int part;
        const char* bone;
    } cases[] = {{0, "Head"}, {1, "Hand_L"}, {2, "Hand_R"}, {3, "Hand_R"}, {4, "Hand_R"}, {40, "Hand_R"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.part);
        const engine::Transform* part = c->GetBodyPart(k.part);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->gameObject()->Name(), k.bone);
    }
}

}  // namespace
