#pragma once
// The settings screens opened from the home settings panel: video, controls, accessibility and
// the on-screen touch layout. Each is a UIPanel; every change goes to the player's settings file
// (game/settings/game_settings.h) at once, and so to the window, the input and the canvases.
//
// SettingsScreen ("_screen": "video", "controls" or "accessibility"): one copy of "_rowTemplate"
// per setting under the template's parent (the template is hidden). A row shows its "Label"
// (Text) and its value on the "Value" button; activating the value (a click, a tap, Submit)
// steps it to the next choice (window mode, resolution, vsync, frame-rate cap, UI scale; shake
// and flash strength by quarters; hold to attack). On the controls screen each action has its
// keyboard binding on "Value" and its gamepad binding on "Second": activating one waits for the
// next key (or pad button), which becomes the action's only input on that device; Escape (or a
// pad's Start, or a press anywhere) cancels. Bindings show as glyphs ("[J]", "(A)", "LB"), the
// column of the device in use is lit, "_hint" tells that device's glyphs for change and back,
// and "_warning" names every pair of actions that share an input. "ResetBindings" restores the
// default bindings. "_labels" name the actions ("Fire1" -> "Attack"); an action without one
// shows its own name.
//     {"type": "SettingsScreen", "_screen": "controls", "_rowTemplate": "#Window/Rows/Row",
//      "_hint": "#Window/Hint", "_warning": "#Window/Warning",
//      "_labels": [{"action": "Fire1", "label": "Attack"}]}
//
// TouchLayoutEditor: shows the touch rig of "_rigTemplate" (a copy lives under the editor while
// it is open, drawn as in play) with a handle over the joystick and each button. Drag a handle
// to move its control; or select it (keyboard, pad), press Submit to pick it up, move it with
// the arrows or the d-pad and press Submit again to put it down. "Bigger" / "Smaller" resize the
// last handle chosen; "ResetLayout" goes back to the scene's layout. Every change is saved.
//     {"type": "TouchLayoutEditor", "_rigTemplate": "templates/ui/touch_controls.json",
//      "_handleTemplate": "#Handles/Handle", "_hint": "#Hint"}
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/assets/template.h"
#include "engine/input/input_bindings.h"
#include "engine/ui/button.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/ui_panel.h"

class TouchLayoutEditor;

// SettingsScreenLink (on the root of the settings screens): "Show" (string) opens one of the
// scene's settings screens by name — "video", "controls", "accessibility", "touch", or "menu" (the
// panel "Settings Menu" that leads to the four, for the pause menu). A button anywhere in the
// scene reaches it by type: {"type": "SettingsScreenLink", "method": "Show", "argument": "menu"}.
class SettingsScreenLink : public engine::Component {
    QUILLO_COMPONENT(SettingsScreenLink)

public:
    static void Methods(engine::MethodList& m);
    void Show(const std::string& name);
    // The same from anywhere; false (with a warning) when the scene has no such screen.
    static bool Open(engine::Scene& scene, const std::string& name);
};

struct ActionLabel {
    std::string action;
    std::string label;
    void Fields(engine::Binder& b);
};

class SettingsScreen : public engine::Component {
    QUILLO_COMPONENT(SettingsScreen)

public:
    SettingsScreen();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void Open(bool open);
    void ResetBindings();
    // Steps row `row` to its next value (its "Value" button).
    void Activate(int row, bool second);
    // Waits for the next key / pad button for an action (the controls screen).
    void BeginCapture(const std::string& action, engine::BindingDevice device);
    bool Capturing() const { return !_captureAction.empty(); }
    // Every row's texts, the hint and the warning again from the settings.
    void Refresh();

    const std::string& Screen() const { return _screen; }
    // The text shown on a row's value / second button (tests).
    std::string ValueText(int row, bool second) const;
    int RowCount() const { return static_cast<int>(_rows.size()); }
    std::string WarningText() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct Row {
        std::string key;  // the setting or action
        engine::Handle<engine::GameObject> object;
        engine::Handle<engine::Text> label, value, second;
        engine::Handle<engine::Button> valueButton, secondButton;
    };
    std::string Label(const std::string& action) const;
    std::vector<std::string> Keys() const;
    void EndCapture();

    std::string _screen = "video";
    engine::ObjectRef<engine::GameObject> _rowTemplate;
    engine::ObjectRef<engine::Text> _hint;
    engine::ObjectRef<engine::Text> _warning;
    engine::ObjectRef<UIPanel> _panel;
    std::vector<ActionLabel> _labels;

    std::vector<Row> _rows;
    std::string _captureAction;
    engine::BindingDevice _captureDevice = engine::BindingDevice::Keyboard;
    long long _captureFrame = 0;
    bool _restoreBack = false;
    int _lastDevice = -1;
};

// One draggable handle of the touch layout editor (its index is the control's).
class TouchSpotHandle : public engine::Selectable,
                        public engine::ISubmitHandler,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
    QUILLO_COMPONENT(TouchSpotHandle)

public:
    TouchSpotHandle() = default;
    void Setup(TouchLayoutEditor* editor, int index) {
        _editor = editor;
        _index = index;
    }
    int Index() const { return _index; }
    bool Carried() const { return _carried; }
    void SetCarried(bool carried) { _carried = carried; }

    void OnSubmit() override;
    void OnMove(glm::ivec2 direction) override;
    void OnSelect() override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    TouchLayoutEditor* _editor = nullptr;
    int _index = -1;
    bool _carried = false;
};

class TouchLayoutEditor : public engine::Component {
    QUILLO_COMPONENT(TouchLayoutEditor)

public:
    TouchLayoutEditor();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void Open(bool open);
    void Bigger();
    void Smaller();
    void ResetLayout();

    // Control i (0: the joystick, then the buttons): its centre and radius on screen. [px]
    int ControlCount() const;
    glm::vec2 CenterPixels(int i) const;
    float RadiusPixels(int i) const;
    // Moves control i so that its centre is at `pixels` (saved when `save`).
    void MoveTo(int i, glm::vec2 pixels, bool save);
    // Moves control i by a step of navigation (saved).
    void Nudge(int i, glm::ivec2 direction);
    void Resize(int i, float factor);
    void Choose(int i) { _chosen = i; }
    int Chosen() const { return _chosen; }
    void RefreshHint();

protected:
    void Awake() override;
    void Update() override;

private:
    void BuildRig();
    void DropRig();
    void PlaceHandles();
    void Store(int i);

    engine::AssetRef<engine::Template> _rigTemplate;
    engine::ObjectRef<engine::GameObject> _handleTemplate;
    engine::ObjectRef<engine::Text> _hint;
    engine::ObjectRef<UIPanel> _panel;

    engine::Handle<engine::GameObject> _rig;
    std::vector<engine::Handle<TouchSpotHandle>> _handles;
    int _chosen = 0;
};
