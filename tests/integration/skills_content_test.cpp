// The shipped skills against the shipped heroes: every skill of the database is of use to some
// hero, and every hero has active and passive skills to choose from. A hero-bound skill whose moves
// name no hero's move would silently never be offered.
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "game/content_registration.h"
#include "game/progression/game_database.h"
#include "game/progression/move_skill.h"
#include "game/progression/skill.h"

namespace {

TEST(SkillsContentTest, EverySkillServesSomeHeroAndEveryHeroHasBothKindsToChooseFrom) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterAllContent(db);
    const GameDatabase* database = db.Load<GameDatabase>("database.json");
    ASSERT_NE(database, nullptr);
    ASSERT_NE(database->MandatorySkill(), nullptr);
    std::vector<int> served(static_cast<std::size_t>(database->SkillCount()), 0);
    for (const GameDatabase::SelectableCharacter& hero : database->PlayableCharacters()) {
        SCOPED_TRACE(hero.Name());
        const CharacterData* data = hero.Object().Get();
        ASSERT_NE(data, nullptr);
        EXPECT_NE(database->MandatorySkill()->MoveFor(data), nullptr);
        int active = 0, passive = 0;
        for (int id = 0; id < database->SkillCount(); ++id) {
            const Skill* skill = database->GetSkill(id);
            ASSERT_NE(skill, nullptr);
            if (!skill->CanBeUsedBy(data)) continue;
            ++served[static_cast<std::size_t>(id)];
            (skill->SkillType() == Skill::skillType::Active ? active : passive) += 1;
        }
        // Two active slots to fill, and enough of each kind that an offer is a choice.
        EXPECT_GE(active, 3);
        EXPECT_GE(passive, 6);
    }
    for (int id = 0; id < database->SkillCount(); ++id)
        EXPECT_GT(served[static_cast<std::size_t>(id)], 0) << database->Skills()[static_cast<std::size_t>(id)].Path();
}

}  // namespace
