#pragma once
// PlayerCamera: a plain follow camera, the simpler alternative to TopDownCamera. Every late frame
// it stands at the player's position and then steps by `offset` along its own axes (so a camera
// turned to look down keeps the player in view). Nothing happens while the scene has no player.
//
// Authored fields: "offset".
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

class PlayerCamera : public engine::Component {
    QUILLO_COMPONENT(PlayerCamera)

public:
    PlayerCamera();
    void Fields(engine::Binder& b) override;

    glm::vec3 offset{0.0f, 10.0f, -8.0f};  // in the camera's own axes [Units: world units]
    // The player's transform once found.
    engine::Handle<engine::Transform> player;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void FindPlayer();
};
