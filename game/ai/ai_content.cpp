#include "game/ai/ai_content.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "game/ai/ai_controller.h"
#include "game/ai/autoplay_bot.h"
#include "game/ai/boss_phases.h"
#include "game/ai/ai_controller_data.h"
#include "game/ai/horde_data.h"
#include "game/ai/horde_spawner.h"
#include "game/ai/hordes_database.h"

void RegisterAiContent(engine::AssetDatabase& db) {
    db.RegisterType<AiControllerData>("ai");
    // horde/: the horde levels ("type": "HordeData" / "HordesDatabase") and, without a "type", the
    // templates of the horde scene.
    db.RegisterType<HordeData>("horde", "HordeData");
    db.RegisterType<HordesDatabase>("horde", "HordesDatabase");
    db.RegisterType<engine::Template>("horde");
}

void RegisterAiComponents() { engine::ComponentRegistry::Register<AiController, HordeSpawner, AutoplayBot, BossPhases>(); }
