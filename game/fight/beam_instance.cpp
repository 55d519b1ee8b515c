/*
 * Runs one beam from the spawning of its visual parts to their return. Each physics step lengthens
 * the beam, casts over the new length and may cut it back; TickUpdate only copies that length and
 * the owner's pose to the parts, so the drawn frames have no effect on hits. The length in
 * _position is the state both paths share. Once _ended is set, ticks, casts and further End calls
 * do nothing.
 */
#include "game/fight/beam_instance.h"

#include "engine/assets/template.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/fight/hit_delivery.h"
#include "game/fight/move_frame_data.h"

namespace Tolvern::FightSystem {

namespace {

engine::Handle<engine::Transform> SpawnPart(GameManager* manager, const engine::AssetRef<engine::Template>& part,
                                            const glm::vec3& position, const glm::quat& rotation) {
    const engine::Template* tmpl = part.Get();
    // An empty part or a missing manager gives an empty handle, which the later code skips, so a
    // beam can run and hit without visuals.
    if (!manager || !tmpl) return {};
    return manager->Spawn(tmpl, position, rotation);
}

void DespawnPart(GameManager* manager, engine::Handle<engine::Transform>& part) {
    if (engine::Transform* instance = part.Get())
        if (manager) manager->Despaw(instance);
    // Reset even when there was nothing to despawn, so the beam keeps no way to reach an instance
    // that has gone back to its pool.
    part.Reset();
}

}  // namespace

// The owner must already be running the casting move, because its current move is remembered here
// and Tick ends the beam as soon as the two differ.
Move::MoveInstance::BeamInstance::BeamInstance(const BeamFrameData& entry, Character& owner,
                                               std::span<engine::RaycastHit> rayBuffer,
                                               const DeathTypeReference& deathType, float sliceChance)
    : _beamData(entry),
      _owner(owner),
      _move(owner.MoveInstance().CurrentMove()),
      _hitCollisions(rayBuffer),
      _deathType(deathType),
      _sliceChance(sliceChance) {
    _hitLayer = owner.HitsLayer();
    GameManager* manager = GameManager::Instance();
    // Without a manager the beam tests against the owner's hits layer alone.
    if (manager) _hitLayer |= manager->Setup().ProjectilesObstacle();

    const engine::Transform* self = owner.transform();
    const glm::vec3 at = self->Position();
    const glm::quat facing = self->Rotation();
    const FightSystem::BeamData& beam = entry.Beam();
    _tail = SpawnPart(manager, beam.Tail(), at, facing);
    _body = SpawnPart(manager, beam.Body(), at, facing);
    _head = SpawnPart(manager, beam.Head(), at, facing);
    // A reused body keeps the stretch of its last beam until the first frame update: start at 0.
    if (engine::Transform* body = _body.Get()) {
        glm::vec3 scale = body->LocalScale();
        scale.z = 0.0f;
        body->SetLocalScale(scale);
    }
}

// Covers a beam destroyed while still running; after a normal finish End returns at once.
Move::MoveInstance::BeamInstance::~BeamInstance() { End(); }

glm::vec3 Move::MoveInstance::BeamInstance::Origin() const {
    return _owner.transform()->TransformPoint(_beamData.Offset());
}

glm::vec3 Move::MoveInstance::BeamInstance::HeadPosition() const {
    // Worked out from the owner's pose on each call, so the beam follows the owner as it moves and
    // turns.
    return Origin() + _owner.Forward() * _position;
}

void Move::MoveInstance::BeamInstance::Tick() { Tick(engine::Time::FixedDeltaTime()); }

void Move::MoveInstance::BeamInstance::Tick(float stepSeconds) {
    if (_ended) return;
    const MoveInstance& moves = _owner.MoveInstance();
    // The range alone would not be enough: a move that replaced the casting one has a clock too,
    // and its time could lie inside this entry's range.
    if (moves.Executing() && moves.CurrentMove() == _move && _beamData.IsInRange(moves.Lifetime())) {
        _hitCharacters.Tick(stepSeconds);
        // Growing comes before the cast so that the new stretch is tested in the same step: at
        // speed 20 and a step of 0.02 s, a length of 3 becomes 3.4 and the cast covers all of it.
        _position += _beamData.Beam().Speed() * stepSeconds;
        // The owner must keep the beam alive while this is set, since the code after the cast
        // still writes to the object.
        _ticking = true;
        CastHit();
        _ticking = false;
        return;
    }
    // With _ended set here, a later Tick returns early and does not ask the owner for removal
    // again.
    End();
    _ticking = true;  // the owner keeps it until this Tick has returned
    _owner.RemoveBeam(this);
    _ticking = false;
}

void Move::MoveInstance::BeamInstance::CastHit() {
    IHitWorld* world = _owner.HitWorld();
    if (_ended || !world) return;
    const HitSource source{*world, &_owner, _hitCharacters, _deathType, _sliceChance, true};
    engine::RaycastHit first{};
    const int count = CastHitRay(_beamData.HitFrames(), Origin(), HeadPosition(), _hitCollisions, source, _hitLayer, first);
    if (count <= 0) return;
    if (first.collider) {
        _lastHit = first;
        // A hit at 2.5 cuts a length of 3.4 to 2.5, and the next step grows from there.
        _position = first.distance;
        return;
    }
    // Nothing counted this step: a target still waiting out its cooldown (or invincible) stops the
    // beam where it stands; teammates and damageable objects let it through.
    const int seen = count < static_cast<int>(_hitCollisions.size()) ? count : static_cast<int>(_hitCollisions.size());
    // The bound is capped at the buffer's size, so a larger count cannot read past its end. The
    // first entry that passes the filter sets the length, which makes the buffer's order matter.
    for (int i = 0; i < seen; ++i) {
        const IHitTarget* target = world->CharacterOf(_hitCollisions[static_cast<std::size_t>(i)].collider);
        if (!target || target == &_owner || target->Team() == _owner.Team()) continue;
        _lastHit = _hitCollisions[static_cast<std::size_t>(i)];
        _position = _lastHit.distance;
        return;
    }
}

void Move::MoveInstance::BeamInstance::TickUpdate() {
    if (_ended) return;
    const glm::quat facing = _owner.transform()->Rotation();
    const glm::vec3 origin = Origin();
    if (engine::Transform* tail = _tail.Get()) tail->SetPositionAndRotation(origin, facing);
    if (engine::Transform* body = _body.Get()) {
        body->SetPositionAndRotation(origin, facing);
        glm::vec3 scale = body->LocalScale();
        // Only z carries the length, so the body keeps its own thickness in x and y.
        scale.z = _position;
        body->SetLocalScale(scale);
    }
    if (engine::Transform* head = _head.Get()) head->SetPositionAndRotation(HeadPosition(), facing);
}

void Move::MoveInstance::BeamInstance::End() {
    if (_ended) return;
    // Set before the parts are despawned, so a nested call to End returns at once.
    _ended = true;
    GameManager* manager = GameManager::Instance();
    DespawnPart(manager, _tail);
    DespawnPart(manager, _body);
    DespawnPart(manager, _head);
}

}  // namespace Tolvern::FightSystem
