// CharacterMoves: a character's four attack slots and the cooldowns of its moves.
#include "game/characters/character_moves.h"

#include <algorithm>

#include "game/characters/character_data.h"
#include "game/fight/move.h"

namespace {

// Cooldown records kept without growing: the four attack slots and a few moves they chain to.
constexpr std::size_t kMoveCooldownRoom = 8;

}  // namespace

using Tolvern::FightSystem::inputType;

// The reserved room is not a limit: a ninth distinct record is still stored, but the list then
// reallocates and its records move.
CharacterMoves::CharacterMoves() { _moveCooldowns.reserve(kMoveCooldownRoom); }

// ---- slots ----

void CharacterMoves::SetSlots(const Move* move1, const Move* move2, const Move* move3, const Move* move4) {
    _attack1 = move1;
    _attack2 = move2;
    _attack3 = move3;
    _attack4 = move4;
}

const CharacterMoves::Move* CharacterMoves::GetMove(inputType input, const CharacterData* data) const {
    switch (input) {
        case inputType::AttackA: return _attack1;
        case inputType::AttackB: return _attack2;
        case inputType::AttackC: return _attack3;
        case inputType::AttackD: return _attack4;
        case inputType::AttackE: return data ? data->Attack5().Get() : nullptr;
        default: return nullptr;
    }
}

int CharacterMoves::GetAttackInput(const Move* move) const {
    // Empty slots hold null, so without this check a null move would match the first empty slot
    // and return its number.
    if (!move) return 0;
    if (move == _attack1) return 1;
    if (move == _attack2) return 2;
    if (move == _attack3) return 3;
    if (move == _attack4) return 4;
    return 0;
}

// The result is an id for SetAttackMove, not a GetAttackInput number: with slot two taken and slot
// three empty it is 1, while a move bound there reports 3.
int CharacterMoves::FirstFreeSlot() const {
    if (!_attack2) return 0;
    if (!_attack3) return 1;
    if (!_attack4) return 2;
    return -1;
}

bool CharacterMoves::SetAttackMove(const Move* move, int id) {
    if (!move) return false;
    switch (id) {
        case 0: _attack2 = move; return true;
        case 1: _attack3 = move; return true;
        case 2: _attack4 = move; return true;
        default: return false;
    }
}

void CharacterMoves::SetAttackMoves(const Move* move1, const Move* move2, const Move* move3) {
    _attack2 = move1;
    _attack3 = move2;
    _attack4 = move3;
}

// Cooldown records are keyed by move, not by slot, so they survive this and binding the same move
// again does not make it ready early.
void CharacterMoves::ClearAttackMoves() {
    _attack2 = nullptr;
    _attack3 = nullptr;
    _attack4 = nullptr;
}

// ---- cooldowns ----

CharacterMoves::MoveCooldowns::iterator CharacterMoves::FindMoveCooldown(const Move* move) {
    return std::find_if(_moveCooldowns.begin(), _moveCooldowns.end(),
                        [move](const auto& entry) { return entry.first == move; });
}

// The pointer leads into the list, so do not keep it across StartMoveCooldown, which may
// reallocate, or TakeReady, which erases.
const CharacterMoves::Cooldown* CharacterMoves::GetMoveCooldown(const Move* move) const {
    auto it = std::find_if(_moveCooldowns.begin(), _moveCooldowns.end(),
                           [move](const auto& entry) { return entry.first == move; });
    return it == _moveCooldowns.end() ? nullptr : &it->second;
}

bool CharacterMoves::MoveIsReady(const Move* move) const {
    const Cooldown* cooldown = GetMoveCooldown(move);
    return !cooldown || cooldown->Timer <= 0.0f;
}

void CharacterMoves::StartMoveCooldown(const Move* move, float seconds) {
    // The negated comparison also turns away NaN, which `seconds <= 0.0f` would let through.
    if (!move || !(seconds > 0.0f)) return;
    // Reusing the record keeps one per move, which the lookups rely on as they stop at the first
    // match. The new time wins even if shorter: 5 s left becomes 2 s.
    if (auto it = FindMoveCooldown(move); it != _moveCooldowns.end())
        it->second = Cooldown(seconds);
    else
        _moveCooldowns.emplace_back(move, Cooldown(seconds));
}

bool CharacterMoves::TakeReady(const Move* move) {
    if (auto it = FindMoveCooldown(move); it != _moveCooldowns.end()) {
        if (it->second.Timer > 0.0f) return false;
        // Erasing keeps the vector's capacity, so the next StartMoveCooldown can reuse the room.
        _moveCooldowns.erase(it);
    }
    return true;
}

void CharacterMoves::Tick(float dt) {
    // Expired records stay until TakeReady drops them or a new cooldown replaces them. With dt
    // 0.02, a 0.05 s cooldown goes 0.03, 0.01, -0.01 and is ready after the third tick.
    for (auto& [move, cooldown] : _moveCooldowns) cooldown.Timer -= dt;
}
