// Character: its moves, their cooldowns, its skills, and what it asks of the running move.
#include <algorithm>

#include "game/characters/character.h"
#include "game/characters/character_data.h"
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

const Character::Cooldown* Character::GetMoveCooldown(const MoveAsset* move) const {
    auto it = _moveCooldowns.find(move);
    return it == _moveCooldowns.end() ? nullptr : &it->second;
}

bool Character::MoveIsReady(const MoveAsset* move) const {
    const Cooldown* cooldown = GetMoveCooldown(move);
    return !cooldown || cooldown->Timer <= 0.0f;
}

void Character::StartMoveCooldown(const MoveAsset* move, float seconds) {
    if (!move || !(seconds > 0.0f)) return;
    _moveCooldowns.insert_or_assign(move, Cooldown(seconds));
}

void Character::SetupMoveAnimation(const MoveAsset* move) {
    // A move's clip (and the clips of the moves it chains into) is registered under the move's id
    // once moves carry their frame data.
    if (!move) return;
    if (std::find(_setupMoves.begin(), _setupMoves.end(), move) == _setupMoves.end()) _setupMoves.push_back(move);
}

void Character::CrossFadeMoveAnimation(const MoveAsset* move) {
    // Cross-fades in 0.1 s to the clip registered under the move's id, once moves carry their ids.
    (void)move;
}

// ---- the running move ----
// Until the fight system runs moves, no move ever executes: walking and turning are never held back
// by one, and character collision is never disabled.

bool Character::MoveExecuting() const { return false; }
bool Character::MoveAllowsMovement() const { return !MoveExecuting(); }
bool Character::MoveAllowsRotation() const { return !MoveExecuting(); }
bool Character::MoveRotationInstant() const { return false; }
float Character::MoveRotationSpeed() const { return 1.0f; }
bool Character::MoveDisablesCharacterCollision() const { return false; }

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
