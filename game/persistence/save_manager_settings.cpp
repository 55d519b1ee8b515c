/*
 * Carries the settings to and from a JSON document, built-in properties first and custom assets
 * after them. The binder covers just the four built-in ones.
 */
#include "game/persistence/save_manager_settings.h"

#include "engine/core/binder.h"
#include "engine/core/log.h"
#include "game/persistence/jsonable_data.h"
#include "game/persistence/save_manager_core.h"

void SaveManagerSettings::Setup() {
    _saveables = {&_sfx, &_music, &_shadows, &_screenShake};
}

std::string SaveManagerSettings::GetJson() {
    JsonableData jsonable;
    for (SaveablePropertyBase* saveable : _saveables) saveable->AddToJsonable(jsonable);
    // SaveableBase makes the wrapped property on first use, so an asset not touched before is
    // written with its default. Null entries and assets without a property are skipped.
    for (SaveableAsset* asset : _customSaveables)
        if (asset && asset->SaveableBase()) asset->SaveableBase()->AddToJsonable(jsonable);
    return jsonable.Json();
}

bool SaveManagerSettings::SetFromJson(std::string_view json) {
    JsonableData jsonable;
    std::string problem;
    if (!JsonableData::FromJson(json, jsonable, problem)) {
        engine::Log::Error("Settings document refused: " + problem + "; the settings are unchanged");
        return false;
    }
    // An entry the document lacks leaves its property as it is: a partial copy loses nothing.
    for (SaveablePropertyBase* saveable : _saveables)
        if (saveable->InJsonable(jsonable)) saveable->FromJsonable(jsonable);
    // The match is by path and kind: an int asset finds its entry among the ints, not among
    // doubles of the same key.
    for (SaveableAsset* asset : _customSaveables)
        if (asset && asset->SaveableBase() && asset->SaveableBase()->InJsonable(jsonable))
            asset->SaveableBase()->FromJsonable(jsonable);
    // Asked for once, after both loops, so the save covers the custom assets too.
    if (_owner) _owner->SaveInteral(true, true);
    return true;
}

void SaveManagerSettings::Fields(engine::Binder& b) {
    b("_sfx", _sfx);
    b("_music", _music);
    b("_shadows", _shadows);
    b("_screenShake", _screenShake);
}
