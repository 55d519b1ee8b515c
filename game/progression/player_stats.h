#pragma once
// PlayerStats: the player's progression record — experience, skill points, gold, deaths in the
// run, the state of every skill of the database, which heroes are unlocked, the level of every
// permanent upgrade, and the selected hero.
//
// One record exists per process. The game manager builds it from the save the first time a scene
// starts (CreateFromSave) and calls Reset() on every later scene start, which clears the run values
// (experience, skill points, deaths, skill states) and keeps the lasting ones (gold, heroes,
// upgrade levels, selected hero).
//
// Skills. Each skill of the database (by its id, the index in GameDatabase::Skills) is Locked,
// Unlocked or Owned. Levels gained on the curve grant skill points (skillPointsByLevelUp each).
//   UnlockSkill(id): needs at least one point and spends none. A passive skill goes onto the
//     player's character for good (also when it is already unlocked or owned, should the
//     character have lost it); then, unless the skill is owned, it becomes Unlocked and
//     OnUnlockSkill is raised (logged "Unlocking skill No. <id>: <name>").
//   OwnSkill(id): spends one point; Locked or Unlocked becomes Owned; raises OnOwnSkill, then
//     OnSkillPointsChange. Refused (false) for an owned skill and without points (logged "Not
//     enough skill points"). Owning a passive skill does not put it on the character.
// Only Reset, GenerateSkills and SetSkillStates (a restored run) move a skill back. Skill
// points and states belong to the run: they are not mirrored into the save.
//
// The lasting values are mirrored into the save manager's player data and a rate-limited save is
// requested whenever they change. The record keeps its own copies of the arrays and writes them
// into the save's values on every change; it reads them back only when told to (RefreshFromSave,
// after the cloud copy was applied).
//
// Indices come from the screens and from saved data. The operations that index arrays check them:
// an id outside the database or outside the record's arrays is refused (false, nothing changes),
// and a saved upgrade level outside an upgrade's steps is read as the nearest valid level.
//
// Main thread only; every event is raised synchronously inside the operation that raises it.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/event.h"
#include "game/progression/skill.h"

class GameDatabase;
class GameSetup;
class LevelProgress;
class SaveManagerCore;

// What the record reads, and where it keeps its lasting values. Any pointer may be null:
// without a curve no level is ever gained, without a database no hero or upgrade can be
// bought, without a save nothing is mirrored or saved. The pointees outlive the record.
struct PlayerStatsContext {
    const LevelProgress* levelProgress = nullptr;  // the player's level curve
    int skillPointsByLevelUp = 0;                  // skill points granted per level gained
    const GameDatabase* database = nullptr;        // heroes and upgrades, by index
    SaveManagerCore* save = nullptr;               // the save manager's player data and saves

    // The curve, the points per level and the database of the global tuning asset.
    static PlayerStatsContext FromSetup(const GameSetup& setup, SaveManagerCore* save);
};

class PlayerStats {
public:
    using Context = PlayerStatsContext;

    enum class skillState { Locked = 0, Unlocked = 1, Owned = 2 };

    // Selected hero -1, skill points and deaths 0; then Setup(experience, gold).
    PlayerStats(int experience, int gold, Context context = {});
    PlayerStats(const PlayerStats&) = delete;
    PlayerStats& operator=(const PlayerStats&) = delete;

    // The record as a new run of the program starts it, from the save:
    //  - gold: the saved gold, or `startingGold` when the save has none (then written into the
    //    save's value, so the next write keeps it);
    //  - unlocked heroes: one flag per hero of the database, the saved flag where the save has one
    //    and otherwise "not locked by default";
    //  - upgrade levels: one per upgrade of the database, the saved level where there is one and
    //    otherwise -1;
    //  - selected hero: the saved one; a saved index that is no unlocked hero of the database
    //    becomes the first unlocked hero (0 when none is).
    // The fitted arrays and selection are written back into the save's values; saved entries
    // beyond the database's heroes or upgrades (a save of a larger database) stay there after
    // them, and so does a saved selection beyond the heroes, so nothing of such a save is lost.
    static std::unique_ptr<PlayerStats> CreateFromSave(Context context, int startingGold);
    // Takes the lasting values again from the save's current values (after the cloud copy was
    // applied to them): the gold, the hero flags and upgrade levels fitted to the database as
    // CreateFromSave fits them, and the selection. Raises OnAddGold with the change of gold when
    // there is one. The run values stay.
    void RefreshFromSave();

    // Gold and experience set; raises OnAddGold with the whole gold.
    void Setup(int experience, int gold);
    // The unlocked-hero flags (one per hero of the database); mirrored into the save, which is
    // asked to save.
    void GenerateUnlockCharacters(std::vector<bool> characters);
    // The upgrade levels (one per upgrade of the database, -1 = not bought); mirrored into the
    // save, without asking it to save.
    void GenerateUpgradeLevels(std::vector<int> upgrades);
    // Selects hero `id` (as given); mirrored and saved.
    void SelectCharacter(int id);

    // Adds experience; raises OnExperience(new, previous), grants skill points for the levels
    // gained on the curve (OnSkillPointsChange when any were granted), then OnLevelUp(levels)
    // when levels were gained.
    void AddExperience(int amount);
    // Sets the experience without levels or points; raises OnExperience(experience, experience).
    void SetExperience(int experience);
    // Raises OnSkillPointsChange.
    void SetSkillPoints(int points);

    // ---- skills (ids outside the database are refused: nothing happens, false) ----
    // Every skill of the database Locked.
    void GenerateSkills();
    void UnlockSkill(int skillId);
    bool OwnSkill(int skillId);
    // Not Locked (an owned skill is unlocked too).
    bool SkillIsUnlocked(int skillId) const;
    bool SkillIsOwned(int skillId) const;
    skillState GetSkillState(int skillId) const;
    // Number of skills not Locked whose type is `type`.
    int GetUnlockedSkillsByType(Skill::skillType type) const;
    // Their ids, ascending, into `ids` (cleared first).
    void GetAllUnlockedSkillsByType(Skill::skillType type, std::vector<int>& ids) const;
    std::vector<int> GetAllUnlockedSkillsByType(Skill::skillType type) const;
    // Number of skills not Locked.
    int UnlockedSkillCount() const;
    const std::vector<skillState>& SkillStates() const { return _skillStates; }
    // The states of a restored run, fitted to the database: missing entries are Locked, extra ones
    // dropped, values other than the three states read as Locked. No event is raised.
    void SetSkillStates(std::span<const int> states);

    // Adds (negative: spends) gold, unbounded below; raises OnAddGold(amount), mirrors and saves.
    // An amount of 0 does nothing.
    void AddGold(int amount);
    // Spends `price` when the gold covers it. [Units: gold]
    bool Buy(int price);
    // Unlocks hero `id` for its price. False (nothing changes) when the id is no hero, the hero is
    // already unlocked or the gold is short.
    bool BuyCharacter(int id);
    // Buys the next step of upgrade `id`. False (nothing changes) when the id is no upgrade, the
    // upgrade is at its last step or the gold is short.
    bool BuyUpgrade(int id);

    // Run values back to their start: skill points, deaths and experience 0, every skill Locked.
    // No event.
    void Reset();
    // The curve, points per level and database of `setup` (the save stays): a later scene starts
    // its run on its own tuning, and the skill states are sized by its database.
    void UseSetup(const GameSetup& setup);
    // Experience 0, no event.
    void ResetExperience();

    int SelectedCharacter() const { return _selectedCharacter; }
    int Experience() const { return _experience; }
    int SkillPoints() const { return _skillPoints; }
    int Gold() const { return _gold; }
    int Deaths() const { return _deaths; }
    void SetDeaths(int deaths) { _deaths = deaths; }
    const std::vector<bool>& UnlockedCharacters() const { return _unlockedCharacters; }
    const std::vector<int>& UpgradeLevels() const { return _upgradeLevels; }
    // Whether hero `id` is unlocked; false for an id outside the flags.
    bool IsCharacterUnlocked(int id) const;
    // The level of upgrade `id` held inside its steps: -1 (none bought) .. number of steps - 1.
    // -1 for an id that is no upgrade.
    int GetUpgradeLevel(int id) const;
    // The level the experience stands at: the curve's Ceiling level, a requirement met exactly not
    // counting as reached. 0 without a curve.
    int Level() const;

    const Context& GetContext() const { return _context; }

    engine::Event<int, int> OnExperience;  // (newExperience, previousExperience)
    engine::Event<int> OnLevelUp;          // (levels gained, above 0)
    engine::Event<> OnSkillPointsChange;
    engine::Event<> OnUnlockSkill;
    engine::Event<> OnOwnSkill;
    engine::Event<int> OnAddGold;  // (gold added; negative when spent)

private:
    void RequestSave();
    bool SkillInRange(int skillId) const;
    // The hero flags, the selection and the upgrade levels from the save, fitted to the database
    // (`fromFile`: entries the file does not hold take the defaults) and mirrored back into it.
    void TakeLastingValues(bool fromFile);

    Context _context;
    int _selectedCharacter = -1;
    int _experience = 0;
    int _skillPoints = 0;
    int _gold = 0;
    int _deaths = 0;
    std::vector<skillState> _skillStates;
    std::vector<bool> _unlockedCharacters;
    std::vector<int> _upgradeLevels;
};
