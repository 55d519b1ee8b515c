/*
 * Ties the home scene's widgets to stored data through three components that work independently.
 * SettingsUI fills its controls from the saved preferences in Start, then routes each control's
 * change event to a setter that writes the preference before asking for a save. AchievementsList
 * joins the achievements of its asset with the service's reports, matching them by id, whenever
 * its panel opens. SliderText rebuilds its label from the slider's current state. Widget
 * references may be empty, and the code that uses a missing one skips it.
 */
#include "game/home/settings_ui.h"

#include "engine/core/scene.h"
#include "game/home/settings_screens.h"

#include <cmath>
#include <cstdio>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/url_opener.h"
#include "game/core/game_manager.h"
#include "game/flow/achievements.h"
#include "game/flow/achievements_service.h"
#include "game/home/main_menu.h"
#include "game/persistence/save_manager.h"
#include "game/ui/ui_panel.h"

namespace {

// Null until the save manager exists and has its core, so callers must test the result. It is
// fetched afresh on every call, which lets a setter work even if the save became available later.
SaveManagerSettings* Preferences() {
    SaveManager* save = SaveManager::Instance();
    return save && save->Core() ? &save->PlayerSettingsPreferences() : nullptr;
}

// "%g" keeps up to six significant digits and drops trailing zeros: 5.0 gives "5" and 0.25 gives
// "0.25". From a million up it switches to exponent form, "1e+06".
std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

}  // namespace

// ---- SettingsUI ----

void SettingsUI::Fields(engine::Binder& b) {
    b("_sfxVolumeSlider", _sfxVolumeSlider);
    b("_musicVolumeSlider", _musicVolumeSlider);
    b("_shadowsToggle", _shadowsToggle);
    b("_screenShakeToggle", _screenShakeToggle);
    b("_privacyPolicyLink", _privacyPolicyLink);
    b("_creditsPanel", _creditsPanel);
    b("_achievementsPanel", _achievementsPanel);
    b("_panel", _panel);
}

void SettingsUI::Methods(engine::MethodList& m) {
    m("Open", &SettingsUI::Open);
    m("ShowScreen", &SettingsUI::ShowScreen);
    m("ShowCredits", &SettingsUI::ShowCredits);
    m("ShowAchievements", &SettingsUI::ShowAchievements);
    m("ShowPrivacyPolicy", &SettingsUI::ShowPrivacyPolicy);
    m("ReplayTutorial", &SettingsUI::ReplayTutorial);
}

void SettingsUI::Awake() {
    // An authored panel wins; otherwise the one on this object is used. If neither exists the
    // reference stays empty and Open() does nothing.
    if (!_panel.Get()) _panel.Set(gameObject()->GetComponent<UIPanel>());
}

void SettingsUI::Start() {
    ApplySettings();
}

void SettingsUI::ApplySettings() {
    SaveManagerSettings* settings = Preferences();
    // With no save the method leaves before any handler is attached, so the controls keep their
    // authored state and moving them stores nothing.
    if (!settings) return;
    if (engine::Slider* slider = _sfxVolumeSlider.Get()) {
        // The saved value is put in silently, because a notifying set could run the change handler
        // and request a save for a change the player never made. The same holds for the three
        // controls below.
        slider->SetValueWithoutNotify(settings->Sfx().Value);
        slider->OnValueChanged().SubscribeOwned(this, 0, [this](float v) { SetSFXVolume(v); });
    }
    if (engine::Slider* slider = _musicVolumeSlider.Get()) {
        slider->SetValueWithoutNotify(settings->Music().Value);
        slider->OnValueChanged().SubscribeOwned(this, 1, [this](float v) { SetMusicVolume(v); });
    }
    if (engine::Toggle* toggle = _shadowsToggle.Get()) {
        toggle->SetIsOnWithoutNotify(settings->Shadows().Value);
        toggle->OnValueChanged().SubscribeOwned(this, 2, [this](bool on) { SetShadows(on); });
    }
    if (engine::Toggle* toggle = _screenShakeToggle.Get()) {
        toggle->SetIsOnWithoutNotify(settings->ScreenShake().Value);
        toggle->OnValueChanged().SubscribeOwned(this, 3, [this](bool on) { SetScreenShake(on); });
    }
}

void SettingsUI::RequestSave() {
    if (SaveManager* save = SaveManager::Instance(); save && save->Core()) save->Save(false);
}

void SettingsUI::SetSFXVolume(float volume) {
    // Stored as received, with no clamping: the range is that of the slider or of whoever calls
    // the setter.
    if (SaveManagerSettings* settings = Preferences()) settings->Sfx().Value = volume;
    RequestSave();
}

void SettingsUI::SetMusicVolume(float volume) {
    if (SaveManagerSettings* settings = Preferences()) settings->Music().Value = volume;
    RequestSave();
}

void SettingsUI::SetShadows(bool on) {
    if (SaveManagerSettings* settings = Preferences()) settings->Shadows().Value = on;
    RequestSave();
}

void SettingsUI::SetScreenShake(bool on) {
    if (SaveManagerSettings* settings = Preferences()) settings->ScreenShake().Value = on;
    RequestSave();
}

void SettingsUI::Open(bool open) {
    UIPanel* panel = _panel.Get();
    if (!panel) return;
    if (open) panel->TryOpen();
    else panel->TryClose();
}

void SettingsUI::ShowScreen(const std::string& name) { SettingsScreenLink::Open(*gameObject()->Scene(), name); }

void SettingsUI::ShowCredits() {
    if (UIPanel* panel = _creditsPanel.Get()) panel->TryOpen();
}

void SettingsUI::ShowAchievements() {
    if (UIPanel* panel = _achievementsPanel.Get()) panel->TryOpen();
}

void SettingsUI::ShowPrivacyPolicy() {
    engine::OpenUrl(_privacyPolicyLink);
}

// ---- AchievementsList ----

void AchievementsList::Fields(engine::Binder& b) {
    b("_manager", _manager);
    b("_text", _text);
    b("_panel", _panel);
}

void AchievementsList::Awake() {
    if (!_panel.Get()) _panel.Set(gameObject()->GetComponent<UIPanel>());
    if (UIPanel* panel = _panel.Get()) panel->OnOpenPanel.SubscribeOwned(this, 0, [this] { Refresh(); });
}

// The order is that of the manager's achievements, and a report whose id is not among them is
// ignored. An achievement without a report shows "0%". If an id is reported twice the last entry
// counts, since the inner loop runs to the end.
std::string AchievementsList::Lines() const {
    const Tolvern::Achievements::AchievementsManager* manager = _manager.Get();
    if (!manager) return {};
    const std::vector<AchievementsService::Entry> reported = AchievementsService::Current().List();
    std::string lines;
    for (const auto& achievement : manager->Achievements()) {
        double percent = 0.0;
        for (const auto& entry : reported)
            if (entry.id == achievement.Id()) percent = entry.percent;
        // The break goes before each line but the first, so the text has no trailing newline.
        if (!lines.empty()) lines += '\n';
        lines += achievement.Name() + "  ";
        // Rounding down keeps 99.9 at "99%"; "done" needs a full 100 or more.
        lines += percent >= 100.0 ? std::string("done") : std::to_string(static_cast<int>(std::floor(percent))) + "%";
    }
    return lines;
}

void AchievementsList::Refresh() {
    if (engine::Text* text = _text.Get()) text->SetText(Lines());
}

// ---- SliderText ----

void SliderText::Fields(engine::Binder& b) {
    b("_text", _text);
    b("_slider", _slider);
    b("_currentValue", _currentValue);
    b("_maxValue", _maxValue);
    b("_limitsOffset", _limitsOffset);
}

void SliderText::Start() {
    if (engine::Slider* slider = _slider.Get())
        slider->OnValueChanged().SubscribeOwned(this, 0, [this](float) { Refresh(); });
    // The event reports only later changes, so the label needs this first fill.
    Refresh();
}

void SliderText::Refresh() {
    const engine::Slider* slider = _slider.Get();
    engine::Text* text = _text.Get();
    if (!slider || !text) return;
    std::string shown;
    // With value 3, maximum 10 and offset 1, both flags give "4/11", the first alone "4" and the
    // second alone "11". With neither flag the label is emptied.
    if (_currentValue) shown = Number(slider->Value() + _limitsOffset) + (_maxValue ? "/" : "");
    if (_maxValue) shown += Number(slider->MaxValue() + _limitsOffset);
    text->SetText(shown);
}

void SettingsUI::ReplayTutorial() {
    const MainMenu* menu = MainMenu::Instance();
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    // The scene is checked before loading, so a missing menu, scene manager or tutorial scene
    // leaves the player on the home screen.
    if (!menu || !scenes || !scenes->HasScene(menu->TutorialScene())) return;
    scenes->LoadScene(menu->TutorialScene());
}
