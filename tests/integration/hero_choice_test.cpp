// Choosing the hero: the database's playable characters name their character data, and the chosen
// one becomes the scene's hero (its data, moves, stats and model) — through --hero on a loaded scene
// and through the player record when the next scene starts. Checked against the shipped content.
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/anim/clip_player.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/fight/chain_move.h"
#include "game/fight/move.h"
#include "game/progression/game_database.h"
#include "game/progression/player_stats.h"

namespace {

using Move = Tolvern::FightSystem::Move;
using Tolvern::FightSystem::inputType;

constexpr float kFrame = 1.0f / 60.0f;

class HeroChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ClearPlayerData();
        app.contentRoot = QUILLO_TEST_CONTENT;
        // The heroes beyond the first are locked for a new player; these tests play them all.
        app.unlockAll = true;
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
    }
    void TearDown() override {
        runtime.reset();
        GameManager::ClearPlayerData();
    }

    Character* LoadArena() {
        std::string error;
        EXPECT_TRUE(runtime->LoadScene("Arena", error)) << error;
        GameManager* manager = GameManager::Instance();
        return manager ? manager->Player() : nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(kFrame);
    }
    static const CharacterData* Data(const std::string& path) {
        return engine::AssetDatabase::Main().Load<CharacterData>(path);
    }

    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
};

struct HeroCase {
    int index;
    const char* data;
    const char* ownPart;  // a part only this hero's model has
};

// The hero plays as the chosen one: its data and attack slots, its full health, the new model
// (the knight's parts gone, the hero's own there), the move clips registered, and AttackA starts the
// hero's first move.
TEST_F(HeroChoiceTest, TheChosenHeroBringsItsDataMovesAndModelIntoTheArena) {
    const HeroCase cases[] = {
        {1, "characters/oswin.json", "Axe"},
        {2, "characters/talia.json", "Staff"},
    };
    for (const HeroCase& c : cases) {
        SCOPED_TRACE(c.data);
        GameManager::ClearPlayerData();
        Character* hero = LoadArena();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->transform()->FindDescendant("Tabard"), nullptr) << "the Arena's own hero is the knight";

        app.hero = c.index;
        std::string error;
        ASSERT_TRUE(app.SelectHero(runtime->Engine(), error)) << error;
        Frames(3);

        const CharacterData* data = Data(c.data);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(hero->Data(), data);
        EXPECT_EQ(GameManager::PlayerData()->SelectedCharacter(), c.index);
        EXPECT_EQ(hero->GetMove(inputType::AttackA), data->Attack1().Get());
        EXPECT_EQ(hero->GetMove(inputType::AttackB), data->Attack2().Get());
        EXPECT_EQ(hero->GetMove(inputType::AttackC), data->Attack3().Get());
        EXPECT_EQ(hero->GetMove(inputType::AttackD), data->Attack4().Get());
        EXPECT_EQ(hero->GetMove(inputType::AttackE), data->Attack5().Get());
        ASSERT_NE(hero->Health(), nullptr);
        EXPECT_FLOAT_EQ(hero->Health()->MaxHealth(), data->Stats().Health());
        EXPECT_FLOAT_EQ(hero->Health()->CurrentHealth(), data->Stats().Health());

        EXPECT_EQ(hero->transform()->FindDescendant("Tabard"), nullptr);
        EXPECT_NE(hero->transform()->FindDescendant(c.ownPart), nullptr);
        ASSERT_NE(hero->Skin(), nullptr);
        auto* clips = hero->gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
        ASSERT_NE(clips, nullptr);
        EXPECT_TRUE(clips->HasClip(data->Attack1()->Id()));
        EXPECT_FALSE(clips->HasClip("SwordSlash1"));

        runtime->Input().Script().Tap("Fire1");
        Frames(2);
        EXPECT_EQ(hero->MoveInstance().CurrentMove(), data->Attack1().Get());
    }
}

// The travelling moves carry the hero: the heavy fighter's charge by its clip's root motion, the
// caster's blink by its push. Both land the hero back on the ground.
TEST_F(HeroChoiceTest, TheChargeAndTheBlinkCarryTheHeroAcrossTheFloor) {
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        GameManager::ClearPlayerData();
        Character* hero = LoadArena();
        ASSERT_NE(hero, nullptr);
        app.hero = index;
        std::string error;
        ASSERT_TRUE(app.SelectHero(runtime->Engine(), error)) << error;
        Frames(10);
        // Facing +x: the floor is clear that way for several metres.
        hero->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        const glm::vec3 start = hero->transform()->Position();
        runtime->Input().Script().Tap("Fire3");
        Frames(2);
        EXPECT_EQ(hero->MoveInstance().CurrentMove(), hero->GetMove(inputType::AttackC));
        Frames(90);
        const glm::vec3 travel = hero->transform()->Position() - start;
        EXPECT_GT(travel.x, 2.5f);
        EXPECT_LT(std::abs(travel.z), 0.5f);
        EXPECT_TRUE(hero->IsGrounded());
    }
}

// The choice is kept in the player record: the next scene starts with that hero (the scene-start
// path, without --hero). Choosing the knight again puts the knight back.
TEST_F(HeroChoiceTest, TheRecordedChoiceDressesTheHeroOfTheNextScene) {
    Character* hero = LoadArena();
    ASSERT_NE(hero, nullptr);
    app.hero = 2;
    std::string error;
    ASSERT_TRUE(app.SelectHero(runtime->Engine(), error)) << error;
    Frames(2);

    hero = LoadArena();
    ASSERT_NE(hero, nullptr);
    Frames(2);
    EXPECT_EQ(hero->Data(), Data("characters/talia.json"));
    EXPECT_NE(hero->transform()->FindDescendant("Staff"), nullptr);
    EXPECT_EQ(hero->transform()->FindDescendant("Tabard"), nullptr);

    // Now on a hero that is already playing: it is made afresh with the knight's stats.
    app.hero = 0;
    ASSERT_TRUE(app.SelectHero(runtime->Engine(), error)) << error;
    Frames(2);
    const CharacterData* knight = Data("characters/knight.json");
    EXPECT_EQ(hero->Data(), knight);
    EXPECT_FLOAT_EQ(hero->Health()->MaxHealth(), knight->Stats().Health());
    EXPECT_EQ(hero->GetMove(inputType::AttackA), knight->Attack1().Get());
    EXPECT_NE(hero->transform()->FindDescendant("Tabard"), nullptr);
    EXPECT_EQ(hero->transform()->FindDescendant("Staff"), nullptr);
}

TEST_F(HeroChoiceTest, AnIndexThatIsNoHeroIsRefusedAndChangesNothing) {
    Character* hero = LoadArena();
    ASSERT_NE(hero, nullptr);
    const CharacterData* before = hero->Data();
    for (int bad : {-1, 3, 99}) {
        app.hero = bad;
        std::string error;
        EXPECT_FALSE(app.SelectHero(runtime->Engine(), error)) << bad;
        EXPECT_NE(error.find("0 Brenna 1 Oswin 2 Talia"), std::string::npos) << error;
        EXPECT_EQ(hero->Data(), before);
        EXPECT_EQ(GameManager::PlayerData()->SelectedCharacter(), 0);
    }
}

// A new player's locked hero is refused with the reason, unless the development flag is given.
TEST_F(HeroChoiceTest, ALockedHeroIsRefusedUnlessEverythingIsUnlocked) {
    Character* hero = LoadArena();
    ASSERT_NE(hero, nullptr);
    ASSERT_FALSE(GameManager::PlayerData()->IsCharacterUnlocked(1));
    for (bool unlockAll : {false, true}) {
        SCOPED_TRACE(unlockAll ? "--unlock-all" : "no flag");
        app.unlockAll = unlockAll;
        app.hero = 1;
        std::string error;
        EXPECT_EQ(app.SelectHero(runtime->Engine(), error), unlockAll) << error;
        EXPECT_EQ(GameManager::PlayerData()->SelectedCharacter(), unlockAll ? 1 : 0);
        if (!unlockAll) {
            EXPECT_NE(error.find("hero 1 Oswin is locked"), std::string::npos) << error;
        }
    }
}

// Every move a hero can reach (its five slots and every chain behind them) loads with its clip,
// and every hero names a model.
void ExpectMoveLoads(const Move* move, int depth) {
    ASSERT_NE(move, nullptr);
    SCOPED_TRACE(move->Id());
    EXPECT_NE(move->Animation().Get(), nullptr);
    if (depth > 8) return;  // a chain that loops back is fine; stop walking it
    for (const Tolvern::FightSystem::ChainMove& chain : move->ChainMoves())
        ExpectMoveLoads(chain.Move().Get(), depth + 1);
}

TEST_F(HeroChoiceTest, EveryHeroHasAModelAndMovesThatLoad) {
    const GameDatabase* database = nullptr;
    ASSERT_NE(LoadArena(), nullptr);
    database = GameManager::Instance()->Database();
    ASSERT_NE(database, nullptr);
    ASSERT_EQ(database->PlayableCharacters().size(), 3u);
    EXPECT_EQ(database->PlayableCharacters()[0].Object().Path(), "characters/knight.json");
    for (const GameDatabase::SelectableCharacter& hero : database->PlayableCharacters()) {
        SCOPED_TRACE(hero.Name());
        const CharacterData* data = hero.Object().Get();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(hero.Model(), nullptr);
        EXPECT_NE(hero.Model()->Root().components.size(), 0u);
        for (const auto* slot : {&data->Attack1(), &data->Attack2(), &data->Attack3(), &data->Attack4(), &data->Attack5()})
            ExpectMoveLoads(slot->Get(), 0);
    }
}

}  // namespace
