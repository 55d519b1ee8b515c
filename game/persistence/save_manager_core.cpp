#include "game/persistence/save_manager_core.h"

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/save_file.h"
#include "game/persistence/date_ticks.h"

SaveManagerCore::SaveManagerCore(std::filesystem::path saveFile, engine::KeyValueStore& store, Clock clock)
    : _saveFile(std::move(saveFile)),
      _store(store),
      _clock(clock ? std::move(clock) : Clock(&DateTicks::UtcNow)) {
    _settings._owner = this;
    _playerData._owner = this;
}

void SaveManagerCore::StartUp(bool autoLoad) {
    _settings.Setup();
    if (!engine::SaveFile::Exists(_saveFile)) engine::SaveFile::CreateEmpty(_saveFile);
    _playerData.Setup();
    if (autoLoad) Load();
    // Copied now, because later dated saves overwrite _updateDate.
    _loadDate = _updateDate.Value;
    SaveInteral(true, false);
}

void SaveManagerCore::Tick(float unscaledDelta) {
    if (_saveRate.Running()) {
        _saveRate.Tick(unscaledDelta);
    } else if (_savePending) {
        // Cleared before the call, so a request made by an OnSave handler during the write stays
        // pending instead of being lost.
        _savePending = false;
        SaveInteral(false, true);
    }
}

void SaveManagerCore::OnApplicationQuit() {
    OnSaveAttempt.Raise();
    // Cleared so that a later Tick does not repeat the write made here.
    _savePending = false;
    _saveRate.Reset();
    WriteNow(true);
}

void SaveManagerCore::Load() {
    SettingsLoad();
    engine::SaveFile reader(_saveFile);
    reader.Load();
    Load(reader);
}

void SaveManagerCore::SettingsLoad() {
    for (SaveablePropertyBase* saveable : _settings.Saveables()) saveable->Load(_store);
    for (SaveableAsset* asset : _settings.CustomSaveables())
        if (asset && asset->SaveableBase()) asset->SaveableBase()->Load(_store);
}

void SaveManagerCore::Load(const engine::SaveFile& reader) {
    _updateDate.Load(reader);
    _utcDates.Value = false;
    _utcDates.Load(reader);
    if (!_utcDates.Value && _updateDate.Exists(reader) && _updateDate.Value != 0)
        _updateDate.Value = DateTicks::LocalToUtc(_updateDate.Value);
    for (SaveablePropertyBase* saveable : _playerData.Saveables()) saveable->Load(reader);
}

void SaveManagerCore::SettingsSave() {
    for (SaveablePropertyBase* saveable : _settings.Saveables()) saveable->InternalSavePref(_store);
    for (SaveableAsset* asset : _settings.CustomSaveables())
        if (asset && asset->SaveableBase()) asset->SaveableBase()->InternalSavePref(_store);
}

void SaveManagerCore::SaveInteral(bool force, bool date) {
    OnSaveAttempt.Raise();
    // Restarting the timer sends a forced request into the pending branch below.
    if (force) _saveRate.Reset();
    // After a quiet second, unforced requests at 0, 0.3 and 0.6 s give a write at 0 and a single
    // one once the timer runs out at about 1 s.
    if (_saveRate.Running()) {
        _savePending = true;
        return;
    }
    _saveRate.Reset();
    WriteNow(date);
}

void SaveManagerCore::WriteNow(bool date) {
    SettingsSave();
    if (_store.HasUnsavedChanges()) _store.Save();
    engine::SaveFile writer(_saveFile);
    // The existing content is loaded first so that tags not written here survive the commit.
    writer.Load();
    const bool written = date ? Save(writer) : SaveNoDate(writer);
    if (written) OnSave.Raise();
}

bool SaveManagerCore::Save(engine::SaveFile& writer) {
    _updateDate.Value = _clock();
    return SaveNoDate(writer);
}

bool SaveManagerCore::SaveNoDate(engine::SaveFile& writer) {
    _updateDate.InternalSave(writer);
    _utcDates.Value = true;
    _utcDates.InternalSave(writer);
    for (SaveablePropertyBase* saveable : _playerData.Saveables()) saveable->InternalSave(writer);
    return writer.Commit();
}

void SaveManagerCore::Load(const std::vector<SaveablePropertyBase*>& saveables) {
    engine::SaveFile reader(_saveFile);
    reader.Load();
    for (SaveablePropertyBase* saveable : saveables)
        if (saveable) saveable->Load(reader);
}

bool SaveManagerCore::Save(const std::vector<SaveablePropertyBase*>& saveables) {
    engine::SaveFile writer(_saveFile);
    writer.Load();
    for (SaveablePropertyBase* saveable : saveables)
        if (saveable) saveable->InternalSave(writer);
    return writer.Commit();
}

bool SaveManagerCore::DataExist(const SaveablePropertyBase& savable) const {
    engine::SaveFile reader(_saveFile);
    reader.Load();
    return savable.Exists(reader);
}
