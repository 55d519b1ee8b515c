#pragma once
// DeathTypeReference: a death type by its index into the game setup's death-type list. A negative
// index means "choose one at random when the character dies" (the death handling draws it, and such
// a death then slices for certain when the drawn type slices).
#include "engine/core/binder.h"

class GameSetup;

namespace Tolvern::FightSystem {

class DeathTypes;

class DeathTypeReference {
public:
    DeathTypeReference() = default;
    explicit DeathTypeReference(int index) : _index(index) {}

    int Index() const { return _index; }
    void SetIndex(int index) { _index = index; }
    // The index asks for a random death type.
    bool IsRandom() const { return _index < 0; }
    // The entry of `setup`'s death types at the index; null when the index is random (negative) or
    // beyond the list.
    const DeathTypes* DeathType(const GameSetup& setup) const;
    // The same through the scene's game manager; null without a manager that has a setup.
    const DeathTypes* DeathType() const;

    // "_index" (any integer; negative = random)
    void Fields(engine::Binder& b) { b("_index", _index); }

    bool operator==(const DeathTypeReference& other) const { return _index == other._index; }

private:
    int _index = 0;
};

}  // namespace Tolvern::FightSystem
