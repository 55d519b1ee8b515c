#pragma once
// Registration of the animation types with the content layer, called once at start-up:
//  - RegisterAnimAssets: every file under clips/ is an AnimationClip, except files with
//    "type": "AnimatorController", so `AssetRef<engine::AnimationClip>` and
//    `AssetRef<engine::AnimatorController>` fields name them by content path ("clips/walk.json");
//  - RegisterAnimComponents: ClipPlayer and Animator for templates and scene files.
namespace engine {

class AssetDatabase;

// Folder of the clips and animator controllers in the content folder.
inline constexpr const char* kClipsFolder = "clips";

void RegisterAnimAssets(AssetDatabase& database);
void RegisterAnimComponents();

}  // namespace engine
