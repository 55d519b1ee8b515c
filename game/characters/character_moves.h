#pragma once
// CharacterMoves: the moves a character has bound to its four attack slots and the cooldowns of
// the moves it has started.
//
// Owned by Character, which forwards its move calls here (it registers the clips of a newly bound
// move and raises OnSetAttackMove itself). All of it is run-time state: the slots are filled from
// the character data when the character wakes, and from its stance and the game later.
//
// Slots: AttackA..AttackD are slots one to four; AttackE is the data's fifth attack, never bound
// here. Cooldowns: one record per move started with a cooldown, counting down each physics step
// (Tick) and possibly below zero; a move is ready without a record or once its time is up. A few
// moves per character: a flat list whose room is made with the character, so a move's first
// cooldown allocates nothing mid-fight.
#include <cstddef>
#include <utility>
#include <vector>

#include "game/characters/input_type.h"

namespace Tolvern::FightSystem {
class Move;
}
class CharacterData;

class CharacterMoves {
public:
    using Move = Tolvern::FightSystem::Move;

    // A move on cooldown: its length and the seconds left (which may go below 0).
    class Cooldown {
    public:
        explicit Cooldown(float time = 0.0f) : Timer(time), _totalTime(time) {}
        float TotalTime() const { return _totalTime; }
        float Timer;  // [Units: s]

    private:
        float _totalTime;
    };

    CharacterMoves();

    // ---- slots ----
    // The four slots at once (the data's first four attacks when the character wakes).
    void SetSlots(const Move* move1, const Move* move2, const Move* move3, const Move* move4);
    // Slot one (the stance's attack).
    void SetFirst(const Move* move) { _attack1 = move; }
    // AttackA..AttackD: the four slots; AttackE: the fifth attack of `data` (none without data);
    // otherwise none.
    const Move* GetMove(Tolvern::FightSystem::inputType input, const CharacterData* data) const;
    // 1..4 for the four slots (checked in order), else 0 (also for no move).
    int GetAttackInput(const Move* move) const;
    // The first empty slot of the second to fourth, as SetAttackMove numbers them (0..2), or -1
    // when all three are taken.
    int FirstFreeSlot() const;
    // id 0, 1, 2 = slots two to four. False (nothing changed) for a missing move or another id.
    bool SetAttackMove(const Move* move, int id);
    // Slots two to four at once (missing moves leave their slot empty).
    void SetAttackMoves(const Move* move1, const Move* move2, const Move* move3);
    void ClearAttackMoves();
    const Move* Attack1() const { return _attack1; }
    const Move* Attack2() const { return _attack2; }
    const Move* Attack3() const { return _attack3; }
    const Move* Attack4() const { return _attack4; }

    // ---- cooldowns ----
    // The cooldown record of `move`, or null.
    const Cooldown* GetMoveCooldown(const Move* move) const;
    // No record, or its time is up.
    bool MoveIsReady(const Move* move) const;
    // A new record of `seconds` for `move` (replacing its old one). Nothing without a move or for
    // `seconds` <= 0.
    void StartMoveCooldown(const Move* move, float seconds);
    // Before a move starts: false while its cooldown runs; otherwise its record (if any) is dropped
    // and true.
    bool TakeReady(const Move* move);
    // Every record counts down by `dt`. [Units: s]
    void Tick(float dt);

private:
    using MoveCooldowns = std::vector<std::pair<const Move*, Cooldown>>;
    MoveCooldowns::iterator FindMoveCooldown(const Move* move);

    const Move* _attack1 = nullptr;
    const Move* _attack2 = nullptr;
    const Move* _attack3 = nullptr;
    const Move* _attack4 = nullptr;
    MoveCooldowns _moveCooldowns;
};
