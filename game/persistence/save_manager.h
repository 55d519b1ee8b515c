#pragma once
// SaveManager: the scene component that owns the player's lasting data for the whole process.
//
// The first SaveManager created becomes the live one (Instance): it moves its object to the scene
// root, keeps it across scene loads, opens the settings store and the save file in the save folder
// (engine::Paths) and starts up (SaveManagerCore::StartUp). A SaveManager created while one is live
// destroys its object at once and does nothing else.
//
// Every frame it runs the save-rate timer on real time. When the live manager is destroyed (the
// application ends) the save that is owed is written first, so the last changes are not lost.
// Everything else is SaveManagerCore's: see save_manager_core.h.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "game/persistence/jsonable_data.h"
#include "game/persistence/save_manager_core.h"

namespace engine {
class KeyValueStore;
}

class SaveManager : public engine::Component {
    QUILLO_COMPONENT(SaveManager)

public:
    // Wakes before every other component of its scene, so the player record and the audio
    // settings read a loaded save.
    int ExecutionOrder() const override { return -1000; }
    using Settings = SaveManagerSettings;
    using PlayerData = SaveManagerPlayerData;
    using JsonableData = ::JsonableData;

    // The settings' key-value file in the save folder.
    static constexpr std::string_view kSettingsFile = "settings.kv";

    SaveManager();
    ~SaveManager() override;

    // The live manager (null before the first one woke, and after it was destroyed).
    static SaveManager* Instance() { return _instance; }

    // Null on a copy that destroyed itself.
    SaveManagerCore* Core() { return _core.get(); }

    Settings& PlayerSettingsPreferences() { return _core->PlayerSettingsPreferences(); }
    PlayerData& PlayerSettingsData() { return _core->PlayerSettingsData(); }
    SaveableLong& UpdateDate() { return _core->UpdateDate(); }
    std::int64_t LoadDate() const { return _core->LoadDate(); }
    engine::Event<>& OnSave() { return _core->OnSave; }
    engine::Event<>& OnSaveAttempt() { return _core->OnSaveAttempt; }

    void Save(bool force) { _core->Save(force); }
    void SaveInteral(bool force, bool date) { _core->SaveInteral(force, date); }
    void Load(const std::vector<SaveablePropertyBase*>& saveables) { _core->Load(saveables); }
    bool Save(const std::vector<SaveablePropertyBase*>& saveables) { return _core->Save(saveables); }
    bool Save(std::initializer_list<SaveablePropertyBase*> saveables) { return _core->Save(saveables); }
    bool DataExist(const SaveablePropertyBase& savable) const { return _core->DataExist(savable); }
    template <typename T>
    std::vector<T> NormalizeSaveableArray(const SaveablePropertyBase& saveable, const std::vector<T>& saved,
                                          const std::vector<T>& original) const {
        return _core->NormalizeSaveableArray(saveable, saved, original);
    }

    // Writes the owed save at once (also done when the live manager is destroyed).
    void OnApplicationQuit();

    // Further settings defined as data assets (they outlive the manager). Set on a live manager,
    // they are read from the key-value store at once.
    void SetCustomSaveables(std::vector<SaveableAsset*> assets);
    // Adds one custom setting (read at once on a live manager) / removes it again. A setting owned
    // by a scene object is removed before the object goes.
    void AddCustomSaveable(SaveableAsset* asset);
    void RemoveCustomSaveable(SaveableAsset* asset);
    // Whether start-up loads the stored data (authored; default true).
    bool AutoLoad() const { return _autoLoad; }
    void SetAutoLoad(bool autoLoad) { _autoLoad = autoLoad; }

    void Fields(engine::Binder& b) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool _autoLoad = true;
    std::vector<SaveableAsset*> _customSaveables;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<SaveManagerCore> _core;
    bool _quitSaved = false;

    static SaveManager* _instance;
};
