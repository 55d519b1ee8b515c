/*
 * Calls the registration functions of the engine and of the game one after another, engine first.
 * Functions that take the database register with that database, while those without a parameter do
 * not depend on which one is being filled. A new subsystem has to be added to this list, or its
 * types stay unknown to everything that relies on this one call.
 */
#include "game/content_registration.h"

#include "game/ai/ai_content.h"
#include "game/home/home_registration.h"

#include "engine/anim/anim_registration.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/audio/audio_registration.h"
#include "engine/fx/fx_registration.h"
#include "engine/input/input_registration.h"
#include "engine/nav/nav_registration.h"
#include "engine/physics/physics_registration.h"
#include "engine/render/render_registration.h"
#include "engine/ui/ui_registration.h"
#include "game/characters/character_components.h"
#include "game/characters/character_content.h"
#include "game/core/camera/camera_registration.h"
#include "game/core/effects/effects_registration.h"
#include "game/core/game_content.h"
#include "game/core/sandbox/sandbox_registration.h"
#include "game/core/shadows/shadow_registration.h"
#include "game/dungeon/dungeon_components.h"
#include "game/dungeon/dungeon_content.h"
#include "game/fight/fight_content.h"
#include "game/flow/flow_registration.h"
#include "game/login/login_manager.h"
#include "game/persistence/save_manager.h"
#include "game/progression/progression_content.h"
#include "game/tutorial/tutorial_registration.h"
#include "game/ui/ui_content.h"
#include "game/world/world_object_components.h"
#include "game/world/world_item_content.h"

// The caller owns the database; it is only passed on by reference here. Call this before loading
// content that names these types.
void RegisterAllContent(engine::AssetDatabase& db) {
    // The engine's own types.
    engine::RegisterAudioComponents();
    engine::RegisterAnimComponents();
    engine::RegisterFxComponents();
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterNavComponents();
    engine::RegisterInputComponents();
    engine::RegisterUiComponents();
    // The engine's asset types go into the database passed in, so a second database needs its own
    // call.
    engine::RegisterAnimAssets(db);
    engine::RegisterRenderAssets(db);
    engine::RegisterInputAssets(db);
    engine::RegisterUiAssets(db);

    // The game's subsystems (game core also registers templates, scenes and sounds).
    RegisterGameContent(db);
    // Several subsystems come as a pair: the content call receives the database, the component
    // call does not. Both are needed when a subsystem has data assets as well as components.
    RegisterCharacterContent(db);
    RegisterCharacterComponents();
    RegisterProgressionContent(db);
    RegisterProgressionComponents();
    RegisterDungeonContent(db);
    RegisterDungeonComponents();
    RegisterFightContent(db);
    RegisterCameraComponents();
    RegisterShadowComponents();
    RegisterEffectsComponents();
    RegisterSandboxComponents();
    RegisterAiContent(db);
    RegisterAiComponents();
    RegisterUiGameComponents();
    RegisterHomeComponents();
    RegisterWorldObjectComponents();
    RegisterWorldItemContent(db);
    RegisterTutorialComponents();
    // SaveManager, like LoginManager below, is registered directly by its class instead of through
    // a subsystem function.
    engine::ComponentRegistry::Register<SaveManager>();
    RegisterFlowContent(db);
    engine::ComponentRegistry::Register<LoginManager>();
}
