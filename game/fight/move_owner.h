#pragma once
// IMoveOwner: what a running move needs from the character that performs it. Character implements
// it; the move instance decides when things happen on the timeline, the owner knows how (its
// animation player, body, transforms, effects and the scene's services).
#include <span>

#include <glm/vec3.hpp>

#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"
#include "game/fight/hit_target.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine
class AudioData;
class Skill;

namespace Tolvern::FightSystem {

class Move;
class ParticleFrameData;
class AttackMarkerFrameData;
class ProjectileFrameData;
class BeamFrameData;

class IMoveOwner : public IHitTarget {
public:
    // The world hits and the teleport search go through; null without one (then neither happens).
    virtual IHitWorld* HitWorld() = 0;

    // ---- animation player ----
    // Cross-fades over 0.1 s to the clip registered under the move's id.
    virtual void CrossFadeMove(const Move& move) = 0;
    virtual float AnimationSpeed() const = 0;
    virtual void SetAnimationSpeed(float speed) = 0;
    virtual void PauseAnimation() = 0;
    virtual void RestoreAnimationSpeed() = 0;
    // The animation's root displacement of this frame. [Units: world units]
    virtual glm::vec3 RootMotionDelta() const = 0;

    // ---- body ----
    virtual glm::vec3 BodyCenterPosition() const = 0;
    // World position of body part `part` (the owner's position when the part is missing).
    virtual glm::vec3 BodyPartPosition(int part) const = 0;
    // Unit facing and up of the owner.
    virtual glm::vec3 Forward() const = 0;
    virtual glm::vec3 Up() const = 0;
    // The layers the owner's attacks hit.
    virtual engine::LayerMask HitsLayer() const = 0;
    // [Units: world units]
    virtual float CapsuleRadius() const = 0;
    // Adds to the owner's forces. [Units: world units / s]
    virtual void AddForces(const glm::vec3& force) = 0;
    virtual void ActivateGravity(bool enabled) = 0;
    virtual void ActivateDrag(bool enabled) = 0;
    // Extra body movement for the next physics step. [Units: world units]
    virtual void MoveBody(const glm::vec3& displacement) = 0;
    // Moves the body at once.
    virtual void TeleportBody(const glm::vec3& point) = 0;
    // Turns at once to face `point`, even where turning is not allowed.
    virtual void FaceForced(const glm::vec3& point) = 0;

    // ---- timeline actions ----
    // Spawns the entry's effect (its template exists) on the anchor the entry names.
    virtual void SpawnParticle(const ParticleFrameData& entry) = 0;
    // Spawns the marker's effect (its template exists) on the weapon holder, parented to it.
    virtual void SpawnAttackMarker(const AttackMarkerFrameData& entry) = 0;
    // Spawns the indicator template at the owner's position with the template's orientation, hidden.
    virtual engine::Transform* SpawnSpellIndicator(const engine::Template& indicator) = 0;
    // Shows (at the owner's current position, with progress 0..1) or hides the indicator.
    virtual void UpdateSpellIndicator(engine::Transform& indicator, bool shown, float progress) = 0;
    virtual void DespawnSpellIndicator(engine::Transform& indicator) = 0;
    // Fires the entry's projectile from the owner (the owner aims and keeps it).
    virtual void FireMoveProjectile(const ProjectileFrameData& entry, const DeathTypeReference& deathType,
                                    float sliceChance) = 0;
    // Starts a beam that writes its ray hits into `buffer` (owned by the move instance).
    virtual void StartBeam(const BeamFrameData& entry, std::span<engine::RaycastHit> buffer,
                           const DeathTypeReference& deathType, float sliceChance) = 0;
    // Gives the owner `skill` for `duration` seconds.
    virtual void AddSkill(const ::Skill* skill, float duration) = 0;
    virtual void PlaySound(const AudioData& audio, const glm::vec3& position) = 0;
    // The running move was cancelled.
    virtual void OnMoveCancelled() = 0;
};

}  // namespace Tolvern::FightSystem
