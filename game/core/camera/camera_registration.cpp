/*
 * Registers the camera component types in one call; a new one needs its header and an entry here.
 */
#include "game/core/camera/camera_registration.h"

#include "engine/assets/component_registry.h"
#include "game/core/camera/camera_parent.h"
#include "game/core/camera/player_camera.h"
#include "game/core/camera/screen_shake.h"
#include "game/core/camera/top_down_camera.h"

void RegisterCameraComponents() {
    engine::ComponentRegistry::Register<TopDownCamera, CameraParent, ScreenShake, PlayerCamera>();
}
