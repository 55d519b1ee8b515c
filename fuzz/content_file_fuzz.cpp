// One content file: the dungeon's level generator settings, read from the input in place of
// dungeon/level_generator.json (the room templates it names come from the shipped content). The
// loader never crashes; settings it accepts then grow a level tree, which must end.
#include <cstdint>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/core/random.h"
#include "fuzz/fuzz_support.h"
#include "game/dungeon/dungeon_content.h"
#include "game/dungeon/level_generator_settings.h"
#include "game/dungeon/level_tree_generator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::AssetDatabase* db = [] {
        fuzz::QuietLog();
        auto* d = new engine::AssetDatabase(QUILLO_FUZZ_CONTENT);
        RegisterDungeonContent(*d);
        return d;
    }();
    db->Clear();
    db->ClearProblems();
    db->AddMemoryFile(kLevelGeneratorSettingsPath, std::string(reinterpret_cast<const char*>(data), size));
    const auto* settings = db->Load<LevelGeneration::LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    if (!settings) {
        FUZZ_CHECK(!db->Problems().empty());
        return 0;
    }
    engine::Random::Seed(size);
    LevelGeneration::LevelTreeGenerator generator(*settings);
    generator.LevelGenWithIteration(LevelGeneration::LevelTreeGenerator::kLevelIterations);
    return 0;
}
