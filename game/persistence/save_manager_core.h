#pragma once
// SaveManagerCore: everything the save manager does, without a scene — the settings (key-value
// store) and the player data and save date (save file), loading them at start-up, the rate-limited
// save, the quit save and the events. The SaveManager component (save_manager.h) drives it.
//
// Rate limit. At most one file write per second of real time:
//   SaveInteral(force, date):
//     1. raise OnSaveAttempt (settings changes can be applied at once, before any write);
//     2. force: restart the one-second timer;
//     3. timer running: remember a pending save and stop (the `date` flag is not kept);
//     4. restart the timer; write the settings and the file (dated: "UpdateDate" becomes now);
//        raise OnSave.
//   Tick(unscaled frame time): while the timer runs it counts down; once it has run out, a pending
//   save is written (dated).
// So the first request of a quiet second writes at once, later ones are folded into one write at
// its end, and a forced request is written one second later. The request made when the
// application quits is written at once (OnApplicationQuit), so the last second is not lost.
//
// Dates are UTC date-times in 100 ns ticks since 0001-01-01 (DateTicks); the clock can be
// replaced for tests. Every write also marks the file "UpdateDateUtc"; a file without the mark
// holds a local-time "UpdateDate" from an older version, converted to UTC once when it is loaded.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "game/core/tools/timer.h"
#include "game/persistence/save_manager_player_data.h"
#include "game/persistence/save_manager_settings.h"
#include "game/persistence/saveable_properties.h"

namespace engine {
class KeyValueStore;
class SaveFile;
}  // namespace engine

class SaveManagerCore {
public:
    using Settings = SaveManagerSettings;
    using PlayerData = SaveManagerPlayerData;
    // The UTC date-time now, in ticks.
    using Clock = std::function<std::int64_t()>;

    // The save file's name in the save folder.
    static constexpr std::string_view kSavePath = "quillo.dat";
    // Minimum time between two file writes. [Units: s, real time]
    static constexpr float kSaveRate = 1.0f;

    // `saveFile` is the file's full path; `store` holds the settings and outlives the core.
    SaveManagerCore(std::filesystem::path saveFile, engine::KeyValueStore& store, Clock clock = {});
    SaveManagerCore(const SaveManagerCore&) = delete;
    SaveManagerCore& operator=(const SaveManagerCore&) = delete;

    // Start-up: create the file when missing, load (with `autoLoad`), remember the loaded date as
    // LoadDate, and request a first (undated) save, which the rate limit writes a second later.
    // A bad file or a bad key-value entry is reported and does not stop it.
    void StartUp(bool autoLoad = true);
    // Once per frame with the frame's unscaled (real) duration. [Units: s]
    void Tick(float unscaledDelta);
    // Writes the owed save now (dated), whatever the rate limit says.
    void OnApplicationQuit();

    Settings& PlayerSettingsPreferences() { return _settings; }
    PlayerData& PlayerSettingsData() { return _playerData; }
    // The date of the last dated save. [Units: ticks]
    SaveableLong& UpdateDate() { return _updateDate; }
    // UpdateDate as loaded at start-up. [Units: ticks]
    std::int64_t LoadDate() const { return _loadDate; }

    // Settings from the key-value store, then the date and the player data from the file.
    void Load();
    void SettingsLoad();
    // The date and the player data from an open reader.
    void Load(const engine::SaveFile& reader);
    void SettingsSave();

    // The rate-limited, dated save.
    void Save(bool force) { SaveInteral(force, true); }
    void SaveInteral(bool force, bool date);
    // A dated file save into an open writer ("UpdateDate" becomes now); commits. False when the
    // commit failed (reported).
    bool Save(engine::SaveFile& writer);
    // The same without changing the date.
    bool SaveNoDate(engine::SaveFile& writer);

    // Reads the given properties from the file (tags absent keep their values). No event, no
    // rate limit.
    void Load(const std::vector<SaveablePropertyBase*>& saveables);
    // Writes the given properties into the file, keeping every other tag. No event, no rate limit,
    // no date. False when the commit failed (reported).
    bool Save(const std::vector<SaveablePropertyBase*>& saveables);
    // `Save({&a, &b})` (a braced list would otherwise pick Save(bool)).
    bool Save(std::initializer_list<SaveablePropertyBase*> saveables) {
        return Save(std::vector<SaveablePropertyBase*>(saveables));
    }

    // Whether the save file has the tag of `savable` (reads the file on every call).
    bool DataExist(const SaveablePropertyBase& savable) const;
    // A saved array fitted to the length of the current defaults: the defaults when the file has no
    // such tag; the saved array when the lengths are equal; otherwise the saved values at the
    // indices the saved array has and the defaults beyond them.
    template <typename T>
    std::vector<T> NormalizeSaveableArray(const SaveablePropertyBase& saveable, const std::vector<T>& saved,
                                          const std::vector<T>& original) const {
        if (!DataExist(saveable)) return original;
        return FitToDefaults(saved, original);
    }
    // The fitting step of NormalizeSaveableArray on its own.
    template <typename T>
    static std::vector<T> FitToDefaults(const std::vector<T>& saved, const std::vector<T>& original) {
        if (saved.size() == original.size()) return saved;
        std::vector<T> fitted(original.size());
        for (std::size_t i = 0; i < original.size(); ++i)
            fitted[i] = i < saved.size() ? saved[i] : original[i];
        return fitted;
    }

    // Writes `live` (an array fitted to this database) into the saved array, keeping the saved
    // entries beyond it: a save from a database with more heroes or upgrades keeps them through
    // a game that does not know them, and has them again when it goes back.
    template <typename T>
    static void MirrorFitted(std::vector<T>& saved, const std::vector<T>& live) {
        std::vector<T> merged(live);
        for (std::size_t i = live.size(); i < saved.size(); ++i) merged.push_back(saved[i]);
        saved = std::move(merged);
    }

    const std::filesystem::path& SaveFilePath() const { return _saveFile; }
    engine::KeyValueStore& Store() { return _store; }
    bool SavePending() const { return _savePending; }
    const Timer& SaveRate() const { return _saveRate; }

    // Raised after the save file was written by a rate-limited save (or the quit save).
    engine::Event<> OnSave;
    // Raised at the start of every rate-limited save request, written or not.
    engine::Event<> OnSaveAttempt;

private:
    // Writes the settings and the file now; raises OnSave when the file was written.
    void WriteNow(bool date);

    std::filesystem::path _saveFile;
    engine::KeyValueStore& _store;
    Clock _clock;
    Settings _settings;
    PlayerData _playerData;
    SaveableLong _updateDate{"UpdateDate", 0};
    SaveableBool _utcDates{"UpdateDateUtc", false};
    std::int64_t _loadDate = 0;
    Timer _saveRate{kSaveRate};
    bool _savePending = false;
};
