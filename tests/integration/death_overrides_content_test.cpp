// Every character kind can die every way the setup defines: its death-type overrides have a row for
// each death type, and each death type that replaces the body names a replacement that loads and
// falls apart. A missing row or a wrong path is not caught by the content check (the replacement is
// loaded only when a character dies), so it is checked here against the shipped content.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "game/characters/character_data.h"
#include "game/content_registration.h"
#include "game/core/game_setup.h"

namespace {

bool HasComponent(const engine::Template::Node& node, const std::string& type) {
    for (const auto& c : node.components)
        if (c->TypeName() == type) return true;
    if (const engine::Template* nested = node.nested.Get()) return HasComponent(nested->Root(), type);
    return false;
}

TEST(DeathOverridesContentTest, EveryCharacterCoversEveryDeathTypeWithALoadableReplacement) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterAllContent(db);
    const GameSetup* setup = db.Load<GameSetup>("setup.json");
    ASSERT_NE(setup, nullptr);
    const auto& deathTypes = setup->DeathTypes();
    ASSERT_FALSE(deathTypes.empty());

    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUILLO_TEST_CONTENT) / "characters")) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = "characters/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        const CharacterData* data = db.Load<CharacterData>(path);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->DeathTypes().DeathTypes().size(), deathTypes.size()) << "one override row per death type";
        for (std::size_t i = 0; i < deathTypes.size(); ++i) {
            if (!deathTypes[i].Slice()) continue;
            SCOPED_TRACE(deathTypes[i].Name());
            const auto* row = data->DeathTypes().GetSettings(static_cast<int>(i));
            ASSERT_NE(row, nullptr);
            ASSERT_FALSE(row->SlicedPrefab().AssetEmpty());
            const engine::Template* body = db.Load<engine::Template>(row->SlicedPrefab().Path());
            ASSERT_NE(body, nullptr) << row->SlicedPrefab().Path();
            EXPECT_TRUE(HasComponent(body->Root(), "Ragdoll")) << row->SlicedPrefab().Path();
        }
    }
}

}  // namespace
