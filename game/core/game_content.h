#pragma once
// Registers every content type of the game with an asset database (which folder holds which type),
// so that `quillo content check`, scenes and tests load the same content the same way.
namespace engine {
class AssetDatabase;
}

void RegisterGameContent(engine::AssetDatabase& db);

// Registers every component type that templates and scenes may name (called by RegisterGameContent).
void RegisterGameComponents();
