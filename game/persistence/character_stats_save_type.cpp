/*
 * Turns a character's stats into a flat save record and back, matching values by position alone,
 * so Write and Read must keep the same field order.
 */
#include "game/persistence/character_stats_save_type.h"

engine::SaveRecord CharacterStatsSaveType::Write(const CharacterStats& stats) {
    // A reordering here would still pass Read's type and count checks and load values into the
    // wrong stats.
    return engine::SaveRecord{std::string(kTypeName),
                              {stats.Health(), stats.Shield(), stats.ShieldRecoveryDelay(),
                               stats.ShieldRecoverySpeed(), stats.Damage(), stats.ForwardSpeed(),
                               stats.RotationSpeed(), stats.MovementDrag(), stats.GroundRecoveryTime()}};
}

bool CharacterStatsSaveType::Read(const engine::SaveRecord& record, CharacterStats& stats) {
    if (record.type != kTypeName || record.fields.size() != kFieldCount) return false;
    const auto& f = record.fields;
    const float health = f[0], shield = f[1], shieldRecoveryDelay = f[2], shieldRecoverySpeed = f[3];
    const float damage = f[4], forwardSpeed = f[5], rotationSpeed = f[6], movementDrag = f[7];
    const float groundRecoveryTime = f[8];
    // Filled apart and assigned whole, so anything SetStats leaves alone ends at its default
    // rather than keeping the old value.
    CharacterStats read;
    read.SetStats(health, shield, shieldRecoveryDelay, shieldRecoverySpeed, forwardSpeed, rotationSpeed,
                  movementDrag, groundRecoveryTime, damage);
    stats = read;
    return true;
}
