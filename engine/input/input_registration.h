#pragma once
// Registration of the input types with the content layer, called once at start-up:
//  - RegisterInputAssets: files under input/ are InputBindings ("input/bindings.json");
//  - RegisterInputComponents: TouchInputRig for templates and scene files.
namespace engine {

class AssetDatabase;

// Content path of the shipped bindings.
inline constexpr const char* kInputBindingsPath = "input/bindings.json";

void RegisterInputAssets(AssetDatabase& database);
void RegisterInputComponents();

}  // namespace engine
