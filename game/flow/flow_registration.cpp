/*
 * Registers the achievements content with the database, then the flow's component types with the
 * engine's component registry; a new flow component has to be added to that template list.
 */
#include "game/flow/flow_registration.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "game/flow/achievements.h"
#include "game/flow/datetime_event.h"
#include "game/flow/fps_setter.h"
#include "game/flow/loading_screen.h"
#include "game/flow/progress_manager.h"
#include "game/flow/summary_tracker.h"

void RegisterFlowContent(engine::AssetDatabase& db) {
    RegisterAchievementsContent(db);
    engine::ComponentRegistry::Register<LoadingScreen, FpsSetter, ProgressManager, SummaryTracker,
                                        Tolvern::Achievements::AchievementsTracker, DatetimeEvent>();
}
