/*
 * Carries out the pause menu's commands and writes its controls help, as two independent
 * components. PauseControl acts on the shared GameManager, the menu panel, the scene manager and
 * the time scale, which its LateUpdate forces to 0 but does not raise again. ControlsHelpLine
 * polls the input each frame, compares device and bindings with the copy in _device and _shown,
 * and calls Line to rebuild its text only on a difference.
 */
#include "game/ui/pause_control.h"

#include <algorithm>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input_glyphs.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/ui/messages_manager.h"
#include "game/ui/ui_panel.h"

PauseControl::PauseControl() {
    SetUpdatePhases(engine::UpdatePhase::LateUpdate);
}

void PauseControl::Fields(engine::Binder& b) {
    b("_overlay", _overlay);
}

void PauseControl::Methods(engine::MethodList& m) {
    m("Resume", &PauseControl::Resume);
    m("Restart", &PauseControl::Restart);
    m("Quit", &PauseControl::Quit);
    m("ConfirmQuit", &PauseControl::ConfirmQuit);
}

void PauseControl::Resume() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // Closing the menu re-opens the panel beneath, which applies its own pause.
    if (engine::GameObject* overlay = _overlay.Get())
        if (UIPanel* menu = overlay->GetComponent<UIPanel>(); menu && menu->Open()) menu->TryClose();
    // This comes after the close, so it has the last word over whatever pause the uncovered panel
    // applies.
    manager->Pause(false);
}

void PauseControl::Restart() {
    if (!GameManager::Instance()) return;
    // Unpausing comes first, so the reload is not requested with the menu still open and the game
    // paused.
    Resume();
    if (engine::SceneManager* scenes = engine::SceneManager::Instance())
        scenes->LoadScene(scenes->ActiveSceneName());
}

void PauseControl::Quit() {
    if (engine::Engine* engine = engine::Engine::Current()) engine->Quit();
}

void PauseControl::ConfirmQuit() {
    MessagesManager* messages = MessagesManager::Instance();
    if (!messages) {
        Quit();
        return;
    }
    // The message may outlast this component, so its confirm action holds a handle and does
    // nothing once the component is gone. With a null cancel action, a refusal just closes the
    // message.
    engine::Handle<PauseControl> self(this);
    messages->DisplayPopup(kQuitQuestion, [self] {
        if (PauseControl* control = self.Get()) control->Quit();
    }, nullptr);
}

void PauseControl::LateUpdate() {
    const GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // After every Update of the frame, so the next frame's physics steps see it.
    if (manager->GamePaused() && engine::Time::TimeScale() != 0.0f) engine::Time::SetTimeScale(0.0f);
}

// ---- controls help ----

ControlsHelpLine::ControlsHelpLine() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void ControlsHelpLine::Fields(engine::Binder& b) {
    b("_label", _label);
    b("_actions", _actions);
    b("_inputs", _inputs);
    b("_padText", _padText);
}

// With the label "Attack", keys "[J]" and pad "(A)", the default case gives "Attack: [J], (A)". If
// one side is empty the comma goes too, and if both are, the line reads "Attack: -".
std::string ControlsHelpLine::Line(const engine::InputBindings& bindings, engine::Input::Device device) const {
    const auto glyphs = [&](engine::BindingDevice d) {
        if (d == engine::BindingDevice::Gamepad && !_padText.empty()) return _padText;
        std::string out;
        // The first `_inputs` of each action; the help names the main ones, not every one.
        for (const std::string& action : _actions) {
            const std::vector<std::string>* inputs = bindings.Inputs(action, d);
            // A null list adds nothing. _inputs below 1 counts as 1, so with 0 an action still
            // shows its first input.
            for (std::size_t i = 0; inputs && i < inputs->size() && i < static_cast<std::size_t>(std::max(1, _inputs)); ++i)
                out += (out.empty() ? "" : " ") + engine::InputGlyph((*inputs)[i], d);
        }
        return out;
    };
    std::string text;
    switch (device) {
        case engine::Input::Device::Keyboard: text = glyphs(engine::BindingDevice::Keyboard); break;
        case engine::Input::Device::Gamepad: text = glyphs(engine::BindingDevice::Gamepad); break;
        default: {
            const std::string keys = glyphs(engine::BindingDevice::Keyboard);
            const std::string pad = glyphs(engine::BindingDevice::Gamepad);
            text = keys.empty() || pad.empty() ? keys + pad : keys + ", " + pad;
        }
    }
    return _label + ": " + (text.empty() ? std::string("-") : text);
}

// Forcing the refresh picks up a _label, _inputs or _padText changed while disabled, which the
// comparison in Refresh does not look at.
void ControlsHelpLine::OnEnable() { Refresh(true); }

void ControlsHelpLine::Update() { Refresh(false); }

void ControlsHelpLine::Refresh(bool force) {
    const engine::Input* input = engine::Input::Current();
    engine::Text* text = gameObject()->GetComponent<engine::Text>();
    if (!input || !text) return;
    // Only when the device or one of the lines' bindings changed (no text work per frame).
    bool same = !force && _device == static_cast<int>(input->LastDevice()) && _shown.size() == 2 * _actions.size();
    // _shown holds two lists per action at 2 * i + d: 4 actions make 8 lists, and the third
    // action's second one is at 5. The size check above keeps these indexes in range when _actions
    // has changed. A null list matches an empty one.
    for (std::size_t i = 0; same && i < _actions.size(); ++i)
        for (int d = 0; d < 2 && same; ++d) {
            const auto* inputs = input->Bindings().Inputs(_actions[i], static_cast<engine::BindingDevice>(d));
            same = inputs ? *inputs == _shown[2 * i + d] : _shown[2 * i + d].empty();
        }
    if (same) return;
    _device = static_cast<int>(input->LastDevice());
    _shown.assign(2 * _actions.size(), {});
    for (std::size_t i = 0; i < _actions.size(); ++i)
        for (int d = 0; d < 2; ++d)
            if (const auto* inputs = input->Bindings().Inputs(_actions[i], static_cast<engine::BindingDevice>(d)))
                _shown[2 * i + d] = *inputs;
    text->SetText(Line(input->Bindings(), input->LastDevice()));
}
