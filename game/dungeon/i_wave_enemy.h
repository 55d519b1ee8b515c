#pragma once
// IWaveEnemy: what a room's wave needs of one of its enemies. A component on the enemy's object
// implements it (WaveEnemy for hand-placed enemies; fighting characters plug in the same way).
//
// An enemy of a wave waits inactive until the room releases it, then fights until it is dead. A
// room counts a wave as finished when every enemy that is not on the player's team is dead; an
// enemy whose object was destroyed counts as dead.
namespace engine {
class GameObject;
}

namespace LevelGeneration {

class IWaveEnemy {
public:
    virtual ~IWaveEnemy() = default;

    // The enemy's object (its position is where the reveal effect travels to).
    virtual engine::GameObject* WaveObject() const = 0;
    // Killed (or otherwise out of the fight). An enemy that was never released is not dead.
    virtual bool IsDead() const = 0;
    // On the player's team (a converted ally): never keeps a room from being cleared.
    virtual bool OnPlayerTeam() const = 0;
    // Shows the enemy and lets it fight (activates its object).
    virtual void Release() = 0;
    virtual bool Released() const = 0;
};

}  // namespace LevelGeneration
