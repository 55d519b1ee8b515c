#pragma once
// Registration of the interface types with the content layer, called once at start-up:
//  - RegisterUiAssets: files under ui/ are templates (interface layouts: "ui/pause_menu.json");
//  - RegisterUiComponents: every canvas component for templates and scene files, and the
//    animation channels that reach them (clip tracks of "alpha", "color", "anchoredPosition":
//    engine/anim/clip_channels.h).
namespace engine {

class AssetDatabase;

// Folder of the interface layouts in the content folder.
inline constexpr const char* kUiFolder = "ui";

void RegisterUiAssets(AssetDatabase& database);
void RegisterUiComponents();
// The animation channel bindings alone (RegisterUiComponents calls it; repeating it is harmless).
void RegisterUiAnimationChannels();

}  // namespace engine
