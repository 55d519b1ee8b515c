#pragma once
// Registration of the AI and horde types: the content assets with the database, the components
// with the component registry.
namespace engine {
class AssetDatabase;
}

void RegisterAiContent(engine::AssetDatabase& db);
void RegisterAiComponents();
