/*
 * Passes the camera and effects component types to the component registry in one call.
 */
#include "game/core/camera/camera_registration.h"

#include "engine/assets/component_registry.h"
#include "game/core/camera/camera_parent.h"
#include "game/core/camera/effects_service.h"
#include "game/core/camera/mimic_mesh_shadow.h"
#include "game/core/camera/mimic_shadow.h"
#include "game/core/camera/mimic_skinned_shadow.h"
#include "game/core/camera/player_camera.h"
#include "game/core/camera/sandbox_panel.h"
#include "game/core/camera/sandbox_walker.h"
#include "game/core/camera/screen_shake.h"
#include "game/core/camera/spell_indicator.h"
#include "game/core/camera/top_down_camera.h"

// Each type in the list needs its header included above. A new component of this code has to be
// added in both places, or this call leaves it unregistered.
void RegisterCameraComponents() {
    engine::ComponentRegistry::Register<TopDownCamera, CameraParent, ScreenShake, PlayerCamera, MimicShadow,
                                        MimicMeshShadow, MimicSkinnedShadow, EffectsService, SpellIndicator,
                                        SandboxWalker, SandboxPanel>();
}
