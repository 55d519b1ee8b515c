#pragma once
// PlayerSkills: the player's skills in a run — the offer of skills to unlock, the selected skill,
// the three active slots bound to the skill buttons, and the operations by which they change. One
// per play scene (Instance() is the newest). The skills screen, the HUD's skill buttons, the run
// snapshot, the tutorial and the autoplay bot all work through it; it draws nothing itself.
//
// Ids are the database's (GameDatabase::Skills indices; -2 the mandatory skill, -1 none). The
// record is the game manager's PlayerStats, the hero the game manager's player.
//
// Offer. GameSetup's UnlockableSkills slots, drawn by SkillOffer from the skills the hero can use
// (Skill::CanBeUsedBy of its character data) and has not unlocked: when the scene starts, after
// every level-up (with "_rerollOnLevelup", default true) and on RerollSkills(). A draw selects the
// skill of slot 0. RerollSkills(skills) shows a fixed offer instead.
//
// Taking a skill. UnlockSkill(id) is how a skill is taken from the offer and it costs one skill
// point: the record unlocks it (a passive skill goes onto the hero at once) and owns it, spending
// the point. Without a point nothing happens. OwnSkill() owns the selected skill (a skill unlocked
// but not owned, as a restored run can have). Sounds: GameSetup's success / error unlock sounds.
//
// Active slots. Slots 0 and 1 hold equipped active skills (move skills), slot 2 the mandatory
// skill once SetPlayerSkill has run. EquipSkill(id) puts an active skill into the first empty one
// of slots 0 and 1 and owns it (a point when it was not owned yet); with no empty slot, or no
// point for a skill not owned, nothing changes and no point is spent (the cannot-equip sound).
// Equipping a skill already in a slot does nothing at all. UnequipSkill(id) empties the slot
// holding it. Both then bind the slots (SetPlayerSkill) and play their sounds.
// SetPlayerSkill binds the hero's attack buttons two to four ("Fire2".."Fire4", inputs AttackB..
// AttackD) to the moves of slots 2, 0 and 1; a move skill's move is the one for the hero's kind.
// A slot with no skill leaves that button to the hero's own move (its character data's), so a
// hero with one skill equipped keeps its other moves. Logs "Settings moves: ..." and raises
// OnSetActiveSkills(slot 2, slot 0, slot 1).
//
// The skills screen (SkillsUI, the interface's) is not here: it shows Offer(), the record's lists
// (PlayerStats::GetAllUnlockedSkillsByType) and the slots, calls the operations, swaps slots with
// SetActiveSkill / SwapActiveSkills, and reports SetScreenOpen(true / false): closing it after the
// slots changed binds them; a reroll is audible only while it is open. The HUD's skill buttons
// (AttackSkillButton) read Button(input) for their icon and cooldown fill.
//
// The run snapshot keeps States (the record's SkillStates), EquippedSkills() and the skill points,
// and gives them back through RestoreSkills, which puts every unlocked passive skill back on the
// hero and owns every equipped skill in its slot.
//
// Authored field: "_rerollOnLevelup" (default true).
#include <array>
#include <span>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "game/characters/input_type.h"
#include "game/progression/player_stats.h"
#include "game/progression/skill_offer.h"

namespace Tolvern::FightSystem {
class Move;
}
class Character;
class CharacterData;
class GameDatabase;
class MoveSkill;
class Skill;

class PlayerSkills : public engine::Component {
    QUILLO_COMPONENT(PlayerSkills)

public:
    using MoveAsset = Tolvern::FightSystem::Move;
    using inputType = Tolvern::FightSystem::inputType;

    static constexpr int kActiveSlots = 3;
    // The slot of the mandatory skill; the equipped skills use the slots before it.
    static constexpr int kMandatorySlot = 2;

    // What a skill button of the HUD shows.
    struct SkillButton {
        const Skill* skill = nullptr;  // none: the button shows nothing
        int skillId = -1;
        // The bound move's cooldown: fill = time left over its length, 0 when ready. [Limit: 0..1]
        float cooldownFill = 0.0f;
        // The whole seconds left, plus one (1.2 s left shows 2); 0 when ready.
        int cooldownSeconds = 0;
    };

    PlayerSkills() = default;
    // The newest one, or null once it was destroyed.
    static PlayerSkills* Instance();

    void Fields(engine::Binder& b) override;

    // ---- the offer ----
    std::span<const int> Offer() const { return _offer.Slots(); }
    void RerollSkills();
    // A fixed offer (the tutorial's): slot i shows skills[i]; then slot 0 is selected.
    void RerollSkills(std::span<const Skill* const> skills);
    // Whether skill `id` can be offered to the hero: a database skill that can be unlocked and
    // that the hero's kind can use.
    bool CanOffer(int id);
    int SelectedSkill() const { return _selectedSkill; }
    void SelectSkill(int id) { _selectedSkill = id; }

    // ---- taking skills ----
    // The selected skill (logs "No skill selected" without one).
    bool UnlockSkill();
    bool UnlockSkill(int id);
    bool OwnSkill();

    // ---- active slots ----
    int ActiveSkill(int slot) const;
    std::array<int, kActiveSlots> EquippedSkills() const { return _activeSlots; }
    bool IsEquipped(int id) const;
    // The move slot `slot` binds for the hero (null: none).
    const MoveAsset* ActiveSkillMove(int slot) const;
    bool EquipSkill(int id);
    bool UnequipSkill(int id);
    // The screen's slot changes (dragging, removing): the slot takes `id` (-1 empties it) and the
    // slots count as changed; nothing for the same id or a slot out of range.
    void SetActiveSkill(int slot, int id);
    void SwapActiveSkills(int a, int b);
    bool ActiveSkillsChanged() const { return _activeSkillsChanged; }
    void SetPlayerSkill();

    // ---- the interface's seams ----
    void SetScreenOpen(bool open);
    bool ScreenOpen() const { return _screenOpen; }
    // AttackB shows the mandatory skill, AttackC slot 0, AttackD slot 1; other inputs nothing.
    SkillButton Button(inputType input) const;

    // ---- the run snapshot ----
    // `states` as PlayerStats::SetSkillStates reads them, `equipped` as EquippedSkills() gave them.
    void RestoreSkills(std::span<const int> states, std::span<const int> equipped, int skillPoints);

    // ---- counts ----
    // Attacks started with the move of an equipped skill (slots 0 and 1) this scene.
    int SkillUses() const { return _skillUses; }

    engine::Event<> OnOfferChanged;
    engine::Event<int, int, int> OnSetActiveSkills;  // (slot 2, slot 0, slot 1)
    engine::Event<int> OnEquipSkill;                 // (id) a slot took the skill
    engine::Event<int> OnUseSkill;                   // (id) the hero started an equipped skill's move

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    const GameDatabase* Database() const;
    PlayerStats* Record() const;
    Character* Hero() const;
    const CharacterData* HeroData() const;
    const MoveSkill* SlotSkill(int slot) const;
    void RefreshEligibility();
    void SelectFirstOffered();
    void Subscribe();
    void Unsubscribe();
    void HeroAttacked(const MoveAsset* move);

    bool _rerollOnLevelup = true;

    // Run state.
    SkillOffer _offer;
    int _selectedSkill = -1;
    std::array<int, kActiveSlots> _activeSlots{-1, -1, -1};
    bool _activeSkillsChanged = false;
    bool _screenOpen = false;
    int _skillUses = 0;
    std::vector<char> _eligible;
    const CharacterData* _eligibleFor = nullptr;
    bool _eligibilityKnown = false;
    PlayerStats* _record = nullptr;
    engine::Handle<Character> _hero;
};
