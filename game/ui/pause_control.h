#pragma once
// PauseControl: pauses and resumes the game with the "Back" button (Escape, the device's back key,
// a pad's Start or Back) and shows the pause overlay while the game is paused.
//
//  - Back while playing pauses (GameManager::Pause: time stops, the touch rig hides); Back, or a
//    press of the mouse or a finger anywhere, while paused resumes.
//  - The overlay (`_overlay`) is shown exactly while the game is paused, whoever paused it.
//  - While paused the time scale is held at 0: a timed freeze that ends during the pause (it puts
//    the time scale back to 1) or starts during it does not let the game run on behind the overlay.
// Nothing happens without a GameManager.
//
// Authored fields: "_overlay" (GameObject, usually a child of the HUD).
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

class PauseControl : public engine::Component {
    QUILLO_COMPONENT(PauseControl)

public:
    PauseControl();
    void Fields(engine::Binder& b) override;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void ShowOverlay(bool show);

    engine::ObjectRef<engine::GameObject> _overlay;
};
