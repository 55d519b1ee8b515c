// Character: its moves, their cooldowns, its skills, and what it asks of the running move.
#include <algorithm>
#include <vector>

#include "engine/anim/clip_player.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/fight/chain_move.h"
#include "game/fight/move.h"
#include "game/progression/skill.h"
#include "game/progression/skill_instance.h"

// (Inside Character, `Move` is the walk operation.)
using MoveAsset = Tolvern::FightSystem::Move;

// ---- moves ----

const MoveAsset* Character::GetMove(inputType input) const {
    switch (input) {
        case inputType::AttackA: return _attack1;
        case inputType::AttackB: return _attack2;
        case inputType::AttackC: return _attack3;
        case inputType::AttackD: return _attack4;
        case inputType::AttackE: return Data() ? Data()->Attack5().Get() : nullptr;
        default: return nullptr;
    }
}

int Character::GetAttackInput(const MoveAsset* move) const {
    if (!move) return 0;
    if (move == _attack1) return 1;
    if (move == _attack2) return 2;
    if (move == _attack3) return 3;
    if (move == _attack4) return 4;
    return 0;
}

bool Character::HaveMove(const MoveAsset* move) const { return GetAttackInput(move) != 0; }

void Character::AddAttackMove(const MoveAsset* move) {
    if (!_attack2)
        SetAttackMove(move, 0);
    else if (!_attack3)
        SetAttackMove(move, 1);
    else if (!_attack4)
        SetAttackMove(move, 2);
}

void Character::SetAttackMove(const MoveAsset* move, int id) {
    if (!move) return;
    switch (id) {
        case 0: _attack2 = move; break;
        case 1: _attack3 = move; break;
        case 2: _attack4 = move; break;
        default: return;
    }
    SetupMoveAnimation(move);
    OnSetAttackMove.Raise(move);
}

void Character::SetAttackMoves(const MoveAsset* move1, const MoveAsset* move2, const MoveAsset* move3) {
    _attack2 = move1;
    _attack3 = move2;
    _attack4 = move3;
    SetupMoveAnimation(move1);
    SetupMoveAnimation(move2);
    SetupMoveAnimation(move3);
}

void Character::ClearAttackMoves() {
    _attack2 = nullptr;
    _attack3 = nullptr;
    _attack4 = nullptr;
}

Character::MoveCooldowns::iterator Character::FindMoveCooldown(const MoveAsset* move) {
    return std::find_if(_moveCooldowns.begin(), _moveCooldowns.end(),
                        [move](const auto& entry) { return entry.first == move; });
}

const Character::Cooldown* Character::GetMoveCooldown(const MoveAsset* move) const {
    auto it = std::find_if(_moveCooldowns.begin(), _moveCooldowns.end(),
                           [move](const auto& entry) { return entry.first == move; });
    return it == _moveCooldowns.end() ? nullptr : &it->second;
}

bool Character::MoveIsReady(const MoveAsset* move) const {
    const Cooldown* cooldown = GetMoveCooldown(move);
    return !cooldown || cooldown->Timer <= 0.0f;
}

void Character::StartMoveCooldown(const MoveAsset* move, float seconds) {
    if (!move || !(seconds > 0.0f)) return;
    if (auto it = FindMoveCooldown(move); it != _moveCooldowns.end())
        it->second = Cooldown(seconds);
    else
        _moveCooldowns.emplace_back(move, Cooldown(seconds));
}

namespace {

// Registers the clip of `move` under the move's id unless an entry of that name exists, then the
// same for the moves its chain entries lead to. A chain that leads back to a move already seen in
// this registration (a looping combo) stops there.
void RegisterMoveClips(engine::ClipPlayer& player, const MoveAsset* move, std::vector<const MoveAsset*>& seen) {
    if (!move || std::find(seen.begin(), seen.end(), move) != seen.end()) return;
    seen.push_back(move);
    const engine::AnimationClip* clip = move->Animation().Get();
    if (clip && !move->Id().empty() && !player.HasClip(move->Id())) player.AddClip(clip, move->Id());
    for (const Tolvern::FightSystem::ChainMove& chain : move->ChainMoves())
        RegisterMoveClips(player, chain.Move().Get(), seen);
}

}  // namespace

void Character::SetupMoveAnimation(const MoveAsset* move) {
    engine::ClipPlayer* player = _clipPlayer.Get();
    if (!move || !player) return;
    std::vector<const MoveAsset*> seen;
    RegisterMoveClips(*player, move, seen);
}

void Character::CrossFadeMoveAnimation(const MoveAsset* move) {
    if (engine::ClipPlayer* player = _clipPlayer.Get(); player && move) player->CrossFade(move->Id(), 0.1f);
}

// ---- the running move ----
// Without a running move walking and turning are free, turning is gradual at the plain speed and
// character collision is on.

bool Character::MoveExecuting() const { return _moveInstance && _moveInstance->Executing(); }
bool Character::MoveAllowsMovement() const { return !MoveExecuting() || _moveInstance->CanMove(); }
bool Character::MoveAllowsRotation() const { return !MoveExecuting() || _moveInstance->CanRotate(); }

bool Character::MoveRotationInstant() const {
    const MoveAsset* move = MoveExecuting() ? _moveInstance->CurrentMove() : nullptr;
    return move && move->Rotation().Instant();
}

float Character::MoveRotationSpeed() const {
    const MoveAsset* move = MoveExecuting() ? _moveInstance->CurrentMove() : nullptr;
    return move ? move->Rotation().Speed() : 1.0f;
}

bool Character::MoveDisablesCharacterCollision() const {
    const MoveAsset* move = MoveExecuting() ? _moveInstance->CurrentMove() : nullptr;
    return move && move->DisableCharacterCollision();
}

// ---- skills ----

void Character::AddSkill(const Skill* skill, float lifeTime) {
    if (!skill || HaveSkill(skill)) return;
    _skills.push_back(std::make_unique<SkillInstance>(this, skill, lifeTime));
}

void Character::RemoveSkill(const Skill* skill) {
    auto it = std::find_if(_skills.begin(), _skills.end(),
                           [skill](const std::unique_ptr<SkillInstance>& s) { return s->OriginalSkill() == skill; });
    if (it == _skills.end()) return;
    // Out of the list before it is deactivated and destroyed, so a deactivation that adds or
    // removes skills sees a consistent list.
    std::unique_ptr<SkillInstance> removed = std::move(*it);
    _skills.erase(it);
    removed->Deactivate();
}

bool Character::HaveSkill(const Skill* skill) const {
    return std::any_of(_skills.begin(), _skills.end(),
                       [skill](const std::unique_ptr<SkillInstance>& s) { return s->OriginalSkill() == skill; });
}
