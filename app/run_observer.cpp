/*
 * Turns a running game into totals by two routes: event handlers add up experience, gold, skills,
 * rooms entered and levels, while AfterFrame compares polled state with what it stored a frame
 * earlier. Begin takes the baselines, so it has to run before the first AfterFrame; process-wide
 * counters are reported as differences from them. The Watch methods run again as the game goes on
 * and subscribe anew when the watched object has been replaced. Both routes write into the same
 * _outcome, and blows and rooms entered also restart the idle clock through Active. AfterFrame
 * finally works out the end reason afresh, and AddOutcomeFields copies the totals into the report.
 */
#include "app/run_observer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/flow/ads_manager.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/ai/horde_spawner.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/progression/player_skills.h"
#include "game/ai/boss_phases.h"
#include "game/progression/player_stats.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/world/breakable_object.h"

namespace {

// New characters (spawned, a new scene) are picked up this often — when objects were made or
// removed since the last look (a character is never made without changing the counts). Released
// from a pool, a character was already there, inactive, and is known.
constexpr int kRefreshFrames = 30;
// ... and at least this often, whatever the counts say (a window in which exactly as many objects
// went as came).
constexpr int kForcedRefreshFrames = 600;
// Subscription tags of the observer.
constexpr int kExperienceTag = 0;
constexpr int kGoldTag = 1;
constexpr int kEnterRoomTag = 2;
// Marks the subscription to OnBossRoomFinished, the event that counts as completing a level.
constexpr int kLevelTag = 3;
constexpr int kUnlockTag = 4;
constexpr int kEquipTag = 5;
constexpr int kUseTag = 6;

// A negative team means no team: two characters at -1 are not allies, two at 1 are. Without a hero
// the answer is false for everyone, so AfterFrame then books all lost health as damage dealt and
// all deaths as kills.
bool OnHeroTeam(const Character& c, const Character* hero) {
    if (&c == hero) return true;
    return hero && c.Team() >= 0 && c.Team() == hero->Team();
}

// The cast is unchecked. It holds because WatchLevel fills _level from
// LevelPrefabSticher::Instance() and nothing else does; null stays null.
LevelGeneration::LevelPrefabSticher* AsLevel(engine::Component* c) {
    return static_cast<LevelGeneration::LevelPrefabSticher*>(c);
}

}  // namespace

// The subscribed handlers capture this, so they must be gone before the observer is.
RunObserver::~RunObserver() { UnsubscribeAll(); }

double RunObserver::SecondsNow() { return engine::Time::TimeSinceStart(); }

// _record is a raw pointer and may outlive its object, so it is dereferenced only while
// GameManager still hands out the same record. The level and the skills sit in handles, which are
// asked for a live object first.
void RunObserver::UnsubscribeAll() {
    if (_record && _record == GameManager::PlayerData()) {
        _record->OnExperience.Unsubscribe(this, kExperienceTag);
        _record->OnAddGold.Unsubscribe(this, kGoldTag);
        _record->OnUnlockSkill.Unsubscribe(this, kUnlockTag);
    }
    _record = nullptr;
    if (engine::Component* level = _level.Get()) {
        AsLevel(level)->OnEnterRoom.Unsubscribe(this, kEnterRoomTag);
        AsLevel(level)->OnBossRoomFinished.Unsubscribe(this, kLevelTag);
    }
    _level.Reset();
    if (auto* skills = static_cast<PlayerSkills*>(_skills.Get())) {
        skills->OnEquipSkill.Unsubscribe(this, kEquipTag);
        skills->OnUseSkill.Unsubscribe(this, kUseTag);
    }
    _skills.Reset();
}

// With the last action at 12.0 s and this one at 30.5 s, the stretch is 18.5 s; it is kept if it
// beats the longest so far, and the next one is measured from 30.5.
void RunObserver::Active() {
    const double now = SecondsNow();
    _outcome.longestIdleSeconds = std::max(_outcome.longestIdleSeconds, now - _activeAt);
    _activeAt = now;
}

void RunObserver::Finish() { Active(); }

void RunObserver::Begin(engine::Engine& engine) {
    _activeAt = SecondsNow();
    _brokenBefore = BreakableObject::BrokenCount();
    _tallyAtBegin = WorldTally::Counts();
    // The first look stores each character's present health, from which later losses are measured.
    Refresh(engine);
    WatchRecord();
    WatchLevel();
    WatchHorde(engine);
    WatchSkills();
}

// Runs after every frame, so the early return for an unchanged record matters: subscribing again
// could count each gain twice.
void RunObserver::WatchRecord() {
    PlayerStats* record = GameManager::PlayerData();
    if (record == _record) return;
    _record = record;
    if (!record) return;
    record->OnExperience.SubscribeOwned(this, kExperienceTag, [this](int now, int previous) {
        // Going from 100 to 120 adds 20; a reset from 120 to 0 adds nothing.
        if (now > previous) _outcome.experience += now - previous;
    });
    record->OnAddGold.SubscribeOwned(this, kGoldTag, [this](int amount) {
        if (amount > 0) _outcome.gold += amount;
        // Spending arrives as a negative amount, so subtracting it raises the total: -30 adds 30
        // to goldSpent.
        if (amount < 0) _outcome.goldSpent -= amount;
    });
    record->OnUnlockSkill.SubscribeOwned(this, kUnlockTag, [this] { ++_outcome.skillsUnlocked; });
}

void RunObserver::WatchSkills() {
    PlayerSkills* skills = PlayerSkills::Instance();
    // Also returns when there is neither an old nor a new instance. If the old one is gone, the
    // handle gives null, and a new instance differs from it and gets subscribed.
    if (skills == static_cast<PlayerSkills*>(_skills.Get())) return;
    _skills = engine::Handle<engine::Component>(skills);
    if (!skills) return;
    skills->OnEquipSkill.SubscribeOwned(this, kEquipTag, [this](int) { ++_outcome.skillsEquipped; });
    skills->OnUseSkill.SubscribeOwned(this, kUseTag, [this](int) { ++_outcome.skillUses; });
}

void RunObserver::WatchLevel() {
    auto* level = LevelGeneration::LevelPrefabSticher::Instance();
    if (level == AsLevel(_level.Get())) return;
    _level = engine::Handle<engine::Component>(level);
    _levelCleared = 0;
    if (!level) return;
    // Not reached without a generator, so the report keeps the last level known after the dungeon
    // scene is left.
    _outcome.dungeonLevel = level->DungeonLevel();
    level->OnEnterRoom.SubscribeOwned(this, kEnterRoomTag, [this](LevelGeneration::RoomPrefab*) { RoomEntered(); });
    level->OnBossRoomFinished.SubscribeOwned(this, kLevelTag, [this] {
        auto* current = AsLevel(_level.Get());
        // The new level's rooms start uncleared.
        _levelCleared = 0;
        // The generator is fetched through the handle when the event fires. Should it be gone, the
        // next level is taken as the last known one plus one: 3 gives 4.
        LevelCompleted(current ? current->DungeonLevel() : _outcome.dungeonLevel + 1);
    });
}

// Called from Begin and after a scene load. In a scene without a spawner hordePresent turns false,
// and AddOutcomeFields then leaves the horde out of the report.
void RunObserver::WatchHorde(engine::Engine& engine) {
    _horde = engine::Handle<engine::Component>(engine.ActiveScene().FindObjectOfType<HordeSpawner>());
    _outcome.hordePresent = static_cast<bool>(_horde.Get());
}

// Characters already tracked keep their stored health and death flag, so a scan between two frames
// loses no damage. Entries whose character is gone are dropped first, and the key set is then
// rebuilt from the rest.
void RunObserver::Refresh(engine::Engine& engine) {
    engine::Scene& scene = engine.ActiveScene();
    _scratch.clear();
    for (engine::Transform* root : scene.Roots())
        root->gameObject()->GetComponentsInChildren(_scratch, /*includeInactive=*/true);
    std::erase_if(_tracked, [](const Tracked& t) { return !t.character.Get(); });
    _known.clear();
    for (const Tracked& t : _tracked) _known.insert(t.character.Key());
    for (Character* c : _scratch) {
        const engine::Handle<Character> handle(c);
        // The insertion fails for a key that is already there, which skips tracked characters and
        // any the scan finds twice.
        if (!_known.insert(handle.Key()).second) continue;
        const Health* health = c->Health();
        // A newcomer starts from its present state: found at 40 of 100 health, the missing 60 are
        // not counted, and one already dead is no kill. Without a Health it is held at 0.
        _tracked.push_back({handle, health ? health->CurrentHealth() : 0.0f, c->IsDead(),
                            c->gameObject()->GetComponent<BossPhases>() != nullptr});
    }
    _framesSinceRefresh = 0;
    _framesSinceForced = 0;
    _objectsAtRefresh = scene.ObjectCount();
    _liveAtRefresh = engine::Object::LiveCount();
}

void RunObserver::AfterFrame(engine::Engine& engine) {
    const int loads = engine.Scenes().LoadCount();
    // _sceneLoads starts at -1, which no load count should equal, so the first call scans the
    // scene like a freshly loaded one.
    const bool newScene = loads != _sceneLoads;
    _sceneLoads = loads;
    if (newScene) {
        WatchHorde(engine);
        Refresh(engine);
    } else if (++_framesSinceRefresh >= kRefreshFrames) {
        // Nothing made or removed since the last look: no new character to find, no scan.
        const bool changed = engine.ActiveScene().ObjectCount() != _objectsAtRefresh ||
                             engine::Object::LiveCount() != _liveAtRefresh;
        // Adds the 30 frames of this look. If the counts stay unchanged, the 20th look in a row
        // reaches 600 and forces a scan.
        _framesSinceForced += _framesSinceRefresh;
        if (changed || _framesSinceForced >= kForcedRefreshFrames)
            Refresh(engine);
        else
            _framesSinceRefresh = 0;
    }
    WatchRecord();
    WatchLevel();
    WatchSkills();
    const WorldTally& tally = WorldTally::Counts();
    // These totals are assigned as differences from the baseline, not added up, so repeating this
    // after every frame counts nothing twice.
    _outcome.coinsPicked = tally.coinsPicked - _tallyAtBegin.coinsPicked;
    _outcome.chestsOpened = tally.chestsOpened - _tallyAtBegin.chestsOpened;
    _outcome.itemsEquipped = tally.itemsEquipped - _tallyAtBegin.itemsEquipped;
    _outcome.potionsUsed = tally.potionsUsed - _tallyAtBegin.potionsUsed;
    _outcome.statuesUsed = tally.statuesUsed - _tallyAtBegin.statuesUsed;

    GameManager* manager = GameManager::Instance();
    const Character* hero = manager ? manager->Player() : nullptr;
    for (Tracked& t : _tracked) {
        Character* c = t.character.Get();
        if (!c) continue;
        const Health* health = c->Health();
        const float now = health ? health->CurrentHealth() : 0.0f;
        const bool dead = c->IsDead();
        // Compares the health at the ends of two frames, so it sees the net change and not who
        // caused it: 80 to 65 counts 15, healing to 90 counts nothing, and a later drop to 70
        // counts 20. Healing and a blow within the same frame partly cancel out.
        if (now < t.health) {
            const double lost = static_cast<double>(t.health - now);
            if (c == hero) {
                _outcome.damageTaken += lost;
                Active();
            } else if (!OnHeroTeam(*c, hero)) {
                _outcome.damageDealt += lost;
                Active();
            }
        }
        // Counts the change from alive to dead, so a body lying there counts once, while a
        // character revived and killed again counts twice.
        if (dead && !t.dead) {
            if (c == hero) {
                ++_outcome.heroDeaths;
            } else if (!OnHeroTeam(*c, hero)) {
                ++_outcome.kills;
                if (t.boss) ++_outcome.bossesKilled;
            }
        }
        // Stored for allies too, so that one who later changes sides is measured from its present
        // health.
        t.health = now;
        t.dead = dead;
    }

    // Rooms cleared: the level's cleared flags only ever go up within one level.
    if (auto* level = AsLevel(_level.Get())) {
        int cleared = 0;
        const int rooms = static_cast<int>(level->LevelTree().size());
        for (int i = 0; i < rooms; ++i) cleared += level->Cleared(i) ? 1 : 0;
        // With 2 rooms counted before and 3 cleared now, 1 is added. A lower number adds nothing
        // but becomes the new base on the next line.
        if (cleared > _levelCleared) _outcome.roomsCleared += cleared - _levelCleared;
        _levelCleared = cleared;
        _outcome.dungeonLevel = level->DungeonLevel();
    }

    _outcome.breakablesBroken = BreakableObject::BrokenCount() - _brokenBefore;

    // Cleared after every frame, then filled by priority: the horde's result, the tutorial, a dead
    // hero, a fallen hero. The later checks test for an empty string, so an earlier reason is not
    // overwritten.
    _endReason = "";
    if (auto* horde = static_cast<HordeSpawner*>(_horde.Get())) {
        _outcome.hordeOutcome = HordeSpawner::OutcomeName(horde->Outcome());
        _outcome.hordeReleased = horde->ReleasedCount();
        _outcome.hordeKilled = horde->KilledCount();
        _outcome.hordeTotal = horde->TotalCount();
        if (horde->Outcome() == HordeSpawner::outcome::Won) _endReason = "hordeWon";
        if (horde->Outcome() == HordeSpawner::outcome::Lost) _endReason = "hordeLost";
    }
    if (const TutorialManager* tutorial = TutorialManager::Instance(); !*_endReason && tutorial && tutorial->Finished())
        _endReason = "tutorialFinished";
    // A fallen hero watching the advert that revives it is not counted as gone for good.
    if (hero && hero->IsDead() && !AdsManager::Service().Showing())
        _heroDeadSeconds += engine::Time::UnscaledDelta();
    else
        _heroDeadSeconds = 0.0;
    // The time counts without a break: a revival, a missing hero or an advert on screen sets it
    // back to 0. At 1/60 s a frame, 5 s take about 300 frames in a row.
    if (!*_endReason && _heroDeadSeconds >= kDeadHeroSeconds) _endReason = "heroDied";
    // A hero far below where it started has left the world and will never come back.
    if (hero != _fallWatch.Get()) {
        // The handle needs a non-const pointer, but it serves here just to recognise the hero
        // again.
        _fallWatch = engine::Handle<Character>(const_cast<Character*>(hero));
        // Measured once for each new hero, not per scene: one first seen at a height of 2 has
        // fallen once it is below -48.
        if (hero) _heroStartY = hero->transform()->Position().y;
    }
    if (!*_endReason && hero && hero->transform()->Position().y < _heroStartY - kFallenMetres) _endReason = "heroFell";
}

// The report must be a JSON object or null, since other kinds throw when indexed by a name. Keys
// already present are overwritten.
void AddOutcomeFields(nlohmann::json& report, const RunOutcome& o) {
    report["levelsCompleted"] = o.levelsCompleted;
    report["dungeonLevel"] = o.dungeonLevel;
    report["roomsEntered"] = o.roomsEntered;
    report["roomsCleared"] = o.roomsCleared;
    report["levelSeconds"] = o.levelSeconds;
    report["kills"] = o.kills;
    report["bossesKilled"] = o.bossesKilled;
    report["longestIdleSeconds"] = o.longestIdleSeconds;
    report["heroDeaths"] = o.heroDeaths;
    report["damageDealt"] = o.damageDealt;
    report["damageTaken"] = o.damageTaken;
    report["experience"] = o.experience;
    report["gold"] = o.gold;
    report["breakablesBroken"] = o.breakablesBroken;
    report["skillsUnlocked"] = o.skillsUnlocked;
    report["skillsEquipped"] = o.skillsEquipped;
    report["skillUses"] = o.skillUses;
    report["goldSpent"] = o.goldSpent;
    report["coinsPicked"] = o.coinsPicked;
    report["chestsOpened"] = o.chestsOpened;
    report["itemsEquipped"] = o.itemsEquipped;
    report["potionsUsed"] = o.potionsUsed;
    report["statuesUsed"] = o.statuesUsed;
    // Outside a horde scene the key is absent, not null or zero, so readers must test for it.
    if (o.hordePresent)
        report["horde"] = {{"outcome", o.hordeOutcome},
                           {"released", o.hordeReleased},
                           {"killed", o.hordeKilled},
                           {"total", o.hordeTotal}};
}
