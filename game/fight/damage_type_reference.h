#pragma once
// DamageTypeReference: a damage type by its index into the game setup's damage-type list, so that
// hits name a damage type without copying it and the list can be edited in one place.
#include "engine/core/binder.h"

class GameSetup;

namespace Tolvern::FightSystem {

class DamageTypes;

class DamageTypeReference {
public:
    DamageTypeReference() = default;
    explicit DamageTypeReference(int damageTypeIndex) : _damageTypeIndex(damageTypeIndex) {}

    int DamageTypeIndex() const { return _damageTypeIndex; }
    // The entry of `setup`'s damage types at the index; null when the index is outside the list.
    const DamageTypes* DamageType(const GameSetup& setup) const;
    // The same through the scene's game manager; null without a manager that has a setup.
    const DamageTypes* DamageType() const;

    // "_damageTypeIndex" [Limit: >= 0]
    void Fields(engine::Binder& b);

    bool operator==(const DamageTypeReference& other) const { return _damageTypeIndex == other._damageTypeIndex; }

private:
    int _damageTypeIndex = 0;
};

}  // namespace Tolvern::FightSystem
