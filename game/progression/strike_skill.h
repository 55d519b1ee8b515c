#pragma once
// StrikeSkill: an area strike, once, as the skill arrives: every registered character within
// "_range" of the holder on its hits layer (ten colliders at most, nearest first), other than the
// holder, takes "_hitData" from the holder, and the strike effect (when set) appears on it. Meant
// to be granted by a move's skill frame (the strike lands at that frame's time); held for good it
// would strike only once, so it cannot be unlocked.
//
// Authored fields: those of Skill, "_hitData" (a hit window; its hit and per-target limits are
// used), "_range" (default 10) [Units: m], "_strikeEffect" (template), "_deathType",
// "_sliceChance" [Limit: 0..1].
#include <array>

#include "engine/core/asset_ref.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/hit_frame_data.h"
#include "game/fight/hit_records.h"
#include "game/progression/skill.h"

namespace engine {
class Collider;
class Template;
}  // namespace engine

class StrikeSkill : public Skill {
public:
    static constexpr int kDetectionHits = 10;

    const Tolvern::FightSystem::HitFrameData& HitData() const { return _hitData; }
    float Range() const { return _range; }
    bool CanBeUnlocked() const override { return false; }
    // Characters struck by the last activation (for tests and tools).
    int Struck() const { return _struck; }

    void Activate(Character* caster) override;
    std::unique_ptr<Skill> Clone() const override { return std::make_unique<StrikeSkill>(*this); }
    void Fields(engine::Binder& b) override;

private:
    Tolvern::FightSystem::HitFrameData _hitData;
    float _range = 10.0f;
    engine::AssetRef<engine::Template> _strikeEffect;
    Tolvern::FightSystem::DeathTypeReference _deathType;
    float _sliceChance = 0.0f;

    // Run state (empty on the asset).
    std::array<engine::Collider*, kDetectionHits> _detectionHits{};
    Tolvern::FightSystem::HitRecords _hitsRecord{kDetectionHits};
    int _struck = 0;
};
