/*
 * Stores an optional block of character stats as one record in the save file or as nine separate
 * numbers in the JSON document. The JSON side depends on a shared order of suffixes, which differs
 * from the order the CharacterStats constructor takes. Key-value storage is refused with a logged
 * error.
 */
#include "game/persistence/saveable_stats_property.h"

#include "engine/core/log.h"
#include "game/persistence/character_stats_save_type.h"
#include "game/persistence/jsonable_data.h"

namespace {
// AddToJsonable's values and FromJsonable's indexes both follow this order, so moving or adding an
// entry means changing all three. Index 4 is "/Damage": a property with path "P" writes that stat
// under "P/Damage".
constexpr const char* kSuffixes[] = {
    "/Health",       "/Shield",        "/ShieldRecoveryDelay", "/ShieldRecoverySpeed", "/Damage",
    "/ForwardSpeed", "/RotationSpeed", "/MovementDrag",        "/GroundRecoveryTime"};
}  // namespace

void SaveableStatsProperty::InternalSave(engine::SaveFile& writer) {
    if (Value) {
        writer.Write(_path, CharacterStatsSaveType::Write(*Value));
    } else {
        writer.Remove(_path);
    }
}

void SaveableStatsProperty::InternalLoad(const engine::SaveFile& reader) {
    engine::SaveRecord record;
    if (!reader.Read(_path, record)) return;
    CharacterStats stats;
    // Decoding fills a local block, so a record that does not fit is reported and leaves Value
    // untouched.
    if (!CharacterStatsSaveType::Read(record, stats)) {
        engine::Log::Error("Save file: tag \"" + _path + "\" holds a " + record.type + " record of " +
                           std::to_string(record.fields.size()) + " fields, not " +
                           std::string(CharacterStatsSaveType::kTypeName) + "; the value is not read");
        return;
    }
    Value = stats;
}

void SaveableStatsProperty::InternalSavePref(engine::KeyValueStore&) {
    engine::Log::Error("Stats cannot be saved to Keyshelf");
}
void SaveableStatsProperty::InternalLoadPref(const engine::KeyValueStore&) {
    engine::Log::Error("Stats cannot be saved to Keyshelf");
}

void SaveableStatsProperty::AddToJsonable(JsonableData& jsonable) const {
    if (!Value) return;
    const CharacterStats& s = *Value;
    const float values[] = {
        s.Health(),       s.Shield(),        s.ShieldRecoveryDelay(), s.ShieldRecoverySpeed(), s.Damage(),
        s.ForwardSpeed(), s.RotationSpeed(), s.MovementDrag(),        s.GroundRecoveryTime()};
    for (std::size_t i = 0; i < std::size(kSuffixes); ++i)
        jsonable.Add(_path + kSuffixes[i], static_cast<double>(values[i]));
}

void SaveableStatsProperty::FromJsonable(const JsonableData& jsonable) {
    // All nine start at 0, the value a stat keeps when the document has no entry for it.
    float v[std::size(kSuffixes)] = {};
    for (std::size_t i = 0; i < std::size(kSuffixes); ++i) jsonable.TryGet(_path + kSuffixes[i], v[i]);
    // Record order (damage fifth) into the constructor's order (damage last).
    Value = CharacterStats(v[0], v[1], v[2], v[3], v[5], v[6], v[7], v[8], v[4]);
}
