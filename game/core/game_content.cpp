/*
 * Tells the asset database which type to load from each folder or file, and the component registry
 * which component types exist. RegisterGameContent runs both steps, so a caller that loads content
 * needs only that one call.
 */
#include "game/core/game_content.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/audio/audio_registration.h"
#include "engine/assets/scene_asset.h"
#include "engine/assets/template.h"
#include "engine/fx/fx_registration.h"
#include "game/core/audio_data.h"
#include "game/core/audio_manager.h"
#include "game/core/button_sound.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/core/pool_group_data.h"
#include "game/core/pool_group_object.h"
#include "game/core/pool_object.h"
#include "game/core/toggle_sound.h"
#include "game/core/tools/curve_asset.h"
#include "game/progression/progression_content.h"

void RegisterGameContent(engine::AssetDatabase& db) {
    RegisterGameComponents();
    engine::RegisterTemplateTypes(db);
    engine::RegisterAudioAssets(db);
    engine::RegisterSceneTypes(db);
    // This key names a single file, whereas the keys below name folders.
    db.RegisterType<GameSetup>("setup.json");
    db.RegisterType<AudioDataAsset>("audio");
    db.RegisterType<PoolGroupData>("pool_groups");
    db.RegisterType<Tolvern::Tools::CurveAsset>("curves");
    RegisterProgressionContent(db);
    // Documentation that lives beside the data.
    db.Ignore("README.md");
}

void RegisterGameComponents() {
    engine::RegisterAudioComponents();
    engine::RegisterFxComponents();
    // One call registers all six types. A new component of this group that templates or scenes
    // name has to be added to this list.
    engine::ComponentRegistry::Register<GameManager, AudioManager, PoolObject, PoolGroupObject, ButtonSound,
                                        ToggleSound>();
}
