#pragma once
// The animation asset types of the content folder: every file under clips/ is an AnimationClip,
// except files with "type": "AnimatorController", so that `AssetRef<engine::AnimationClip>` and
// `AssetRef<engine::AnimatorController>` fields can name them by content path ("clips/walk.json").
namespace engine {

class AssetDatabase;

// Folder of the clips and animator controllers in the content folder.
inline constexpr const char* kClipsFolder = "clips";

void RegisterAnimAssets(AssetDatabase& database);

}  // namespace engine
