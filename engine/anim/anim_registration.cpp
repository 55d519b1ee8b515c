/*
 * Hands the clip, controller, player and animator types to the asset database and component
 * registry; both asset types share one folder, so the controller registers with a type name that
 * tells its files apart.
 */
#include "engine/anim/anim_registration.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"

namespace engine {

void RegisterAnimAssets(AssetDatabase& database) {
    database.RegisterType<AnimationClip>(kClipsFolder);
    database.RegisterType<AnimatorController>(kClipsFolder, "AnimatorController");
}

void RegisterAnimComponents() {
    ComponentRegistry::Register<ClipPlayer, Animator>();
}

}  // namespace engine
