#pragma once
// PauseControl: the pause menu's commands, and the pause held while the game is paused.
//
//  - The menu ("_overlay") is a UIPanel on the panel stack that pauses when it opens; the back
//    button (handled once, by UIPanelsManager) opens it when nothing else is open and closes it
//    when it is the top panel. Closing it uncovers the play panel, which unpauses.
//  - While paused the time scale is held at 0: a timed freeze that ends during the pause (it puts
//    the time scale back to 1) or starts during it does not let the game run on behind the menu.
//  - Event methods (for the menu's buttons): "Resume" (closes the menu and unpauses); "Restart"
//    (resumes and loads the scene again at the end of the frame); "ConfirmQuit" (asks with a
//    message whose confirm quits; at once without a messages manager); "Quit" (the program stops
//    after this frame).
// Nothing happens without a GameManager (Quit still quits).
//
// Authored fields: "_overlay" (GameObject holding the menu's UIPanel, usually a child of the HUD).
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
    void ConfirmQuit();
    static constexpr const char* kQuitQuestion = "Quit the game?";

protected:
    void LateUpdate() override;

private:
    engine::ObjectRef<engine::GameObject> _overlay;
};
