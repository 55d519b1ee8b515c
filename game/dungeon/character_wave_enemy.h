#pragma once
// CharacterWaveEnemy: lets a fighting character stand in a room's wave. The level's population
// adds it to every enemy character it places; a character template may also carry it.
//
//     {"type": "CharacterWaveEnemy"}
//
// The character waits inactive until its wave releases it (its object is activated, and the
// character starts as every character does on its first active frame). It counts as dead once its
// health is dead, or once it is out of the fight in any other way after its release: its object
// inactive, waiting for destruction or gone. It is on the player's team when its team is the game
// setup's player team (a converted enemy), which keeps it alive across levels and never holds up
// a room.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/dungeon/i_wave_enemy.h"

class Character;

namespace LevelGeneration {

class CharacterWaveEnemy final : public engine::Component, public IWaveEnemy {
    QUILLO_COMPONENT(CharacterWaveEnemy)

public:
    CharacterWaveEnemy() = default;
    void Fields(engine::Binder&) override {}

    // The character on this object (null when there is none or it was destroyed).
    Character* GetCharacter() const;

    engine::GameObject* WaveObject() const override { return gameObject(); }
    bool IsDead() const override;
    bool OnPlayerTeam() const override;
    void Release() override;
    bool Released() const override { return _released; }

private:
    mutable engine::Handle<Character> _character;
    bool _released = false;
};

}  // namespace LevelGeneration
