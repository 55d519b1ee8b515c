#pragma once
// The component and asset types of the game's flow: start-up, the run's save and restore, the run
// summary, achievements and timed rewards.
namespace engine {
class AssetDatabase;
}

void RegisterFlowContent(engine::AssetDatabase& db);
