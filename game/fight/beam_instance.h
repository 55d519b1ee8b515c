#pragma once
// Move::MoveInstance::BeamInstance: a beam growing forward from its owner while the beam entry's
// range holds the clock of the move that cast it. It is a plain object owned by the owner's list
// of beams; beams are not pooled (their visual parts are).
//
// One physics step (Tick): while the owner still runs the casting move and its clock lies inside
// the entry's range, the record cooldowns run down, the beam grows by its speed and casts from its
// origin to its head (a ray, or a sphere of the hit radius swept along it, by the hit data's cast
// type) against the owner's hits layer and the setup's projectile-obstacle layers. Whatever the cast
// struck first cuts the beam back to that distance; it grows again from there on the next step.
// Otherwise (the range is over, the move ended, was cancelled or another move replaced it) the
// visual parts go back to their pools and the beam asks its owner to drop it: the owner destroys it
// once this Tick has returned.
//
// Geometry: Origin = the owner's local point `_offset` in world space; HeadPosition = Origin +
// owner's forward x length.
#include <span>

#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/hit_records.h"
#include "game/fight/move_instance.h"

class Character;
namespace engine {
class Transform;
}

namespace Tolvern::FightSystem {

class Move::MoveInstance::BeamInstance {
public:
    // Starts a beam of `entry` for the move `owner` runs now; `rayBuffer` (the move instance's) must
    // outlive it. The tail, body and head that the entry's beam names spawn at the owner, facing
    // along its forward.
    BeamInstance(const BeamFrameData& entry, Character& owner, std::span<engine::RaycastHit> rayBuffer,
                 const DeathTypeReference& deathType, float sliceChance);
    ~BeamInstance();
    BeamInstance(const BeamInstance&) = delete;
    BeamInstance& operator=(const BeamInstance&) = delete;

    // One physics step of Time::FixedDeltaTime(), or of `stepSeconds`. [Units: s]
    void Tick();
    void Tick(float stepSeconds);
    // Every rendered frame: tail at the origin, body at the origin stretched along its local z to
    // the length, head at the head position, all turned like the owner.
    void TickUpdate();
    // The hit test of this step (above).
    void CastHit();
    // The beam is over: its visual parts go back to their pools (the owner's list is not touched).
    void End();

    bool Ended() const { return _ended; }
    // Inside its own Tick (the owner must not destroy it yet).
    bool Ticking() const { return _ticking; }
    const BeamFrameData& BeamData() const { return _beamData; }
    Character& Owner() const { return _owner; }
    // The beam's length. [Units: world units]
    float Length() const { return _position; }
    glm::vec3 Origin() const;
    glm::vec3 HeadPosition() const;
    engine::LayerMask HitLayer() const { return _hitLayer; }
    const HitRecords& HitCharacters() const { return _hitCharacters; }
    const engine::RaycastHit& LastHit() const { return _lastHit; }
    engine::Transform* Tail() const { return _tail.Get(); }
    engine::Transform* Body() const { return _body.Get(); }
    engine::Transform* Head() const { return _head.Get(); }

private:
    const BeamFrameData& _beamData;
    Character& _owner;
    const Move* _move;  // the move that cast it
    engine::Handle<engine::Transform> _tail;
    engine::Handle<engine::Transform> _body;
    engine::Handle<engine::Transform> _head;
    float _position = 0.0f;
    std::span<engine::RaycastHit> _hitCollisions;
    HitRecords _hitCharacters;
    DeathTypeReference _deathType;
    float _sliceChance;
    engine::LayerMask _hitLayer = 0;
    engine::RaycastHit _lastHit{};
    bool _ended = false;
    bool _ticking = false;
};

}  // namespace Tolvern::FightSystem
