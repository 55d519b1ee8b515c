#pragma once
// PauseControl: pauses and resumes the game with the "Back" button (Escape, the device's back key,
// a pad's Start or Back), shows the pause menu while the game is paused, and carries the menu's
// commands.
//
//  - Back while playing pauses (GameManager::Pause: time stops, the touch rig hides); Back while
//    paused resumes, and so does a press of the mouse or a finger where the interface has nothing
//    under it (no event system, or no raycast target there). The shipped menu covers the screen
//    with its backdrop, whose click resumes through its authored event.
//  - The menu (`_overlay`) is shown exactly while the game is paused, whoever paused it.
//  - While paused the time scale is held at 0: a timed freeze that ends during the pause (it puts
//    the time scale back to 1) or starts during it does not let the game run on behind the menu.
//  - Event methods (for the menu's buttons): "Resume"; "Restart" (resumes and loads the scene
//    again at the end of the frame); "Quit" (the program stops after this frame).
// Nothing happens without a GameManager (Quit still quits).
//
// Authored fields: "_overlay" (GameObject, usually a child of the HUD).
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"

class PauseControl : public engine::Component {
    QUILLO_COMPONENT(PauseControl)

public:
    PauseControl();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void Resume();
    void Restart();
    void Quit();

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void ShowOverlay(bool show);

    engine::ObjectRef<engine::GameObject> _overlay;
};
