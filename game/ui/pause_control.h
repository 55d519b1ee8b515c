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
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"
#include "engine/input/input.h"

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

// ControlsHelpLine (beside a Text, on a line of the pause menu's help): writes
// "<_label>: <glyphs>" from the current bindings, so the help follows a rebinding. The glyphs are
// those of each of `_actions` (its first `_inputs` inputs, the rest left out), for the device in use: the keyboard's
// or the gamepad's alone, or both ("[J] [Space], (A)") while touch is in use or nothing was
// pressed yet. `_padText`, when given, stands for the gamepad's glyphs (the sticks are not
// bound per action: "left stick").
//     {"type": "ControlsHelpLine", "_label": "Move", "_actions": ["Vertical+", "Horizontal-",
//      "Vertical-", "Horizontal+"], "_inputs": 1, "_padText": "left stick"}
class ControlsHelpLine : public engine::Component {
    QUILLO_COMPONENT(ControlsHelpLine)

public:
    ControlsHelpLine();
    void Fields(engine::Binder& b) override;
    // The line for these bindings and device.
    std::string Line(const engine::InputBindings& bindings, engine::Input::Device device) const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Refresh(bool force);

    std::string _label;
    std::vector<std::string> _actions;
    int _inputs = 2;
    std::string _padText;

    int _device = -1;
    std::vector<std::vector<std::string>> _shown;  // the inputs the text was made from
};
