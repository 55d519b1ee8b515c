#pragma once
// SaveableStatsProperty: a CharacterStats block, or none (the default).
//  - save file: one "CharacterStats" record (CharacterStatsSaveType); saving "none" removes the
//    tag, so that loading gives none again;
//  - JSON document: nine `_doubles` entries "<Path>/Health", "<Path>/Shield",
//    "<Path>/ShieldRecoveryDelay", "<Path>/ShieldRecoverySpeed", "<Path>/Damage",
//    "<Path>/ForwardSpeed", "<Path>/RotationSpeed", "<Path>/MovementDrag",
//    "<Path>/GroundRecoveryTime" (none adds nothing); reading always gives a block, a missing
//    entry giving that stat 0;
//  - key-value store: refused ("Stats cannot be saved to Keyshelf").
#include <optional>
#include <string>

#include "game/characters/character_stats.h"
#include "game/persistence/saveable_properties.h"

class SaveableStatsProperty : public SaveableProperties<std::optional<CharacterStats>> {
public:
    explicit SaveableStatsProperty(std::string path,
                                   std::optional<CharacterStats> defaultValue = std::nullopt)
        : SaveableProperties(std::move(path), std::move(defaultValue)) {}

    void InternalSave(engine::SaveFile& writer) override;
    void InternalLoad(const engine::SaveFile& reader) override;
    void InternalSavePref(engine::KeyValueStore& store) override;
    void InternalLoadPref(const engine::KeyValueStore& store) override;
    void AddToJsonable(JsonableData& jsonable) const override;
    void FromJsonable(const JsonableData& jsonable) override;

    void Fields(engine::Binder& b) { b("_path", _path); }
};
