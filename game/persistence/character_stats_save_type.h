#pragma once
// CharacterStatsSaveType: how a CharacterStats block is stored in the save file — a record of
// type "CharacterStats" holding nine 32-bit floats in this order:
//   Health, Shield, ShieldRecoveryDelay, ShieldRecoverySpeed, Damage, ForwardSpeed,
//   RotationSpeed, MovementDrag, GroundRecoveryTime.
// Damage is fifth in the record but last in SetStats; Read puts it back in its place.
#include <string_view>

#include "engine/platform/save_data.h"
#include "game/characters/character_stats.h"

class CharacterStatsSaveType {
public:
    static constexpr std::string_view kTypeName = "CharacterStats";
    static constexpr std::size_t kFieldCount = 9;

    static engine::SaveRecord Write(const CharacterStats& stats);
    // False (and `stats` unchanged) for a record of another type or another number of fields.
    static bool Read(const engine::SaveRecord& record, CharacterStats& stats);
};
