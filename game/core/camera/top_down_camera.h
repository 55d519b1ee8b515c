#pragma once
// TopDownCamera: the game camera, looking down at the hero from behind and above.
//
// The camera does not follow by itself: before its first frame it makes a rig object (a
// CameraParent, which follows `target` and carries the ScreenShake), turns the rig by `yRotOffset`
// about the vertical and puts itself under it. Every late frame it sits at (0, height, -depth) in
// the rig's axes (farther back on that line on narrow screens, below) and looks at the rig, so the view keeps its angle while the rig moves. The debug
// key P requests a shake.
//
// Framing on any window: the camera keeps its authored vertical field of view on landscape
// screens. On narrow (portrait) screens the view widens only until it shows `minViewWidth` across
// at the target (and at least `minHorizontalFieldOfView`, when set): the width of the screen
// decides how tall the hero is drawn, so a fixed width keeps the hero readable. The taller view
// that results would look past the room into the dark: where its top edge would meet the floor
// farther than `maxViewAhead` ahead of the target, the camera moves back along its line of sight
// (up to kMaxPullBack times its distance) with a vertical angle narrowed to keep exactly
// `minViewWidth` across, until the top edge meets the floor there. The angle of view onto the
// floor, and so the look of the room, stays as authored. Landscape screens, whose view already
// stays within both, keep `height`, `depth` and the Camera's authored angle as they are. The
// Camera's authored vertical angle is read when this component wakes; from then on the rig sets
// the Camera's angle every late frame.
//
// Walls between the camera and the hero fade (WallFade, game/core/camera/wall_fade.h) every late
// frame, to `wallFadeAlpha` of their opacity, and characters hidden behind geometry show as
// silhouettes (CharacterSilhouettes).
//
// Authored fields: "target" (the transform to follow; empty: the player), "height", "depth",
// "yTargetOffset", "yRotOffset", "intensity", "minHorizontalFieldOfView", "minViewWidth",
// "maxViewAhead", "wallFadeAlpha".
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/core/transform.h"
#include "game/core/camera/character_silhouettes.h"
#include "game/core/camera/wall_fade.h"

namespace engine {
class Camera;
}

class CameraParent;
class ScreenShake;

class TopDownCamera : public engine::Component {
    QUILLO_COMPONENT(TopDownCamera)

public:
    TopDownCamera();
    void Fields(engine::Binder& b) override;

    // The rig's shake (looked up once on the rig, then kept); null before the rig exists.
    ::ScreenShake* ScreenShake();
    // With `clip` nothing of the world is drawn (far clip = near clip + 0.01: full-screen panels
    // hide the world behind them); without, the far clip the camera had when it was created.
    void Clip(bool clip);
    // Asks the rig to shake in the next frame (with `intensity`).
    void ShakeScreen();

    // The camera on the same object (null without one).
    engine::Camera* GetCamera() const;
    // The rig (null before the first frame).
    CameraParent* Controller() const;

    engine::ObjectRef<engine::Transform> target;  // followed; empty: the player
    float height = 12.0f;                         // above the rig [Units: world units]
    float depth = 9.0f;                           // behind the rig [Units: world units]
    float yTargetOffset = 1.0f;                   // aim this high above the target [Units: world units]
    float yRotOffset = 0.0f;                      // the rig's turn about the vertical [Units: degrees]
    float intensity = 0.2f;                       // default shake strength [Units: world units]
    // The narrowest view across the screen; 0 leaves the camera's own. [Units: degrees] [Limit: 0..179]
    float minHorizontalFieldOfView = 0.0f;
    // The narrowest view across the screen at the target; 0: none. [Units: world units] [Limit: >= 0]
    float minViewWidth = 11.0f;
    // How far ahead of the target the top edge of the view may meet the floor on a narrow screen
    // before the camera moves back; 0: it never does. [Units: world units] [Limit: >= 0]
    float maxViewAhead = 15.0f;
    // How opaque a wall hiding the hero stays, of its own opacity. [Limit: 0..1]
    float wallFadeAlpha = 0.25f;
    // The walls faded now.
    const WallFade& Fade() const { return _wallFade; }
    // How far back the camera may move on a narrow screen, in times its authored distance.
    static constexpr float kMaxPullBack = 2.0f;
    // Where the camera sits in the rig's axes for a screen of `aspect` (width / height) with the
    // camera's authored vertical angle `fieldOfView` [degrees], the vertical angle it gives its
    // Camera for that and the narrowest horizontal angle (0: none) [degrees].
    struct Framing {
        glm::vec3 offset{0.0f};
        float fieldOfView = 60.0f;
        float minHorizontalFieldOfView = 0.0f;
    };
    Framing FramingFor(float aspect, float fieldOfView) const;
    engine::Handle<CameraParent> controller;      // the rig it made

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void ApplyFraming();
    void FadeWalls();

    engine::Handle<::ScreenShake> _screenShake;
    engine::Handle<engine::Camera> _camera;
    float _farClip = 1000.0f;
    float _fieldOfView = 60.0f;  // the Camera's authored vertical angle [degrees]
    WallFade _wallFade;
    CharacterSilhouettes _silhouettes;
};
