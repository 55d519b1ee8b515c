/*
 * Builds the settings rows and the touch layout handles by cloning templates, and turns clicks,
 * key presses and drags into writes to GameSettings. A SettingsScreen makes its rows once in
 * Awake; Activate then steps a value or starts a capture that Update finishes on a later frame,
 * and Refresh redraws the texts from the stored settings. TouchLayoutEditor has a rig and handles
 * only between its panel's open and close events. The handles pass their input to the editor,
 * which edits the rig's layout in place, moves the handles to match and stores the changed
 * control.
 */
#include "game/home/settings_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_glyphs.h"
#include "engine/input/touch_input_rig.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/settings/game_settings.h"

namespace {

constexpr glm::vec4 kLit{1.0f, 0.86f, 0.6f, 1.0f};
constexpr glm::vec4 kDim{0.62f, 0.64f, 0.7f, 1.0f};

// These strings are row names and also the keys that Activate and Refresh compare against. A key
// added here needs a branch in both, or its row shows an empty value and does nothing when
// pressed.
const char* const kVideoRows[] = {"windowMode", "resolution", "vsync", "frameRateCap", "uiScale"};
const char* const kAccessibilityRows[] = {"screenShakeStrength", "damageFlashStrength", "holdToAttack"};

struct Resolution {
    int w, h;
};
constexpr Resolution kResolutions[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {720, 1280}};
// 0 stands for no cap and is shown as "None"; stepping on from it wraps to 30.
constexpr int kFrameCaps[] = {30, 60, 120, 144, 240, 0};
constexpr float kUiScales[] = {0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};

// Rounds instead of truncating, so a product a hair under a whole percent is not shown one too
// low.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

std::string Fixed(float v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    return buffer;
}

// The next value after `current` in `list` (the first when it is not there).
template <typename T, std::size_t N, typename Same>
const T& Next(const T (&list)[N], Same same) {
    // The modulo closes the circle: in kFrameCaps, 0 sits at index 5, and (5 + 1) % 6 = 0 leads
    // back to 30.
    for (std::size_t i = 0; i < N; ++i)
        if (same(list[i])) return list[(i + 1) % N];
    return list[0];
}

// May be null, so callers check it before use.
GameSettings* Settings() { return GameSettings::Current(); }

engine::Input::Device DeviceInUse() {
    const engine::Input* input = engine::Input::Current();
    return input ? input->LastDevice() : engine::Input::Device::None;
}

}  // namespace

void ActionLabel::Fields(engine::Binder& b) {
    b("action", action);
    b("label", label);
}

// ---- SettingsScreenLink ----

void SettingsScreenLink::Methods(engine::MethodList& m) { m("Show", &SettingsScreenLink::Show); }

// The result is dropped here; Open has already logged the warning when nothing matched.
void SettingsScreenLink::Show(const std::string& name) { Open(*gameObject()->Scene(), name); }

// True means that a matching screen was found and asked to open, not that its panel did open.
bool SettingsScreenLink::Open(engine::Scene& scene, const std::string& name) {
    if (name == "touch") {
        if (TouchLayoutEditor* editor = scene.FindObjectOfType<TouchLayoutEditor>(true)) {
            editor->Open(true);
            return true;
        }
    } else if (name == "menu") {
        // The menu is recognised by its object's exact name, so renaming that object in the scene
        // breaks this link.
        for (UIPanel* panel : scene.FindObjectsOfType<UIPanel>(true))
            if (panel->gameObject()->Name() == "Settings Menu") {
                panel->TryOpen();
                return true;
            }
    } else {
        for (SettingsScreen* screen : scene.FindObjectsOfType<SettingsScreen>(true))
            if (screen->Screen() == name) {
                screen->Open(true);
                return true;
            }
    }
    engine::Log::Warning("settings: the scene has no settings screen '" + name + "'");
    return false;
}

// ---- SettingsScreen ----

SettingsScreen::SettingsScreen() { SetUpdatePhases(engine::UpdatePhase::Update); }

void SettingsScreen::Fields(engine::Binder& b) {
    b("_screen", _screen);
    // Checked only while reading, after the field has its new value. Keys() has no case for an
    // unknown name and would list the input actions for it.
    if (b.Reading() && _screen != "video" && _screen != "controls" && _screen != "accessibility")
        b.Problem("_screen", "must be \"video\", \"controls\" or \"accessibility\"");
    b("_rowTemplate", _rowTemplate);
    b("_hint", _hint);
    b("_warning", _warning);
    b("_panel", _panel);
    b("_labels", _labels);
}

void SettingsScreen::Methods(engine::MethodList& m) {
    m("Open", &SettingsScreen::Open);
    m("ResetBindings", &SettingsScreen::ResetBindings);
}

// The order here is the order of the rows. Without settings the controls screen still gets its
// rows, from the actions of default bindings.
std::vector<std::string> SettingsScreen::Keys() const {
    if (_screen == "video") return {std::begin(kVideoRows), std::end(kVideoRows)};
    if (_screen == "accessibility") return {std::begin(kAccessibilityRows), std::end(kAccessibilityRows)};
    const GameSettings* settings = Settings();
    return settings ? settings->Bindings().Actions() : engine::InputBindings{}.Actions();
}

// The first matching entry wins. Refresh passes setting keys through here too, so "_labels" can
// also name rows such as "vsync".
std::string SettingsScreen::Label(const std::string& key) const {
    for (const auto& l : _labels)
        if (l.action == key) return l.label;
    return key;
}

// Makes one row per key. Child objects are looked up by name, and a missing one leaves its handles
// empty, which the later code checks for before each use.
void SettingsScreen::Awake() {
    if (!_panel.Get()) _panel.Set(gameObject()->GetComponent<UIPanel>());
    // Values may have changed while the panel was closed, so the texts are read again at each
    // opening.
    if (UIPanel* panel = _panel.Get()) panel->OnOpenPanel.SubscribeOwned(this, 0, [this] { Refresh(); });
    engine::GameObject* original = _rowTemplate.Get();
    if (!original) {
        engine::Log::Error("SettingsScreen: needs _rowTemplate; the screen stays empty");
        return;
    }
    // The template is active while it is copied and is hidden again after the loop, so it never
    // stands as a row of its own.
    original->SetActive(true);
    const std::vector<std::string> keys = Keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        engine::GameObject* copy = engine::Instantiate(*gameObject()->Scene(), *original, original->transform()->Parent());
        if (!copy) continue;
        copy->SetName(keys[i]);
        Row row;
        row.key = keys[i];
        row.object = copy;
        const auto child = [copy](const char* name) -> engine::GameObject* {
            engine::Transform* t = copy->transform()->Find(name);
            return t ? t->gameObject() : nullptr;
        };
        if (engine::GameObject* o = child("Label")) row.label = o->GetComponentInChildren<engine::Text>(true);
        if (engine::GameObject* o = child("Value")) {
            row.valueButton = o->GetComponent<engine::Button>();
            row.value = o->GetComponentInChildren<engine::Text>(true);
        }
        if (engine::GameObject* o = child("Second")) {
            row.secondButton = o->GetComponent<engine::Button>();
            row.second = o->GetComponentInChildren<engine::Text>(true);
            // The other screens have one value per row, so their second cell is switched off.
            o->SetActive(_screen == "controls");
        }
        // Taken from _rows and not from i, since a failed copy is skipped and would shift the
        // numbers. The buttons capture this index and not a pointer to the row, because push_back
        // may move the rows.
        const int index = static_cast<int>(_rows.size());
        if (engine::Button* b = row.valueButton.Get())
            b->OnClick().Subscribe([this, index] { Activate(index, false); });
        if (engine::Button* b = row.secondButton.Get())
            b->OnClick().Subscribe([this, index] { Activate(index, true); });
        _rows.push_back(std::move(row));
    }
    original->SetActive(false);
    if (UIPanel* panel = _panel.Get(); panel && !_rows.empty())
        if (engine::Button* first = _rows.front().valueButton.Get()) panel->SetFirstSelected(first);
}

void SettingsScreen::Start() { Refresh(); }

// Only asks the panel; the redraw follows from the OnOpenPanel subscription made in Awake.
void SettingsScreen::Open(bool open) {
    UIPanel* panel = _panel.Get();
    if (!panel) return;
    if (open) panel->TryOpen();
    else panel->TryClose();
}

void SettingsScreen::ResetBindings() {
    if (GameSettings* settings = Settings()) settings->ResetBindings();
    Refresh();
}

// Does nothing while a capture is waiting, so a second activation cannot redirect the key to
// another action. The `second` flag matters only on the controls screen, where it picks the
// gamepad column.
void SettingsScreen::Activate(int index, bool second) {
    GameSettings* settings = Settings();
    if (!settings || index < 0 || index >= RowCount() || Capturing()) return;
    const std::string& key = _rows[static_cast<std::size_t>(index)].key;
    if (_screen == "controls") {
        BeginCapture(key, second ? engine::BindingDevice::Gamepad : engine::BindingDevice::Keyboard);
        return;
    }
    if (_screen == "video") {
        // The whole struct is copied, one field is changed and the struct is handed back, so the
        // other video settings keep their values.
        VideoSettings v = settings->Video();
        // Relies on WindowMode having the values 0, 1 and 2: from 2 the step is (2 + 1) % 3 = 0. A
        // fourth mode needs a new modulus.
        if (key == "windowMode") v.windowMode = static_cast<WindowMode>((static_cast<int>(v.windowMode) + 1) % 3);
        if (key == "resolution") {
            // Width and height must both match. A size outside the list steps to its first entry,
            // 1280 x 720.
            const Resolution r = Next(kResolutions, [&](const Resolution& x) { return x.w == v.width && x.h == v.height; });
            v.width = r.w;
            v.height = r.h;
        }
        if (key == "vsync") v.vsync = !v.vsync;
        if (key == "frameRateCap") v.frameRateCap = Next(kFrameCaps, [&](int x) { return x == v.frameRateCap; });
        // Compared with a tolerance, so a stored scale that is slightly off, such as 1.249, still
        // counts as 1.25 and steps to 1.5.
        if (key == "uiScale") v.uiScale = Next(kUiScales, [&](float x) { return std::fabs(x - v.uiScale) < 0.01f; });
        settings->SetVideo(v);
    } else {
        AccessibilitySettings a = settings->Accessibility();
        // Goes up to the next quarter and from full back to 0: 0.5 gives floor(2 + 1.001) / 4 =
        // 0.75, and 0.3 gives floor(1.2 + 1.001) / 4 = 0.5. The extra 0.001 lets a value just
        // under a quarter, such as 0.4999, count as that quarter; otherwise the step would only
        // reach 0.5 and the shown percentage would not change.
        const auto quarter = [](float x) { return x >= 0.999f ? 0.0f : std::floor(x * 4.0f + 1.001f) / 4.0f; };
        if (key == "screenShakeStrength") a.screenShakeStrength = quarter(a.screenShakeStrength);
        if (key == "damageFlashStrength") a.damageFlashStrength = quarter(a.damageFlashStrength);
        if (key == "holdToAttack") a.holdToAttack = !a.holdToAttack;
        settings->SetAccessibility(a);
    }
    Refresh();
}

// Only sets up the wait; Update looks for the key. A non-empty _captureAction is what marks a
// capture as running, so the action name must not be empty.
void SettingsScreen::BeginCapture(const std::string& action, engine::BindingDevice device) {
    _captureAction = action;
    _captureDevice = device;
    // Update takes input only on a later frame than this one, so the press that activated the row
    // is not itself bound.
    _captureFrame = engine::Time::FrameCount();
    // The key that is wanted may be one the menus listen to: they wait until it has been taken.
    if (engine::EventSystem* events = engine::EventSystem::Current()) events->SetSendNavigationEvents(false);
    // Escape has to cancel the wait here without also closing the panel.
    if (UIPanel* panel = _panel.Get()) panel->SetIgnoreBackButton(true);
    Refresh();
}

// Used both for a cancel and for a finished binding. Navigation and the back button stay off until
// the next Update.
void SettingsScreen::EndCapture() {
    _captureAction.clear();
    _restoreBack = true;  // next frame: the key that ended the wait is no longer down
    Refresh();
}

void SettingsScreen::Update() {
    // Tested before the capture code below, so a capture that ends in this Update is not undone
    // until the following one.
    if (_restoreBack) {
        _restoreBack = false;
        if (engine::EventSystem* events = engine::EventSystem::Current()) events->SetSendNavigationEvents(true);
        if (UIPanel* panel = _panel.Get()) panel->SetIgnoreBackButton(false);
    }
    const engine::Input* input = engine::Input::Current();
    if (!input) return;
    if (Capturing() && engine::Time::FrameCount() > _captureFrame) {
        const std::string key = input->KeyDownName();
        const std::string pad = input->PadButtonDownName();
        bool pointer = false;
        // A new press of any present pointer counts, wherever it lands.
        for (const auto& p : input->Pointers()) pointer |= p.present && p.pressed;
        // Cancelling is tested before binding, so Escape and Start can never be captured as
        // bindings. Both are heeded whichever device is awaited; other input from the wrong device
        // is ignored and the wait goes on.
        if (key == "Escape" || pad == "start" || pointer) {
            EndCapture();
        } else if (const std::string& got = _captureDevice == engine::BindingDevice::Keyboard ? key : pad; !got.empty()) {
            const std::string action = _captureAction;
            if (GameSettings* settings = Settings()) settings->Rebind(action, _captureDevice, got);
            EndCapture();
        }
    }
    // The lit column and the hint depend on the device, so a switch between devices needs a redraw
    // even though no setting changed.
    if (const int device = static_cast<int>(input->LastDevice()); device != _lastDevice) {
        _lastDevice = device;
        Refresh();
    }
}

std::string SettingsScreen::ValueText(int index, bool second) const {
    // A bad index gives an empty string, as does a row without that text.
    if (index < 0 || index >= RowCount()) return {};
    const Row& row = _rows[static_cast<std::size_t>(index)];
    const engine::Text* text = second ? row.second.Get() : row.value.Get();
    return text ? text->String() : std::string();
}

// One line per conflicting pair, with a line break only between lines. Without conflicts the
// result is empty, which lets Refresh clear an old warning.
std::string SettingsScreen::WarningText() const {
    const GameSettings* settings = Settings();
    if (!settings) return {};
    std::string lines;
    for (const auto& c : settings->Conflicts()) {
        if (!lines.empty()) lines += '\n';
        lines += "Both " + Label(c.first) + " and " + Label(c.second) + " are on " + engine::InputGlyph(c.input, c.device);
    }
    return lines;
}

// Rewrites each row from the settings and keeps no copy of a value, so it can be called after any
// change. Without settings the texts stay as they are.
void SettingsScreen::Refresh() {
    const GameSettings* settings = Settings();
    if (!settings) return;
    const VideoSettings& v = settings->Video();
    const AccessibilitySettings& a = settings->Accessibility();
    const engine::Input::Device device = DeviceInUse();
    const bool pad = device == engine::Input::Device::Gamepad;
    for (Row& row : _rows) {
        if (engine::Text* label = row.label.Get()) label->SetText(Label(row.key));
        // Both start empty for each row; on the video and accessibility screens `second` stays
        // that way.
        std::string value, second;
        if (_screen == "video") {
            if (row.key == "windowMode")
                value = v.windowMode == WindowMode::Windowed     ? "Windowed"
                        : v.windowMode == WindowMode::Borderless ? "Borderless"
                                                                 : "Fullscreen";
            if (row.key == "resolution") value = std::to_string(v.width) + " x " + std::to_string(v.height);
            if (row.key == "vsync") value = v.vsync ? "On" : "Off";
            if (row.key == "frameRateCap") value = v.frameRateCap > 0 ? std::to_string(v.frameRateCap) : "None";
            if (row.key == "uiScale") value = Fixed(v.uiScale);
        } else if (_screen == "accessibility") {
            if (row.key == "screenShakeStrength") value = Percent(a.screenShakeStrength);
            if (row.key == "damageFlashStrength") value = Percent(a.damageFlashStrength);
            if (row.key == "holdToAttack") value = a.holdToAttack ? "On" : "Off";
        } else {
            // Only the one cell being captured shows the prompt, matched by action and device. An
            // action with no binding on a device shows "-", so its cell is not blank.
            const auto shown = [&](engine::BindingDevice d) {
                if (_captureAction == row.key && _captureDevice == d)
                    return std::string(d == engine::BindingDevice::Keyboard ? "press a key..." : "press a button...");
                // Two glyphs fit a cell; more are counted.
                const std::string out = engine::ActionGlyphs(settings->Bindings(), row.key, d, 2);
                return out.empty() ? std::string("-") : out;
            };
            value = shown(engine::BindingDevice::Keyboard);
            second = shown(engine::BindingDevice::Gamepad);
            if (engine::Text* t = row.value.Get()) t->SetColor(pad ? kDim : kLit);
            if (engine::Text* t = row.second.Get()) t->SetColor(pad ? kLit : kDim);
        }
        if (engine::Text* t = row.value.Get()) t->SetText(value);
        if (engine::Text* t = row.second.Get()) t->SetText(second);
    }
    // A running capture takes precedence over the device hints, since its prompt also tells how to
    // cancel. With no known device the keyboard text is used.
    if (engine::Text* hint = _hint.Get()) {
        std::string text;
        if (Capturing())
            text = _captureDevice == engine::BindingDevice::Keyboard
                       ? "Press the new key for " + Label(_captureAction) + "   [Escape] cancel"
                       : "Press the new button for " + Label(_captureAction) + "   Start: cancel";
        else if (pad)
            text = "(A) change   (B) back";
        else if (device == engine::Input::Device::Pointer)
            text = "Click or tap a setting to change it";
        else
            text = "[Return] change   [Escape] back";
        hint->SetText(text);
    }
    if (engine::Text* warning = _warning.Get()) warning->SetText(WarningText());
}

// ---- TouchSpotHandle ----

void TouchSpotHandle::OnSubmit() {
    // The handle is inert until Setup has given it an editor.
    if (!_editor) return;
    // The same button picks up and puts down; OnMove reads this flag to decide where a direction
    // goes.
    _carried = !_carried;
    _editor->Choose(_index);
    _editor->RefreshHint();
}

// While carried, a direction moves the control and the base class is not called, so the selection
// does not wander to a neighbouring handle. Otherwise it is ordinary navigation.
void TouchSpotHandle::OnMove(glm::ivec2 direction) {
    if (_carried && _editor) {
        _editor->Nudge(_index, direction);
        return;
    }
    engine::Selectable::OnMove(direction);
}

void TouchSpotHandle::OnSelect() {
    engine::Selectable::OnSelect();
    if (_editor) {
        // Selecting is enough to make this control the target of Bigger and Smaller; it need not
        // be picked up.
        _editor->Choose(_index);
        _editor->RefreshHint();
    }
}

// A drag chooses the control but leaves _carried alone. The positions on the way are applied
// without saving.
void TouchSpotHandle::OnBeginDrag(engine::PointerEventData& data) {
    if (!_editor) return;
    _editor->Choose(_index);
    _editor->MoveTo(_index, data.position, false);
}

void TouchSpotHandle::OnDrag(engine::PointerEventData& data) {
    if (_editor) _editor->MoveTo(_index, data.position, false);
}

void TouchSpotHandle::OnEndDrag(engine::PointerEventData& data) {
    // The end of the drag is the one step that saves, so a drag writes the settings once and not
    // with each movement.
    if (_editor) _editor->MoveTo(_index, data.position, true);
}

// ---- TouchLayoutEditor ----

TouchLayoutEditor::TouchLayoutEditor() { SetUpdatePhases(engine::UpdatePhase::Update); }

void TouchLayoutEditor::Fields(engine::Binder& b) {
    b("_rigTemplate", _rigTemplate);
    b("_handleTemplate", _handleTemplate);
    b("_hint", _hint);
    b("_panel", _panel);
}

void TouchLayoutEditor::Methods(engine::MethodList& m) {
    m("Open", &TouchLayoutEditor::Open);
    m("Bigger", &TouchLayoutEditor::Bigger);
    m("Smaller", &TouchLayoutEditor::Smaller);
    m("ResetLayout", &TouchLayoutEditor::ResetLayout);
}

void TouchLayoutEditor::Awake() {
    if (!_panel.Get()) _panel.Set(gameObject()->GetComponent<UIPanel>());
    if (UIPanel* panel = _panel.Get()) {
        // The rig lives only as long as the panel is open: opening builds it, closing destroys it.
        panel->OnOpenPanel.SubscribeOwned(this, 0, [this] { BuildRig(); });
        panel->OnClosePanel.SubscribeOwned(this, 1, [this] { DropRig(); });
    }
    if (engine::GameObject* handle = _handleTemplate.Get()) handle->SetActive(false);
}

void TouchLayoutEditor::Open(bool open) {
    UIPanel* panel = _panel.Get();
    if (!panel) return;
    if (open) panel->TryOpen();
    else panel->TryClose();
}

// Needs the rig first, because the number of handles is read from the rig's layout. The handles
// are placed once they all exist.
void TouchLayoutEditor::BuildRig() {
    const engine::Template* tmpl = _rigTemplate.Get();
    // An existing rig is kept, so a repeated open event adds no second set of handles.
    if (!tmpl || _rig.Get()) return;
    // Created with a null parent, so DropRig destroys it explicitly.
    _rig = engine::Instantiate(*gameObject()->Scene(), *tmpl, nullptr);
    engine::GameObject* original = _handleTemplate.Get();
    if (!original || !_rig.Get()) return;
    original->SetActive(true);
    for (int i = 0; i < ControlCount(); ++i) {
        engine::GameObject* copy = engine::Instantiate(*gameObject()->Scene(), *original, original->transform()->Parent());
        TouchSpotHandle* handle = copy ? copy->GetComponent<TouchSpotHandle>() : nullptr;
        if (!handle) continue;
        // The index is the control's number, not the place in _handles. The two can differ when a
        // copy was skipped, so later code asks the handle for its Index().
        handle->Setup(this, i);
        _handles.emplace_back(handle);
    }
    original->SetActive(false);
    if (UIPanel* panel = _panel.Get(); panel && !_handles.empty()) panel->SetFirstSelected(_handles.front().Get());
    PlaceHandles();
    RefreshHint();
}

// Loses no saved edits: moves and resizes were stored as they were made, and the next opening
// builds afresh.
void TouchLayoutEditor::DropRig() {
    for (auto& h : _handles)
        if (TouchSpotHandle* handle = h.Get()) gameObject()->Scene()->Destroy(handle->gameObject());
    _handles.clear();
    if (engine::GameObject* rig = _rig.Get()) gameObject()->Scene()->Destroy(rig);
    // The emptied handle lets BuildRig get past its check at the next opening.
    _rig = {};
}

namespace {
// Accepts null, so callers can pass the result of _rig.Get() directly and test only the rig.
engine::TouchInputRig* RigOf(engine::GameObject* object) {
    return object ? object->GetComponent<engine::TouchInputRig>() : nullptr;
}
}  // namespace

int TouchLayoutEditor::ControlCount() const {
    const engine::TouchInputRig* rig = RigOf(_rig.Get());
    // The joystick is counted as well: three buttons make 4 controls, and button n of the layout
    // is control n + 1. Without a rig the count is 0, so the range checks refuse each index.
    return rig ? 1 + static_cast<int>(rig->Layout().buttons.size()) : 0;
}

// A place is a fraction of the screen plus an offset in units of the shorter side. At 1920 x 1080,
// position (1, 0) with offset (-0.2, 0.2) gives (1920 - 216, 216) = (1704, 216). Turned to 1080 x
// 1920 it gives (864, 216), the same distance from the corner.
glm::vec2 TouchLayoutEditor::CenterPixels(int i) const {
    const engine::TouchInputRig* rig = RigOf(_rig.Get());
    if (!rig || i < 0 || i >= ControlCount()) return glm::vec2(0.0f);
    const glm::vec2 screen = engine::Canvas::ScreenSize();
    const float shortSide = std::min(screen.x, screen.y);
    const engine::TouchRigLayout& layout = rig->Layout();
    if (i == 0) return layout.joystickRest * screen + layout.joystickRestOffset * shortSide;
    const auto& spot = layout.buttons[static_cast<std::size_t>(i - 1)];
    return spot.position * screen + spot.offset * shortSide;
}

float TouchLayoutEditor::RadiusPixels(int i) const {
    const engine::TouchInputRig* rig = RigOf(_rig.Get());
    if (!rig || i < 0 || i >= ControlCount()) return 0.0f;
    const glm::vec2 screen = engine::Canvas::ScreenSize();
    const float shortSide = std::min(screen.x, screen.y);
    const engine::TouchRigLayout& layout = rig->Layout();
    // The radius is also in units of the shorter side, so 0.1 is 108 px on a 1920 x 1080 screen
    // and stays so when it turns.
    return (i == 0 ? layout.joystickRadius : layout.buttons[static_cast<std::size_t>(i - 1)].radius) * shortSide;
}

void TouchLayoutEditor::MoveTo(int i, glm::vec2 pixels, bool save) {
    engine::TouchInputRig* rig = RigOf(_rig.Get());
    if (!rig || i < 0 || i >= ControlCount()) return;
    const glm::vec2 screen = engine::Canvas::ScreenSize();
    const float shortSide = std::min(screen.x, screen.y);
    // Keeps the centre on the screen; the control's edge may still reach past it.
    pixels = glm::clamp(pixels, glm::vec2(0.0f), screen);
    engine::TouchRigLayout& layout = rig->Layout();
    // The control keeps its anchor on the screen (a corner keeps the shape in both orientations);
    // only its offset from it changes.
    if (i == 0) {
        layout.showJoystickRest = true;
        // The inverse of CenterPixels: with the anchor at (1, 0) on 1920 x 1080, a centre of
        // (1704, 216) gives (-216, 216) / 1080 = (-0.2, 0.2).
        layout.joystickRestOffset = (pixels - layout.joystickRest * screen) / shortSide;
    } else {
        auto& spot = layout.buttons[static_cast<std::size_t>(i - 1)];
        spot.offset = (pixels - spot.position * screen) / shortSide;
    }
    PlaceHandles();
    if (save) Store(i);
}

void TouchLayoutEditor::Nudge(int i, glm::ivec2 direction) {
    const glm::vec2 screen = engine::Canvas::ScreenSize();
    // Two percent of the shorter side, 21.6 px at 1080, so a step looks the same in either
    // orientation. Each step is saved, as there is no end event like that of a drag.
    const float step = 0.02f * std::min(screen.x, screen.y);
    MoveTo(i, CenterPixels(i) + glm::vec2(direction) * step, true);
}

void TouchLayoutEditor::Resize(int i, float factor) {
    engine::TouchInputRig* rig = RigOf(_rig.Get());
    if (!rig || i < 0 || i >= ControlCount()) return;
    engine::TouchRigLayout& layout = rig->Layout();
    // A reference into the rig's layout, so the assignment below changes the control itself.
    float& radius = i == 0 ? layout.joystickRadius : layout.buttons[static_cast<std::size_t>(i - 1)].radius;
    // The limits hold however often a button is pressed: 0.45 * 1.15 = 0.5175 is cut to 0.5, where
    // the diameter equals the shorter side.
    radius = std::clamp(radius * factor, 0.02f, 0.5f);
    PlaceHandles();
    Store(i);
}

// The two factors are reciprocal, so one press of each returns to the old size, apart from
// rounding and the limits.
void TouchLayoutEditor::Bigger() { Resize(_chosen, 1.15f); }
void TouchLayoutEditor::Smaller() { Resize(_chosen, 1.0f / 1.15f); }

// Writes the control's full state, anchor included, after either a move or a resize. The entry is
// keyed by name: "joystick" for control 0, the button's own name for the others.
void TouchLayoutEditor::Store(int i) {
    GameSettings* settings = Settings();
    const engine::TouchInputRig* rig = RigOf(_rig.Get());
    if (!settings || !rig) return;
    const engine::TouchRigLayout& layout = rig->Layout();
    TouchSpotOverride spot;
    if (i == 0) {
        spot.name = "joystick";
        spot.position = layout.joystickRest;
        spot.offset = layout.joystickRestOffset;
        spot.radius = layout.joystickRadius;
    } else {
        const auto& b = layout.buttons[static_cast<std::size_t>(i - 1)];
        spot.name = b.button;
        spot.position = b.position;
        spot.offset = b.offset;
        spot.radius = b.radius;
    }
    settings->SetTouchSpot(spot);
}

// The stored overrides go first, then the rig is refreshed, and the handles come last because they
// are placed from the rig's layout.
void TouchLayoutEditor::ResetLayout() {
    if (GameSettings* settings = Settings()) settings->ResetTouchLayout();
    if (engine::TouchInputRig* rig = RigOf(_rig.Get())) rig->Refresh();
    PlaceHandles();
}

void TouchLayoutEditor::PlaceHandles() {
    const engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    // Rects are set in canvas units while the layout is worked out in pixels. With a scale of 1.5,
    // a centre at x = 1704 becomes 1136 and a radius of 108 becomes a diameter of 144.
    const float scale = canvas ? canvas->ScaleFactorFor(engine::Canvas::ScreenSize()) : 1.0f;
    for (auto& h : _handles) {
        TouchSpotHandle* handle = h.Get();
        if (!handle) continue;
        auto* rect = handle->gameObject()->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const int i = handle->Index();
        // Both anchors at zero make the position count from the parent's (0, 0) corner, as
        // CenterPixels does from the screen's.
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect->SetAnchoredPosition(CenterPixels(i) / scale);
        const float d = 2.0f * RadiusPixels(i) / scale;
        rect->SetSizeDelta({d, d});
    }
}

void TouchLayoutEditor::RefreshHint() {
    engine::Text* hint = _hint.Get();
    if (!hint) return;
    // One carried handle is enough to show the put-down hint, which comes before the device's
    // general hint.
    bool carried = false;
    for (auto& h : _handles)
        if (TouchSpotHandle* handle = h.Get()) carried |= handle->Carried();
    const bool pad = DeviceInUse() == engine::Input::Device::Gamepad;
    if (carried) hint->SetText(pad ? "D-pad: move   (A) put down" : "Arrows: move   [Return] put down");
    else if (DeviceInUse() == engine::Input::Device::Pointer) hint->SetText("Drag a control to move it");
    else hint->SetText(pad ? "(A) pick up   (B) back" : "[Return] pick up   [Escape] back");
}

// Placing reads only the current layout and screen size, so repeating it each frame does not
// drift. While the panel is closed there are no handles and nothing is done.
void TouchLayoutEditor::Update() {
    // The screen may have turned or been resized.
    if (!_handles.empty()) PlaceHandles();
}
