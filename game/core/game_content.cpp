#include "game/core/game_content.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/audio/audio_registration.h"
#include "engine/assets/scene_asset.h"
#include "engine/assets/template.h"
#include "game/core/audio_data.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/core/tools/curve_asset.h"

void RegisterGameContent(engine::AssetDatabase& db) {
    RegisterGameComponents();
    engine::RegisterTemplateTypes(db);
    engine::RegisterAudioAssets(db);
    engine::RegisterSceneTypes(db);
    db.RegisterType<GameSetup>("setup.json");
    db.RegisterType<AudioDataAsset>("audio");
    db.RegisterType<Tolvern::Tools::CurveAsset>("curves");
    // Documentation that lives beside the data.
    db.Ignore("README.md");
}

void RegisterGameComponents() {
    engine::RegisterAudioComponents();
    engine::ComponentRegistry::Register<GameManager>();
}
