#pragma once
// SettingsUI: the settings panel of the home scene. Its controls show and change the player's
// saved settings (SaveManagerSettings: "Sfx", "Music", "Shadows", "ScreenShake"): when the scene
// starts each control present takes the saved value, and each change is stored at once and a save
// is requested (the audio and the sun's shadows follow every save attempt).
//
// Event methods: "Open" (bool: opens or closes the panel on the stack), "ShowScreen" (string:
// opens the scene's settings screen "video", "controls", "accessibility" or "touch", from
// settings_screens.h: SettingsScreenLink::Open), "ShowCredits" (opens
// "_creditsPanel"), "ShowAchievements" (opens "_achievementsPanel", whose AchievementsList is
// refreshed as it opens) and "ShowPrivacyPolicy" (opens "_privacyPolicyLink" in the system browser;
// only an http or https address is ever opened, engine/platform/url_opener.h) and "ReplayTutorial"
// (loads the home menu's tutorial scene, passed or not).
//
// AchievementsList: fills "_text" with one line per achievement of "_manager" — its name and the
// percent the achievements service reports for its id ("Slayer  40%", "Horde Breaker  done") —
// each time its panel opens.
//
// SliderText: the label of a slider: the value (plus "_limitsOffset") when "_currentValue",
// followed by "/" and the maximum (plus the offset) when "_maxValue"; refreshed on every change.
#include <string>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Tolvern::Achievements {
class AchievementsManager;
}
#include "game/ui/ui_panel.h"

class SettingsUI : public engine::Component {
    QUILLO_COMPONENT(SettingsUI)

public:
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void Open(bool open);
    // Each present control from the saved settings, with its change handler.
    void ApplySettings();
    void SetSFXVolume(float volume);
    void SetMusicVolume(float volume);
    void SetShadows(bool on);
    void SetScreenShake(bool on);
    // Opens a settings screen of the scene by its name (a warning when the scene has none).
    void ShowScreen(const std::string& name);
    void ShowCredits();
    void ShowAchievements();
    void ShowPrivacyPolicy();
    void ReplayTutorial();

    const std::string& PrivacyPolicyLink() const { return _privacyPolicyLink; }

protected:
    void Awake() override;
    void Start() override;

private:
    void RequestSave();

    engine::ObjectRef<engine::Slider> _sfxVolumeSlider;
    engine::ObjectRef<engine::Slider> _musicVolumeSlider;
    engine::ObjectRef<engine::Toggle> _shadowsToggle;
    engine::ObjectRef<engine::Toggle> _screenShakeToggle;
    std::string _privacyPolicyLink;
    engine::ObjectRef<UIPanel> _creditsPanel;
    engine::ObjectRef<UIPanel> _achievementsPanel;
    engine::ObjectRef<UIPanel> _panel;
};

class AchievementsList : public engine::Component {
    QUILLO_COMPONENT(AchievementsList)

public:
    void Fields(engine::Binder& b) override;
    // The lines for the current reports of the achievements service.
    std::string Lines() const;
    void Refresh();

protected:
    void Awake() override;

private:
    engine::AssetRef<Tolvern::Achievements::AchievementsManager> _manager;
    engine::ObjectRef<engine::Text> _text;
    engine::ObjectRef<UIPanel> _panel;
};

class SliderText : public engine::Component {
    QUILLO_COMPONENT(SliderText)

public:
    void Fields(engine::Binder& b) override;
    void Refresh();

protected:
    void Start() override;

private:
    engine::ObjectRef<engine::Text> _text;
    engine::ObjectRef<engine::Slider> _slider;
    bool _currentValue = true;
    bool _maxValue = false;
    float _limitsOffset = 0.0f;
};
