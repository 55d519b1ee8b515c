/*
 * Connects three authored controls to the scene's camera, sun and walker, and reports the result
 * in a text line. Start subscribes to the controls that are set and pushes the toggle's and
 * slider's present values into the scene, so both agree before any input; OnDestroy drops the same
 * subscriptions. Camera and light are looked up on each call, not stored.
 */
#include "game/core/sandbox/sandbox_panel.h"

#include <cstdio>

#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "game/core/camera/top_down_camera.h"
#include "game/core/effects/effect_settings.h"
#include "game/core/sandbox/sandbox_walker.h"

namespace {
// One tag serves all three subscriptions because each is made on a different event; Unsubscribe
// must pass the same owner and tag.
constexpr int kTag = 0;
}

void SandboxPanel::Fields(engine::Binder& b) {
    b("_shakeButton", _shakeButton);
    b("_shadowsToggle", _shadowsToggle);
    b("_speedSlider", _speedSlider);
    b("_status", _status);
}

void SandboxPanel::Start() {
    if (engine::Button* button = _shakeButton.Get()) button->OnClick().SubscribeOwned(this, kTag, [this] { Shake(); });
    if (engine::Toggle* toggle = _shadowsToggle.Get()) {
        toggle->OnValueChanged().SubscribeOwned(this, kTag, [this](bool on) { SetShadows(on); });
        SetShadows(toggle->IsOn());
    }
    if (engine::Slider* slider = _speedSlider.Get()) {
        slider->OnValueChanged().SubscribeOwned(this, kTag, [this](float v) { SetSpeed(v); });
        SetSpeed(slider->Value());
    }
    Refresh();
}

void SandboxPanel::OnDestroy() {
    if (engine::Button* button = _shakeButton.Get()) button->OnClick().Unsubscribe(this, kTag);
    if (engine::Toggle* toggle = _shadowsToggle.Get()) toggle->OnValueChanged().Unsubscribe(this, kTag);
    if (engine::Slider* slider = _speedSlider.Get()) slider->OnValueChanged().Unsubscribe(this, kTag);
}

void SandboxPanel::Shake() {
    if (TopDownCamera* camera = gameObject()->Scene()->FindObjectOfType<TopDownCamera>()) camera->ShakeScreen();
}

void SandboxPanel::SetShadows(bool on) {
    if (engine::Light* sun = engine::Light::Sun(*gameObject()->Scene()))
        sun->SetShadows(on ? engine::LightShadows::Hard : engine::LightShadows::None);
    Refresh();
}

void SandboxPanel::SetSpeed(float speed) {
    // The walker the camera follows (the others keep their own pace).
    if (TopDownCamera* camera = gameObject()->Scene()->FindObjectOfType<TopDownCamera>())
        if (engine::Transform* followed = camera->target.Get())
            if (auto* walker = followed->gameObject()->GetComponent<SandboxWalker>()) walker->SetSpeed(speed);
    Refresh();
}

// Reads the shadow state back from the scene but the speed from the slider, not from the walker.
// With shadows on and the slider at 2.5 the text is "Real-time shadows, walk speed 2.5"; without a
// slider the speed shows as 0.0.
void SandboxPanel::Refresh() {
    engine::Text* status = _status.Get();
    if (!status) return;
    const bool shadows = EffectSettings::RealTimeShadowsOn(*gameObject()->Scene());
    const engine::Slider* slider = _speedSlider.Get();
    char line[96];
    std::snprintf(line, sizeof line, "%s, walk speed %.1f", shadows ? "Real-time shadows" : "Blob shadows",
                  slider ? slider->Value() : 0.0f);
    status->SetText(line);
}
