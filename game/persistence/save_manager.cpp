#include "game/persistence/save_manager.h"

#include <algorithm>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/paths.h"

SaveManager* SaveManager::_instance = nullptr;

SaveManager::SaveManager() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

SaveManager::~SaveManager() {
    if (_instance == this) _instance = nullptr;
}

void SaveManager::Fields(engine::Binder& b) {
    b("_autoLoad", _autoLoad);
}

void SaveManager::Awake() {
    if (_instance && _instance != this) {
        gameObject()->Scene()->Destroy(gameObject());
        return;
    }
    _instance = this;
    transform()->SetParent(nullptr, true);
    if (engine::SceneManager* scenes = gameObject()->Scene()->Manager())
        scenes->DontDestroyOnLoad(gameObject());

    _store = std::make_unique<engine::KeyValueStore>(engine::Paths::SaveFile(kSettingsFile));
    // The core keeps a reference to the store, so the store is created first; as the earlier
    // member it is also destroyed after the core.
    _core = std::make_unique<SaveManagerCore>(engine::Paths::SaveFile(SaveManagerCore::kSavePath), *_store);
    // Handed over before StartUp so that its load covers them.
    _core->PlayerSettingsPreferences().SetCustomSaveables(_customSaveables);
    _core->StartUp(_autoLoad);
}

void SaveManager::SetCustomSaveables(std::vector<SaveableAsset*> assets) {
    _customSaveables = std::move(assets);
    // Before Awake the list is just kept; Awake passes it on.
    if (!_core) return;
    _core->PlayerSettingsPreferences().SetCustomSaveables(_customSaveables);
    for (SaveableAsset* asset : _customSaveables)
        if (asset && asset->SaveableBase()) asset->SaveableBase()->Load(*_store);
}

void SaveManager::AddCustomSaveable(SaveableAsset* asset) {
    if (!asset || std::find(_customSaveables.begin(), _customSaveables.end(), asset) != _customSaveables.end()) return;
    _customSaveables.push_back(asset);
    if (!_core) return;
    _core->PlayerSettingsPreferences().SetCustomSaveables(_customSaveables);
    if (asset->SaveableBase()) asset->SaveableBase()->Load(*_store);
}

void SaveManager::RemoveCustomSaveable(SaveableAsset* asset) {
    std::erase(_customSaveables, asset);
    if (_core) _core->PlayerSettingsPreferences().SetCustomSaveables(_customSaveables);
}

void SaveManager::Update() {
    if (_core) _core->Tick(engine::Time::UnscaledDelta());
}

void SaveManager::OnApplicationQuit() {
    if (!_core || _quitSaved) return;
    // OnDestroy also calls this method, so the flag keeps an earlier call from being followed by a
    // second write.
    _quitSaved = true;
    _core->OnApplicationQuit();
}

void SaveManager::OnDestroy() {
    if (_instance != this) return;
    OnApplicationQuit();
    _instance = nullptr;
}
