#pragma once
// HordeData: the enemies of one horde level, a read-only data asset under horde/ ("type":
// "HordeData"). Entry i of `_characters` is released from spawn point i of the scene's
// HordeSpawner (game/ai/horde_spawner.h); entries without a spawn point, and entries without a
// character, are not used.
//
// JSON:
//     {"type": "HordeData", "_speedMultiplier": 1.5,
//      "_characters": [{"_character": "characters/grunt.json", "_amount": 6,
//                       "_startDelay": 2, "_spawnRate": 3}, ...]}
#include <utility>
#include <vector>

#include "engine/core/asset_ref.h"

namespace engine {
class Binder;
}

class CharacterData;

class HordeData {
public:
    // One stream of enemies: `_amount` copies of one character, the first after the start delay,
    // the others one every `_spawnRate` seconds.
    class SpawnData {
    public:
        SpawnData() = default;
        SpawnData(const CharacterData* character, int amount, float startDelay, float spawnRate)
            : _amount(amount), _startDelay(startDelay), _spawnRate(spawnRate) {
            _character.Set(character, {});
        }

        // Character to spawn (none: the entry is skipped).
        const CharacterData* Character() const { return _character.Get(); }
        const engine::AssetRef<CharacterData>& CharacterRef() const { return _character; }
        // Total amount to spawn. [Limit: >= 0]
        int Amount() const { return _amount; }
        // Delay before first spawn, run down faster by the horde's speed multiplier. [Units: s]
        // [Limit: >= 0]
        float StartDelay() const { return _startDelay; }
        // Delay after first spawn: the interval between two releases, not scaled. [Units: s]
        // [Limit: >= 0] 0 releases one every physics step.
        float SpawnRate() const { return _spawnRate; }

        void Fields(engine::Binder& b);

    private:
        engine::AssetRef<CharacterData> _character;
        int _amount = 0;
        float _startDelay = 0.0f;
        float _spawnRate = 0.0f;
    };

    HordeData() = default;
    HordeData(float speedMultiplier, std::vector<SpawnData> characters)
        : _speedMultiplier(speedMultiplier), _characters(std::move(characters)) {}

    // Scales how fast the start delays run out. [Limit: > 0]
    float SpeedMultiplier() const { return _speedMultiplier; }
    const std::vector<SpawnData>& Characters() const { return _characters; }

    // Content checks: no negative amount or delay; a speed multiplier above 0 (at 0 the start
    // delays would never run out). Missing or wrong-typed characters are reported at load.
    void Fields(engine::Binder& b);

private:
    float _speedMultiplier = 1.0f;
    std::vector<SpawnData> _characters;
};
