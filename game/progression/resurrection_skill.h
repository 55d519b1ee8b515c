#pragma once
// ResurrectionSkill: an enemy the holder slays may come back as the holder's follower.
//
// On each kill the holder confirms, unless a resurrection is under way or an earlier follower is
// still alive: a uniform draw in [0, 0.99] not above "_chances" starts one — the starting effect
// appears at the body, the indicator comes from its pool, and after "_resurrectionDelay" seconds of
// physics steps the body rises: the resurrection effect, Respawn, its health set to its maximum ×
// "_healthRestoration", the holder as its leader (it follows and fights for the holder) and, when
// a room was entered meanwhile, a teleport beside the holder (2 m ahead of it). While the follower
// lives the indicator floats above it; once it is dead (seen on the next step) the indicator goes
// back to its pool and the skill waits for the next kill.
//
// The slain body is held by handle, never by pointer: bodies go back to their pool (or are
// destroyed with their level) on timers of their own. A body that is gone, or no longer the dead
// body it was (returned to its pool, or already back in play as another life), is not raised: the
// resurrection is abandoned and the skill is ready for the next kill.
//
// In a dungeon: entering a room while a resurrection is under way has the follower teleported
// when it rises (the flag stays set afterwards); the end of a boss room cancels a resurrection
// under way, or else kills the follower and destroys its object.
//
// Authored fields: those of Skill, "_chances" [Limit: 0..1], "_healthRestoration" (fraction of
// the maximum health) [Limit: 0..1], "_resurrectionDelay" [Units: s], "_startingEffect",
// "_resurrectionEffect", "_resurrectionIndicator" (templates).
#include "engine/core/asset_ref.h"
#include "engine/core/handle.h"
#include "game/progression/skill.h"

namespace engine {
class Component;
class Template;
class Transform;
}  // namespace engine

class ResurrectionSkill : public Skill {
public:
    float Chances() const { return _chances; }
    float HealthRestoration() const { return _healthRestoration; }
    float ResurrectionDelay() const { return _resurrectionDelay; }
    bool Resurrecting() const { return _resurrecting; }
    bool TeleportationPending() const { return _teleportationPending; }
    // The body being raised or the follower it became (null: none, or it is gone).
    Character* ResurrectedCharacter() const;

    void Activate(Character* caster) override;
    void Deactivate() override;
    void Tick() override;
    std::unique_ptr<Skill> Clone() const override { return std::make_unique<ResurrectionSkill>(*this); }
    void Fields(engine::Binder& b) override;

    // The skill's reactions (public for the dungeon's events and for tests).
    void Resurrect(Character* target);
    void NewRoom();
    void BossFinished();

private:
    void Rise(Character& body);
    // Forgets the body or follower and returns the indicator to its pool.
    void Release();

    float _chances = 1.0f;
    float _healthRestoration = 1.0f;
    float _resurrectionDelay = 1.0f;
    engine::AssetRef<engine::Template> _startingEffect;
    engine::AssetRef<engine::Template> _resurrectionEffect;
    engine::AssetRef<engine::Template> _resurrectionIndicator;

    // Run state (empty on the asset).
    engine::Handle<Character> _resurrectedCharacter;
    engine::Handle<engine::Transform> _resurrectionIndicatorInstance;
    engine::Handle<engine::Component> _generator;  // the dungeon generator subscribed to
    float _killTime = 0.0f;
    bool _resurrecting = false;
    bool _teleportationPending = false;
};
