#pragma once
// Registers everything content may name — every data-asset type by folder and every component
// type by name, of the engine and of each game subsystem — so that the program, `quillo content
// check` and the tests load the same content the same way.
namespace engine {
class AssetDatabase;
}

void RegisterAllContent(engine::AssetDatabase& db);
