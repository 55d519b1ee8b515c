#include "game/flow/flow_registration.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "game/flow/fps_setter.h"
#include "game/flow/loading_screen.h"
#include "game/flow/progress_manager.h"
#include "game/flow/summary_tracker.h"

void RegisterFlowContent(engine::AssetDatabase& db) {
    (void)db;
    engine::ComponentRegistry::Register<LoadingScreen, FpsSetter, ProgressManager, SummaryTracker>();
}
