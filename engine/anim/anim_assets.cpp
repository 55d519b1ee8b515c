/*
 * Makes animation clips and animator controllers known to an asset database.
 */
#include "engine/anim/anim_assets.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/asset_database.h"

namespace engine {

void RegisterAnimAssets(AssetDatabase& database) {
    database.RegisterType<AnimationClip>(kClipsFolder);
    // Uses the same folder as clips, with an explicit name.
    database.RegisterType<AnimatorController>(kClipsFolder, "AnimatorController");
}

}  // namespace engine
