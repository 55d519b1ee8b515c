#pragma once
// CameraParent: the rig the top-down camera hangs from. It follows its target with critically
// damped smoothing and carries the ScreenShake.
//
//  - Before its first frame: the target defaults to the player; the rig jumps to the target (plus
//    the camera's yTargetOffset upward) and gets its ScreenShake.
//  - Every late frame: without a target it takes the player's transform and waits for the next
//    frame; otherwise, while `trackPlayer`, it moves toward (target + yTargetOffset up).
// The smoothing takes about `smoothTime` seconds to close most of a gap whatever the frame rate:
// the frame time is the step of the smoothing, not a factor of its time constant.
//
// Authored fields (a rig is usually made by TopDownCamera): "trackPlayer", "smoothTime".
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

class TopDownCamera;

class CameraParent : public engine::Component {
    QUILLO_COMPONENT(CameraParent)

public:
    CameraParent();
    void Fields(engine::Binder& b) override;

    // Where the rig is heading: the target's position raised by the camera's yTargetOffset.
    glm::vec3 Goal() const;

    engine::Handle<engine::Transform> target;  // followed; empty: the player
    engine::Handle<TopDownCamera> cam;         // the camera hanging from the rig
    bool trackPlayer = true;
    float smoothTime = 0.3f;                   // [Units: s] [Limit: >= 0.0001]
    glm::vec3 velocity{0.0f};                  // smoothing state [Units: world units / s]
    float yTargetOffset = 0.0f;                // the camera's, copied in (the rig reads the camera's)

protected:
    void Start() override;
    void LateUpdate() override;

private:
    float TargetOffset() const;
};
