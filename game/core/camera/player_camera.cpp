#include "game/core/camera/player_camera.h"

#include "game/core/game_manager.h"

PlayerCamera::PlayerCamera() { SetUpdatePhases(engine::UpdatePhase::LateUpdate); }

void PlayerCamera::Fields(engine::Binder& b) { b("offset", offset); }

void PlayerCamera::FindPlayer() {
    if (GameManager* game = GameManager::Instance()) player = game->PlayerTransform();
}

void PlayerCamera::Awake() { FindPlayer(); }

void PlayerCamera::LateUpdate() {
    // The player may join the scene after the camera (a character spawned at the start).
    if (!player) FindPlayer();
    engine::Transform* followed = player.Get();
    if (!followed) return;
    // Starting again from the player's position keeps the offset from piling up: an unturned
    // camera with the default offset and a player at (2, 0, 5) stands at (2, 10, -3).
    transform()->SetPosition(followed->Position());
    transform()->Translate(offset, engine::Space::Self);
}
