#include "game/ai/ai_content.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"

void RegisterAiContent(engine::AssetDatabase& db) { (void)db; }

void RegisterAiComponents() {}
