/*
 * Keeps the player's choice of skills in step with three other owners: the database that defines
 * skills, the record that holds points and states, and the hero that carries the bound moves.
 * Draws go through a cached eligibility list, and taking or equipping a skill asks the record to
 * spend the point before the slots change. SetPlayerSkill is the one place where slots become
 * attack moves, so a slot change has no effect in play until it runs. Database, record and hero
 * are looked up again for each operation and may be null. Awake resets the run state, then Start
 * sizes the offer, subscribes and makes the first draw.
 */
#include "game/progression/player_skills.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/binder.h"
#include "engine/core/log.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/core/game_manager.h"
#include "game/fight/move.h"
#include "game/progression/game_database.h"
#include "game/progression/move_skill.h"
#include "game/progression/skill.h"

namespace {

PlayerSkills* gInstance = nullptr;

// The tags tell this object's two subscriptions apart. Unsubscribe must pass the same tag that
// Subscribe used.
constexpr int kLevelUpTag = 0;
constexpr int kAttackTag = 1;
constexpr int kEquipSlots = PlayerSkills::kMandatorySlot;  // slots 0 .. 1 take equipped skills
// Enough points that a restore's unlocks never fail for the lack of one.
constexpr int kRestorePoints = 10000000;

// Null without a game manager or a setup, so callers test the result and stay silent then.
const GameSetup::AudioSetting* Sounds() {
    const GameManager* manager = GameManager::Instance();
    return manager && manager->HasSetup() ? &manager->AudioSettings() : nullptr;
}

std::string MoveName(const Tolvern::FightSystem::Move* move) { return move ? move->Id() : std::string("None"); }

}  // namespace

PlayerSkills* PlayerSkills::Instance() { return gInstance; }

void PlayerSkills::Fields(engine::Binder& b) { b("_rerollOnLevelup", _rerollOnLevelup); }

// Resets everything a previous scene could have left, including the eligibility flag, so the first
// draw builds the list again.
void PlayerSkills::Awake() {
    gInstance = this;
    _selectedSkill = -1;
    _activeSlots = {-1, -1, -1};
    _activeSkillsChanged = false;
    _screenOpen = false;
    _skillUses = 0;
    _eligibilityKnown = false;
}

// Without a setup the offer gets 0 slots, and without a database 0 skills. Reserving the
// eligibility list for the whole database lets later refreshes refill it without allocating. The
// offer is sized before RerollSkills draws into it.
void PlayerSkills::Start() {
    const GameManager* manager = GameManager::Instance();
    const int slots = manager && manager->HasSetup() ? manager->UISettings().UnlockableSkills() : 0;
    const GameDatabase* database = Database();
    const int skills = database ? database->SkillCount() : 0;
    _offer.Reserve(slots, skills);
    _eligible.reserve(static_cast<std::size_t>(skills));
    Subscribe();
    RerollSkills();
}

void PlayerSkills::OnDestroy() {
    Unsubscribe();
    // A newer instance may already have taken over in its Awake, and its pointer must survive the
    // end of this one.
    if (gInstance == this) gInstance = nullptr;
}

// Remembers which record and hero were subscribed to, because the game manager may return others
// by the time Unsubscribe runs. The level-up setting is read only here, so changing it later does
// not add or remove the subscription.
void PlayerSkills::Subscribe() {
    _record = GameManager::PlayerData();
    if (_record && _rerollOnLevelup) _record->OnLevelUp.SubscribeOwned(this, kLevelUpTag, [this](int) { RerollSkills(); });
    Character* hero = Hero();
    _hero = hero;
    if (hero) hero->OnAttack.SubscribeOwned(this, kAttackTag, [this](const MoveAsset* move) { HeroAttacked(move); });
}

void PlayerSkills::Unsubscribe() {
    // The record is a plain pointer, so it is used only while the game manager still returns the
    // same one. The hero is held by a handle and needs just the null test.
    if (_record && _record == GameManager::PlayerData()) _record->OnLevelUp.Unsubscribe(this, kLevelUpTag);
    _record = nullptr;
    if (Character* hero = _hero.Get()) hero->OnAttack.Unsubscribe(this, kAttackTag);
    _hero.Reset();
}

// ---- context ----

const GameDatabase* PlayerSkills::Database() const {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->Database() : nullptr;
}

PlayerStats* PlayerSkills::Record() const { return GameManager::PlayerData(); }

Character* PlayerSkills::Hero() const {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->Player() : nullptr;
}

const CharacterData* PlayerSkills::HeroData() const {
    const Character* hero = Hero();
    return hero ? hero->Data() : nullptr;
}

// The cast relies on each skill of type Active being a MoveSkill. A new kind of active skill would
// have to keep to that or be told apart here.
const MoveSkill* PlayerSkills::SlotSkill(int slot) const {
    const GameDatabase* database = Database();
    const Skill* skill = database ? database->GetSkill(ActiveSkill(slot)) : nullptr;
    return skill && skill->SkillType() == Skill::skillType::Active ? static_cast<const MoveSkill*>(skill) : nullptr;
}

// ---- the offer ----

void PlayerSkills::RefreshEligibility() {
    const GameDatabase* database = Database();
    const CharacterData* hero = HeroData();
    const std::size_t count = database ? static_cast<std::size_t>(database->SkillCount()) : 0;
    // The list depends on the hero's character data and the number of skills, so it is rebuilt
    // only when one of them changes. Anything else that should alter eligibility has to clear
    // _eligibilityKnown. Whether a skill is already unlocked is left out, since that changes
    // during a run and is tested at each draw.
    if (_eligibilityKnown && _eligibleFor == hero && _eligible.size() == count) return;
    _eligibilityKnown = true;
    _eligibleFor = hero;
    _eligible.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const Skill* skill = database->GetSkill(static_cast<int>(i));
        _eligible[i] = skill && skill->CanBeUnlocked() && skill->CanBeUsedBy(hero) ? 1 : 0;
    }
}

bool PlayerSkills::CanOffer(int id) {
    RefreshEligibility();
    return id >= 0 && static_cast<std::size_t>(id) < _eligible.size() && _eligible[static_cast<std::size_t>(id)];
}

void PlayerSkills::RerollSkills() {
    RefreshEligibility();
    const PlayerStats* record = Record();
    // The filter indexes _eligible directly, so the count passed to Draw has to be the size of
    // that list. Without a record no skill counts as unlocked.
    _offer.Draw(static_cast<int>(_eligible.size()), [this, record](int id) {
        return _eligible[static_cast<std::size_t>(id)] && !(record && record->SkillIsUnlocked(id));
    });
    SelectFirstOffered();
    // A reroll during play (a level-up with the screen closed) is silent.
    if (_screenOpen)
        if (const GameSetup::AudioSetting* sounds = Sounds()) sounds->RerollSkillsAudio().Play();
}

void PlayerSkills::RerollSkills(std::span<const Skill* const> skills) {
    const GameDatabase* database = Database();
    std::array<int, 16> ids{};
    // A fixed offer is cut to 16 entries, the size of the local array, and the span passed on
    // covers just the entries filled. Without a database each becomes -1.
    const std::size_t count = std::min(skills.size(), ids.size());
    for (std::size_t i = 0; i < count; ++i) ids[i] = database ? database->GetSkillId(skills[i]) : -1;
    _offer.Set(std::span<const int>(ids.data(), count));
    SelectFirstOffered();
}

// Both rerolls end here. The selection is set before the event, so a listener that reads
// SelectedSkill() gets the new one.
void PlayerSkills::SelectFirstOffered() {
    _selectedSkill = _offer.At(0);
    OnOfferChanged.Raise();
}

// ---- taking skills ----

bool PlayerSkills::UnlockSkill() {
    if (_selectedSkill < 0) {
        engine::Log::Info("No skill selected");
        return false;
    }
    return UnlockSkill(_selectedSkill);
}

bool PlayerSkills::UnlockSkill(int id) {
    PlayerStats* record = Record();
    const GameDatabase* database = Database();
    if (id < 0 || !record || !database || !database->GetSkill(id)) return false;
    // The skill becomes the selected one even when the point is lacking and the call fails below.
    _selectedSkill = id;
    engine::Log::Info("Unlocking skill: " + std::to_string(id));
    const GameSetup::AudioSetting* sounds = Sounds();
    // Taking a skill costs its point: unlocking needs one, owning spends it.
    if (record->SkillPoints() <= 0 || record->SkillIsOwned(id)) {
        if (sounds) sounds->ErrorUnlockSkillAudio().Play();
        return false;
    }
    // The order matters: the record's UnlockSkill asks for a point but does not spend it, and
    // OwnSkill then spends it. With 1 point both succeed and 0 remain; owning first would leave no
    // point for the unlock.
    record->UnlockSkill(id);
    const bool owned = record->OwnSkill(id);
    if (sounds) (owned ? sounds->SuccessUnlockSkillAudio() : sounds->ErrorUnlockSkillAudio()).Play();
    return owned;
}

bool PlayerSkills::OwnSkill() {
    if (_selectedSkill < 0) {
        engine::Log::Info("No skill selected");
        return false;
    }
    PlayerStats* record = Record();
    // Fails when the skill is owned already or no point is left; both give the error sound.
    const bool owned = record && record->OwnSkill(_selectedSkill);
    if (const GameSetup::AudioSetting* sounds = Sounds())
        (owned ? sounds->SuccessUnlockSkillAudio() : sounds->ErrorUnlockSkillAudio()).Play();
    return owned;
}

// ---- active slots ----

int PlayerSkills::ActiveSkill(int slot) const {
    if (slot < 0 || slot >= kActiveSlots) return -1;
    return _activeSlots[static_cast<std::size_t>(slot)];
}

// Searches all three slots, the mandatory one too. An id of -1 matches an empty slot, so callers
// should pass a real id, as EquipSkill does by turning away negative ids first.
bool PlayerSkills::IsEquipped(int id) const {
    return std::find(_activeSlots.begin(), _activeSlots.end(), id) != _activeSlots.end();
}

const PlayerSkills::MoveAsset* PlayerSkills::ActiveSkillMove(int slot) const {
    const MoveSkill* skill = SlotSkill(slot);
    return skill ? skill->MoveFor(HeroData()) : nullptr;
}

bool PlayerSkills::EquipSkill(int id) {
    const GameDatabase* database = Database();
    const Skill* skill = database && id >= 0 ? database->GetSkill(id) : nullptr;
    if (!skill || skill->SkillType() != Skill::skillType::Active) return false;
    if (IsEquipped(id)) return false;
    const GameSetup::AudioSetting* sounds = Sounds();
    // Stops at the first empty slot: with slots 0 and 1 holding 7 and -1, slot becomes 1. It stays
    // -1 when both are taken, and the test below then ends before OwnSkill could spend a point.
    int slot = -1;
    for (int i = 0; i < kEquipSlots && slot < 0; ++i)
        if (_activeSlots[static_cast<std::size_t>(i)] < 0) slot = i;
    PlayerStats* record = Record();
    // No free slot, or no point to own a skill not owned yet: nothing changes, nothing is spent.
    if (slot < 0 || !record || (!record->SkillIsOwned(id) && !record->OwnSkill(id))) {
        if (sounds) sounds->CannotEquipSkillAudio().Play();
        return false;
    }
    _activeSlots[static_cast<std::size_t>(slot)] = id;
    _activeSkillsChanged = true;
    // Binding comes before OnEquipSkill, so its listeners find the hero's buttons already set.
    SetPlayerSkill();
    if (sounds) sounds->EquipSkillAudio().Play();
    OnEquipSkill.Raise(id);
    return true;
}

bool PlayerSkills::UnequipSkill(int id) {
    const GameDatabase* database = Database();
    const Skill* skill = database && id >= 0 ? database->GetSkill(id) : nullptr;
    if (!skill || skill->SkillType() != Skill::skillType::Active) return false;
    // Only slots 0 and 1 are searched, so the mandatory skill cannot be taken off here. The skill
    // stays owned and its point is not given back.
    const auto it = std::find(_activeSlots.begin(), _activeSlots.begin() + kEquipSlots, id);
    if (it == _activeSlots.begin() + kEquipSlots) return false;
    *it = -1;
    _activeSkillsChanged = true;
    if (const GameSetup::AudioSetting* sounds = Sounds()) sounds->UnequipSkillAudio().Play();
    SetPlayerSkill();
    return true;
}

// Checks neither the kind of skill nor whether it is owned, and leaves the hero's moves alone. The
// flag makes SetScreenOpen(false) bind the change.
void PlayerSkills::SetActiveSkill(int slot, int id) {
    if (slot < 0 || slot >= kActiveSlots || _activeSlots[static_cast<std::size_t>(slot)] == id) return;
    _activeSlots[static_cast<std::size_t>(slot)] = id;
    _activeSkillsChanged = true;
}

void PlayerSkills::SwapActiveSkills(int a, int b) {
    if (a < 0 || b < 0 || a >= kActiveSlots || b >= kActiveSlots || a == b) return;
    // Both ids are read before either slot is written, otherwise the second write would copy the
    // first back. Two slots with equal contents do not count as changed.
    const int first = _activeSlots[static_cast<std::size_t>(a)];
    const int second = _activeSlots[static_cast<std::size_t>(b)];
    SetActiveSkill(a, second);
    SetActiveSkill(b, first);
}

void PlayerSkills::SetPlayerSkill() {
    const GameDatabase* database = Database();
    const MoveSkill* mandatory = database ? database->MandatorySkill() : nullptr;
    Character* hero = Hero();
    const CharacterData* data = hero ? hero->Data() : nullptr;
    const MoveAsset* first = mandatory ? mandatory->MoveFor(data) : nullptr;
    const MoveAsset* second = ActiveSkillMove(0);
    const MoveAsset* third = ActiveSkillMove(1);
    // Logged before the hero's own moves fill the gaps, so "None" here marks a button with no
    // skill move.
    engine::Log::Info("Settings moves: " + MoveName(first) + ", " + MoveName(second) + ", " + MoveName(third));
    _activeSlots[kMandatorySlot] = GameDatabase::kMandatorySkillId;
    // An empty slot leaves the button to the hero's own move.
    if (data) {
        // Each button falls back separately. With only slot 0 filled, AttackC gets the skill's
        // move and AttackD keeps the hero's Attack4.
        if (!first) first = data->Attack2().Get();
        if (!second) second = data->Attack3().Get();
        if (!third) third = data->Attack4().Get();
    }
    if (hero) hero->SetAttackMoves(first, second, third);
    OnSetActiveSkills.Raise(_activeSlots[kMandatorySlot], _activeSlots[0], _activeSlots[1]);
}

// ---- seams ----

void PlayerSkills::SetScreenOpen(bool open) {
    // Repeating the current state does nothing, so a second open call cannot clear the flag and
    // lose changes waiting to be bound.
    if (open == _screenOpen) return;
    _screenOpen = open;
    if (open) {
        _activeSkillsChanged = false;
        return;
    }
    if (_activeSkillsChanged) SetPlayerSkill();
    _activeSkillsChanged = false;
}

PlayerSkills::SkillButton PlayerSkills::Button(inputType input) const {
    SkillButton button;
    int slot = -1;
    switch (input) {
        case inputType::AttackB: slot = kMandatorySlot; break;
        case inputType::AttackC: slot = 0; break;
        case inputType::AttackD: slot = 1; break;
        default: return button;
    }
    const GameDatabase* database = Database();
    // Before the first binding the mandatory skill is what the first skill button shows.
    button.skillId = slot == kMandatorySlot ? GameDatabase::kMandatorySkillId : ActiveSkill(slot);
    button.skill = database ? database->GetSkill(button.skillId) : nullptr;
    if (!button.skill) button.skillId = -1;
    const Character* hero = Hero();
    const MoveAsset* move = hero ? hero->GetMove(input) : nullptr;
    if (const auto* cooldown = hero && move ? hero->GetMoveCooldown(move) : nullptr;
        cooldown && cooldown->Timer > 0.0f && cooldown->TotalTime() > 0.0f) {
        // With 2.5 s left of 10 s the fill is 0.25 and the number shown is 2 + 1 = 3. The
        // condition above keeps the total above zero for the division, and min holds the fill at 1
        // if the timer exceeds the total.
        button.cooldownFill = std::min(1.0f, cooldown->Timer / cooldown->TotalTime());
        button.cooldownSeconds = static_cast<int>(cooldown->Timer) + 1;
    }
    return button;
}

// ---- the run snapshot ----

void PlayerSkills::RestoreSkills(std::span<const int> states, std::span<const int> equipped, int skillPoints) {
    PlayerStats* record = Record();
    const GameDatabase* database = Database();
    if (!record || !database) return;
    // UnlockSkill and OwnSkill both refuse without a point, so the record gets a large supply
    // first. The saved number is set at the end, which also cancels whatever the restore spent.
    record->SetSkillPoints(kRestorePoints);
    record->SetSkillStates(states);
    // Passive skills back onto the hero (their states stay as saved).
    for (int id = 0; id < database->SkillCount(); ++id)
        if (record->SkillIsUnlocked(id)) {
            const Skill* skill = database->GetSkill(id);
            if (skill && skill->SkillType() == Skill::skillType::Passive) record->UnlockSkill(id);
        }
    // Each equipped skill back in its own slot, owned.
    for (int slot = 0; slot < kEquipSlots; ++slot) {
        // A missing entry empties its slot, and so does a skill that is not active or that an
        // earlier slot already holds. Saved slots 4, 4 come back as 4, -1. Entries past the first
        // two are ignored, since SetPlayerSkill fills the mandatory slot.
        const int id = static_cast<std::size_t>(slot) < equipped.size() ? equipped[static_cast<std::size_t>(slot)] : -1;
        const Skill* skill = id >= 0 ? database->GetSkill(id) : nullptr;
        const bool valid = skill && skill->SkillType() == Skill::skillType::Active &&
                           std::find(_activeSlots.begin(), _activeSlots.begin() + slot, id) == _activeSlots.begin() + slot;
        _activeSlots[static_cast<std::size_t>(slot)] = valid ? id : -1;
        if (valid && !record->SkillIsOwned(id)) record->OwnSkill(id);
    }
    SetPlayerSkill();
    record->SetSkillPoints(skillPoints);
    // Drawn last, so that skills just restored as unlocked are left out of the new offer.
    RerollSkills();
}

// An empty slot gives a null move and cannot match, so the hero's own fallback move on that button
// is not counted. If both slots lead to the same move, only the lower slot is reported.
void PlayerSkills::HeroAttacked(const MoveAsset* move) {
    if (!move) return;
    for (int slot = 0; slot < kEquipSlots; ++slot) {
        if (ActiveSkillMove(slot) != move) continue;
        ++_skillUses;
        OnUseSkill.Raise(ActiveSkill(slot));
        return;
    }
}
