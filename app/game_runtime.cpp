#include "app/game_runtime.h"

#include "app/app_context.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/scene_asset.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_registration.h"
#include "engine/input/touch_input_rig.h"
#include "engine/ui/canvas.h"
#include "game/settings/game_settings.h"
#include "game/content_registration.h"
#include "game/core/game_manager.h"

namespace {
void AdjustRig(engine::TouchRigLayout& layout, void* settings) {
    static_cast<const GameSettings*>(settings)->ApplyTo(layout);
}
}  // namespace

GameRuntime::GameRuntime(const AppContext& app, bool soundDevice, bool writeSettings)
    : _content(engine::AssetDatabase::Main()) {
    engine::Time::Reset();
    _content.SetRoot(app.contentRoot);
    RegisterAllContent(_content);
    _engine = std::make_unique<engine::Engine>();
    engine::AudioSystem::Options audio;
    audio.device = soundDevice ? engine::AudioSystem::DeviceKind::Sdl : engine::AudioSystem::DeviceKind::Null;
    _audio = std::make_unique<engine::AudioSystem>(audio);
    _audio->AttachTo(*_engine);
    // Bindings are content with defaults: a missing or broken file keeps the defaults.
    _input = std::make_unique<engine::Input>();
    const auto* bindings = _content.Load<engine::InputBindings>(engine::kInputBindingsPath);
    if (bindings) _input->SetBindings(*bindings);
    // The player's settings: their bindings over the content's, the frame cap, the interface
    // scale and the touch layout, followed again after every change.
    _settings = std::make_unique<GameSettings>(GameSettings::DefaultPath(), bindings ? *bindings : engine::InputBindings{});
    _settings->MakeCurrent();
    _settings->Load(writeSettings);
    _settings->ApplyTo(*_input);
    _settings->ApplyGlobals();
    engine::TouchInputRig::SetAdjuster(&AdjustRig, _settings.get());
    _settingsToken = _settings->OnChanged().Subscribe([this] {
        _settings->ApplyTo(*_input);
        _settings->ApplyGlobals();
        if (engine::TouchInputRig* rig = engine::TouchInputRig::Active()) rig->Refresh();
    });
    _input->AttachTo(*_engine);
    engine::RegisterContentScenes(_engine->Scenes(), _content);
}

GameRuntime::~GameRuntime() {
    _engine.reset();
    engine::TouchInputRig::SetAdjuster(nullptr, nullptr);
    engine::Canvas::SetInterfaceScale(1.0f);
    _settings.reset();
    _input.reset();
    _audio.reset();
    // The player record points into the content (its level curve, the database): it goes with it.
    GameManager::ClearPlayerData();
    _content.Clear();
    // The player record points into the content just cleared (its curve and database): the next
    // runtime builds it again from the save.
    GameManager::ClearPlayerData();
}

bool GameRuntime::HasScene(const std::string& name, std::string& error) {
    auto& scenes = _engine->Scenes();
    if (scenes.HasScene(name)) return true;
    error = "unknown scene '" + name + "' (scenes:";
    for (const auto& n : scenes.SceneNames()) error += " " + n;
    error += ")";
    return false;
}

bool GameRuntime::LoadScene(const std::string& name, std::string& error) {
    // Checking first gives an unknown name an error that lists the scenes.
    if (!HasScene(name, error)) return false;
    return _engine->Scenes().LoadSceneImmediate(name);
}
