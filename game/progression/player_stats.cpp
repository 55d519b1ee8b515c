/*
 * Holds the player's values for a run (experience, skill points, skill states) beside the lasting
 * ones (gold, heroes, upgrade levels), and mirrors only the lasting ones into the save.
 * CreateFromSave builds the object and then fits the saved values to the database; RefreshFromSave
 * takes them again later. Changes run one way: the member first, then events and the save's copy,
 * then a request to write. Skill states, heroes and upgrades are indexed by database position, so
 * ids are range-checked before use. Without a save, a database or a level table the matching steps
 * are skipped.
 */
#include "game/progression/player_stats.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/persistence/save_manager_core.h"
#include "game/persistence/saved_value_guard.h"
#include "game/progression/game_database.h"
#include "game/progression/level_progress.h"

namespace {

// a + b held inside the 32-bit range (long runs and saved values must not wrap round).
int SaturatingAdd(int a, int b) {
    // The sum is made in 64 bits, where two ints cannot overflow. For example 2,000,000,000 +
    // 500,000,000 gives 2,500,000,000, which is held at 2,147,483,647.
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

bool InRange(int id, std::size_t size) {
    // The sign is tested first, because a negative id cast to size_t would turn into a huge
    // number.
    return id >= 0 && static_cast<std::size_t>(id) < size;
}

}  // namespace

PlayerStatsContext PlayerStatsContext::FromSetup(const GameSetup& setup, SaveManagerCore* save) {
    PlayerStatsContext context;
    context.levelProgress = setup.PlayerLevelProgress().Get();
    context.skillPointsByLevelUp = setup.SkillPointsByLevelUp();
    context.database = setup.Database().Get();
    context.save = save;
    return context;
}

PlayerStats::PlayerStats(int experience, int gold, Context context) : _context(context) {
    Setup(experience, gold);
}

std::unique_ptr<PlayerStats> PlayerStats::CreateFromSave(Context context, int startingGold) {
    SaveManagerCore* save = context.save;
    // The starting gold stands only when there is no save or the save holds no gold yet. A saved
    // -50 becomes 0.
    int gold = startingGold;
    // Saved gold is outside input: below zero (a damaged or edited file) it is clamped, and said.
    if (save && save->DataExist(save->PlayerSettingsData().Gold()))
        gold = SavedValueGuard::Clamp("Gold", save->PlayerSettingsData().Gold().Value, 0,
                                      std::numeric_limits<std::int32_t>::max());
    auto stats = std::make_unique<PlayerStats>(0, gold, context);
    // The save's own default gold may differ from the starting gold: keep what the player has, so
    // the next write (and the next start) holds the same amount.
    if (save) save->PlayerSettingsData().Gold().Value = gold;

    // Comes after the gold is in the save, because this call asks for writes and they should hold
    // the right amount.
    stats->TakeLastingValues(/*fromFile=*/true);
    return stats;
}

// With fromFile the arrays pass through the save manager's NormalizeSaveableArray, otherwise they
// are only fitted to the defaults. Without a save the defaults themselves are used: heroes not
// locked by default are open and each upgrade is at -1, meaning no step bought.
void PlayerStats::TakeLastingValues(bool fromFile) {
    SaveManagerCore* save = _context.save;
    const GameDatabase* database = _context.database;
    std::vector<bool> heroDefaults;
    std::vector<int> upgradeDefaults;
    if (database) {
        for (const auto& hero : database->PlayableCharacters())
            heroDefaults.push_back(!hero.LockedByDefault());
        upgradeDefaults.assign(database->Upgrades().size(), -1);
    }

    std::vector<bool> heroes = heroDefaults;
    std::vector<int> levels = upgradeDefaults;
    int selected = 0;
    if (save) {
        auto& data = save->PlayerSettingsData();
        if (fromFile) {
            heroes = save->NormalizeSaveableArray(data.UnlockedCharacters(), data.UnlockedCharacters().Value,
                                                  heroDefaults);
            levels = save->NormalizeSaveableArray(data.UpgradeLevels(), data.UpgradeLevels().Value, upgradeDefaults);
        } else {
            heroes = SaveManagerCore::FitToDefaults(data.UnlockedCharacters().Value, heroDefaults);
            levels = SaveManagerCore::FitToDefaults(data.UpgradeLevels().Value, upgradeDefaults);
        }
        selected = data.SelectedCharacter().Value;
    }
    // Heroes and upgrades are indexed by their position in the database from here on: the saved
    // arrays were fitted to the database's lengths.
    assert(heroes.size() == heroDefaults.size() && levels.size() == upgradeDefaults.size());
    // Must run before the selection is checked, since IsCharacterUnlocked reads the list stored
    // here.
    GenerateUnlockCharacters(std::move(heroes));

    // A saved selection that names no hero the player owns (a shrunken database, a damaged or
    // edited file) would index past the hero list or hand out a locked hero: fall back to the
    // first unlocked hero. A selection beyond the heroes (a newer database's hero) stays in the
    // save, so that the game that has the hero selects it again.
    bool keepSaved = false;
    if (database && !database->PlayableCharacters().empty() &&
        !(InRange(selected, database->PlayableCharacters().size()) && IsCharacterUnlocked(selected))) {
        // With 3 heroes in the database, a saved 5 is kept in the save while the game uses the
        // first unlocked hero. A saved -1, or a locked hero such as 2, is replaced in the save as
        // well. If no hero is unlocked, the selection is 0.
        keepSaved = save && selected >= static_cast<int>(database->PlayableCharacters().size());
        selected = 0;
        for (std::size_t i = 0; i < _unlockedCharacters.size(); ++i)
            if (_unlockedCharacters[i]) {
                selected = static_cast<int>(i);
                break;
            }
    }
    assert(!database || database->PlayableCharacters().empty() ||
           InRange(selected, database->PlayableCharacters().size()));
    // SelectCharacter would write the fallback over the saved selection, so only the member is set
    // when that selection is to be kept.
    if (keepSaved) _selectedCharacter = selected;
    else SelectCharacter(selected);
    GenerateUpgradeLevels(std::move(levels));
}

void PlayerStats::RefreshFromSave() {
    SaveManagerCore* save = _context.save;
    if (!save) return;
    const int previous = _gold;
    // Set directly instead of through AddGold, which would write back to the save the value has
    // just come from. The event waits until heroes and upgrades are refreshed too, and carries the
    // difference: 100 to 250 raises 150.
    _gold = save->PlayerSettingsData().Gold().Value;
    TakeLastingValues(/*fromFile=*/false);
    if (_gold != previous) OnAddGold.Raise(_gold - previous);
}

void PlayerStats::RequestSave() {
    if (_context.save) _context.save->Save(false);
}

void PlayerStats::Setup(int experience, int gold) {
    _gold = gold;
    _experience = experience;
    // States are created only when there are none, so calling this again sets gold and experience
    // but keeps the skills. The event reports the whole amount of gold, not the change.
    if (_skillStates.empty()) GenerateSkills();
    OnAddGold.Raise(gold);
}

void PlayerStats::GenerateUnlockCharacters(std::vector<bool> characters) {
    _unlockedCharacters = std::move(characters);
    if (!_context.save) return;
    SaveManagerCore::MirrorFitted(_context.save->PlayerSettingsData().UnlockedCharacters().Value, _unlockedCharacters);
    RequestSave();
}

// Updates the save's copy without asking for a write, unlike the hero list above.
void PlayerStats::GenerateUpgradeLevels(std::vector<int> upgrades) {
    _upgradeLevels = std::move(upgrades);
    if (_context.save) SaveManagerCore::MirrorFitted(_context.save->PlayerSettingsData().UpgradeLevels().Value, _upgradeLevels);
}

// Takes the id unchecked. TakeLastingValues checks it against the database and the unlocked heroes
// before calling.
void PlayerStats::SelectCharacter(int id) {
    _selectedCharacter = id;
    if (!_context.save) return;
    _context.save->PlayerSettingsData().SelectedCharacter().Value = id;
    RequestSave();
}

void PlayerStats::AddExperience(int amount) {
    const int previous = _experience;
    _experience = SaturatingAdd(previous, amount);
    OnExperience.Raise(_experience, previous);
    // Levels are counted from the experience actually reached after the limit, not from the amount
    // asked for. Gaining 2 levels at 3 points each grants 6 points.
    const int levels =
        _context.levelProgress ? _context.levelProgress->GetLevelIncrease(previous, _experience) : 0;
    const int granted = levels * _context.skillPointsByLevelUp;
    _skillPoints = SaturatingAdd(_skillPoints, granted);
    if (granted != 0) OnSkillPointsChange.Raise();
    // Raised last, so listeners such as the skill reroll find the new points already granted.
    if (levels > 0) OnLevelUp.Raise(levels);
}

void PlayerStats::SetExperience(int experience) {
    _experience = experience;
    // The same value goes out as both new and previous, so listeners see no gain. No level-up is
    // worked out and no points are granted.
    OnExperience.Raise(experience, experience);
}

void PlayerStats::SetSkillPoints(int points) {
    _skillPoints = points;
    OnSkillPointsChange.Raise();
}

// ---- skills ----

void PlayerStats::GenerateSkills() {
    // Sizes the list to the database and locks every skill; without a database the list is empty
    // and all ids are out of range.
    const int count = _context.database ? _context.database->SkillCount() : 0;
    _skillStates.assign(static_cast<std::size_t>(count), skillState::Locked);
}

bool PlayerStats::SkillInRange(int skillId) const { return InRange(skillId, _skillStates.size()); }

void PlayerStats::UnlockSkill(int skillId) {
    // A point is required here but not spent; OwnSkill takes it.
    if (_skillPoints <= 0 || !SkillInRange(skillId)) return;
    const Skill* skill = _context.database ? _context.database->GetSkill(skillId) : nullptr;
    if (!skill) return;
    // A passive skill goes onto the hero before the test for Owned below. RestoreSkills depends on
    // this order: for a skill saved as owned, this call puts it back on the hero and then leaves
    // its state alone.
    if (skill->SkillType() == Skill::skillType::Passive) {
        GameManager* manager = GameManager::Instance();
        if (Character* player = manager ? manager->Player() : nullptr) player->AddSkill(skill, 0.0f);
    }
    skillState& state = _skillStates[static_cast<std::size_t>(skillId)];
    if (state == skillState::Owned) return;
    engine::Log::Info("Unlocking skill No. " + std::to_string(skillId) + ": " + skill->Name());
    state = skillState::Unlocked;
    OnUnlockSkill.Raise();
}

// Does not ask for the skill to be unlocked first: a locked one becomes owned directly, which is
// how EquipSkill can take it for one point. It changes only the record, so a passive skill reaches
// the hero through UnlockSkill instead.
bool PlayerStats::OwnSkill(int skillId) {
    if (!SkillInRange(skillId)) return false;
    if (_skillPoints <= 0) {
        engine::Log::Info("Not enough skill points");
        return false;
    }
    skillState& state = _skillStates[static_cast<std::size_t>(skillId)];
    if (state == skillState::Owned) return false;
    // State and points are both updated before either event, so listeners never see a skill owned
    // with its point unspent.
    state = skillState::Owned;
    _skillPoints -= 1;
    OnOwnSkill.Raise();
    OnSkillPointsChange.Raise();
    return true;
}

bool PlayerStats::SkillIsUnlocked(int skillId) const {
    // An owned skill counts as unlocked too, since anything but Locked passes.
    return SkillInRange(skillId) && _skillStates[static_cast<std::size_t>(skillId)] != skillState::Locked;
}

bool PlayerStats::SkillIsOwned(int skillId) const {
    return SkillInRange(skillId) && _skillStates[static_cast<std::size_t>(skillId)] == skillState::Owned;
}

PlayerStats::skillState PlayerStats::GetSkillState(int skillId) const {
    return SkillInRange(skillId) ? _skillStates[static_cast<std::size_t>(skillId)] : skillState::Locked;
}

int PlayerStats::GetUnlockedSkillsByType(Skill::skillType type) const {
    int count = 0;
    for (std::size_t i = 0; i < _skillStates.size(); ++i) {
        if (_skillStates[i] == skillState::Locked) continue;
        const Skill* skill = _context.database ? _context.database->GetSkill(static_cast<int>(i)) : nullptr;
        if (skill && skill->SkillType() == type) ++count;
    }
    return count;
}

// Clears the caller's vector and refills it in rising id order, so a caller that asks often can
// reuse its storage. The overload below returns a new vector each time.
void PlayerStats::GetAllUnlockedSkillsByType(Skill::skillType type, std::vector<int>& ids) const {
    ids.clear();
    for (std::size_t i = 0; i < _skillStates.size(); ++i) {
        if (_skillStates[i] == skillState::Locked) continue;
        const Skill* skill = _context.database ? _context.database->GetSkill(static_cast<int>(i)) : nullptr;
        if (skill && skill->SkillType() == type) ids.push_back(static_cast<int>(i));
    }
}

std::vector<int> PlayerStats::GetAllUnlockedSkillsByType(Skill::skillType type) const {
    std::vector<int> ids;
    GetAllUnlockedSkillsByType(type, ids);
    return ids;
}

int PlayerStats::UnlockedSkillCount() const {
    int count = 0;
    for (skillState state : _skillStates) count += state != skillState::Locked ? 1 : 0;
    return count;
}

void PlayerStats::SetSkillStates(std::span<const int> states) {
    // Starts from all locked, so states from before the call do not survive. Values other than 1
    // and 2 leave a skill locked, a short input leaves the rest locked and extra entries are
    // ignored: 2, 7, 1 for four skills gives 2, locked, 1, locked. No event is raised and the hero
    // is not touched.
    GenerateSkills();
    for (std::size_t i = 0; i < _skillStates.size() && i < states.size(); ++i)
        if (states[i] == 1 || states[i] == 2) _skillStates[i] = static_cast<skillState>(states[i]);
}

void PlayerStats::AddGold(int amount) {
    if (amount == 0) return;
    const int previous = _gold;
    _gold = SaturatingAdd(previous, amount);
    if (_gold == previous) return;  // held at the end of the range: nothing was added
    // Reports what was really added: 10 below the upper limit, adding 50 raises 10.
    OnAddGold.Raise(_gold - previous);
    if (!_context.save) return;
    _context.save->PlayerSettingsData().Gold().Value = _gold;
    RequestSave();
}

bool PlayerStats::Buy(int price) {
    if (_gold < price) return false;
    AddGold(-price);
    return true;
}

bool PlayerStats::BuyCharacter(int id) {
    const GameDatabase* database = _context.database;
    // Both lengths are checked because UseSetup can change the database without resizing the hero
    // list.
    if (!database || !InRange(id, database->PlayableCharacters().size()) ||
        !InRange(id, _unlockedCharacters.size()))
        return false;
    if (_unlockedCharacters[static_cast<std::size_t>(id)]) return false;  // never charge twice
    const int price = database->PlayableCharacters()[static_cast<std::size_t>(id)].Price();
    if (_gold < price) return false;
    // The purchase goes into the save before the gold does, so the one write that AddGold asks
    // for holds both: a hero is never paid for without being kept.
    _unlockedCharacters[static_cast<std::size_t>(id)] = true;
    if (_context.save) SaveManagerCore::MirrorFitted(_context.save->PlayerSettingsData().UnlockedCharacters().Value, _unlockedCharacters);
    AddGold(-price);
    // AddGold returns at once for 0 and asks for no write, so a free hero needs its own request.
    if (price == 0) RequestSave();
    return true;
}

bool PlayerStats::BuyUpgrade(int id) {
    const GameDatabase* database = _context.database;
    const GameDatabase::Upgrade* upgrade = database ? database->GetUpgrade(id) : nullptr;
    if (!upgrade || !InRange(id, _upgradeLevels.size())) return false;
    // An upgrade not bought yet is at -1, so its first purchase looks up step 0. When GetStep
    // finds nothing for the next level, the purchase is refused and no gold is taken.
    const int next = GetUpgradeLevel(id) + 1;
    const GameDatabase::Upgrade::Step* step = upgrade->GetStep(next);
    if (!step) return false;
    if (_gold < step->Cost()) return false;
    // As for heroes: the new level is in the save before AddGold asks for the write.
    _upgradeLevels[static_cast<std::size_t>(id)] = next;
    if (_context.save) SaveManagerCore::MirrorFitted(_context.save->PlayerSettingsData().UpgradeLevels().Value, _upgradeLevels);
    AddGold(-step->Cost());
    if (step->Cost() == 0) RequestSave();
    return true;
}

// Clears only the values of a run; gold, heroes and upgrade levels stay. No events are raised, so
// anything that shows these values has to read them again.
void PlayerStats::Reset() {
    _skillPoints = 0;
    _deaths = 0;
    GenerateSkills();
    _experience = 0;
}

void PlayerStats::UseSetup(const GameSetup& setup) {
    // Takes the level table, points per level and database from the new setup but keeps the
    // current save. The player's own values and list lengths stay as they are.
    const PlayerStatsContext fresh = PlayerStatsContext::FromSetup(setup, _context.save);
    _context = fresh;
}

void PlayerStats::ResetExperience() {
    _experience = 0;
}

bool PlayerStats::IsCharacterUnlocked(int id) const {
    return InRange(id, _unlockedCharacters.size()) && _unlockedCharacters[static_cast<std::size_t>(id)];
}

// Holds the stored level between -1 and the last step, without changing what is stored. With 3
// steps a stored 7 reads as 2, and with no steps every level reads as -1.
int PlayerStats::GetUpgradeLevel(int id) const {
    const GameDatabase::Upgrade* upgrade = _context.database ? _context.database->GetUpgrade(id) : nullptr;
    if (!upgrade || !InRange(id, _upgradeLevels.size())) return -1;
    const int level = _upgradeLevels[static_cast<std::size_t>(id)];
    const int last = static_cast<int>(upgrade->Steps().size()) - 1;
    if (level < -1) return -1;
    return level > last ? last : level;
}

// Worked out from the experience on each call, so no stored level can fall out of step. Without a
// level table it is 0.
int PlayerStats::Level() const {
    if (!_context.levelProgress) return 0;
    return _context.levelProgress->GetLevelByExperience(_experience, LevelProgress::levelRound::Ceiling,
                                                        false);
}
