#pragma once
// SaveManagerSettings: the player's settings, kept in the key-value store — effects and music
// volume, shadows, screen shake — plus the custom settings defined as data assets.
//
//   property     key            stored as     default
//   Sfx          "Sfx"          float 0..1    0.5
//   Music        "Music"        float 0..1    0.5
//   Shadows      "Shadows"      int 1 / 0     on
//   ScreenShake  "ScreenShake"  int 1 / 0     on
//
// The JSON document holds "Sfx" and "Music" in `_doubles`, "Shadows" and "ScreenShake" in
// `_bools`, then the custom assets (`_ints` for int assets, `_doubles` for 64-bit ones).
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/saveable_asset.h"
#include "game/persistence/saveable_properties.h"

class SaveManagerCore;

class SaveManagerSettings {
public:
    SaveManagerSettings() { Setup(); }
    // The list of properties points into this object: it is never copied.
    SaveManagerSettings(const SaveManagerSettings&) = delete;
    SaveManagerSettings& operator=(const SaveManagerSettings&) = delete;

    // Builds the list of properties: Sfx, Music, Shadows, ScreenShake.
    void Setup();
    const std::vector<SaveablePropertyBase*>& Saveables() const { return _saveables; }
    // Further settings defined as data assets (owned elsewhere; they outlive this record).
    const std::vector<SaveableAsset*>& CustomSaveables() const { return _customSaveables; }
    void SetCustomSaveables(std::vector<SaveableAsset*> assets) { _customSaveables = std::move(assets); }

    SaveableFloat& Sfx() { return _sfx; }
    SaveableFloat& Music() { return _music; }
    SaveableBool& Shadows() { return _shadows; }
    SaveableBool& ScreenShake() { return _screenShake; }

    // The settings as a JSON document.
    std::string GetJson();
    // Sets every setting the document holds (a setting it lacks keeps its value), then asks the
    // manager for a forced, dated save. Refused text (reported) changes nothing.
    bool SetFromJson(std::string_view json);

    void Fields(engine::Binder& b);

private:
    friend class SaveManagerCore;

    SaveableFloat _sfx{"Sfx", 0.5f};
    SaveableFloat _music{"Music", 0.5f};
    SaveableBool _shadows{"Shadows", true};
    SaveableBool _screenShake{"ScreenShake", true};
    std::vector<SaveablePropertyBase*> _saveables;
    std::vector<SaveableAsset*> _customSaveables;
    SaveManagerCore* _owner = nullptr;
};
