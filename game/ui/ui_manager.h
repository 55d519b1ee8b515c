#pragma once
// UIManager: the in-run heads-up display of the dungeon, arena and horde scenes (one per scene;
// Instance() is the newest one alive).
//
//  - The hero's health and shield bars (DynamicFillBars; "current / max" on the health bar; the
//    shield bar shown only when the hero can carry a shield), read from the hero every frame.
//  - The experience bar with "LV n" (the level the experience stands at, counted from 1), the
//    skill-point indicators, and the floating text that counts gained experience up or shows a
//    short notification (NotificationText), fading out after GameSetup's delays.
//  - The level-up banner: shown on a level-up, which also freezes the game for GameSetup's
//    `_levelUpFreezeTime` and plays the level-up sound; it fades out after its delay.
//  - The red damage flash (FlashDamage, called when the hero loses health): alpha =
//    `_flashDamageOpacity` x strength x the player's damage-flash strength, the strength falling at `_flashDamageFadeSpeed` per second.
//  - The item card with its comparison card (ShowItemCard, requested every frame it is wanted; it
//    disappears `_pickableFade` seconds after the last request).
//  - "Enemies N" while a room (or a horde) is being cleared, the "Level N" banner when a new
//    dungeon level stands, "Game over" while the hero is dead.
//  - The pool of floating health bars (GetHealthbar / ReturnHealthbar) under `_worldCanvas`.
//  - Going home after a confirmation through the message service (IMessages).
// Numbers are written into texts only when they change, so a steady frame lays nothing out again
// and allocates nothing.
//
// Authored fields (each optional): "_healthBar", "_shieldBar" (DynamicFillBar), "_healthLabel"
// (Text), "_shieldPanel" (GameObject), "_experienceBar" (Image), "_level" (Text), "_levelPreText",
// "_previousExperienceText", "_nextExperienceText", "_currentExperienceText" (Texts),
// "_skillPointsIndicator", "_noSkillPointsIndicator" (GameObjects), "_levelUpIndicator",
// "_floatingExperienceCanvas" (CanvasGroups), "_floatingExperienceText",
// "_floatingExperienceSubText" (Texts), "_flashDamage" (Image), "_pickableFade" [Units: s],
// "_itemCard", "_equippedCard" (GameObjects), "_itemCardName", "_itemCardStats",
// "_equippedCardName", "_equippedCardStats" (Texts), "_worldCanvas" (GameObject),
// "_enemiesPanel", "_enemies", "_bannerPanel", "_banner", "_gameOver", "bannerTime" [Units: s],
// "_keysCounter" (an object with an InventoryItemUI, kept on the hero's inventory, whichever hero is the player).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/dynamic_bar.h"

class Character;
class HordeSpawner;
class InventoryItem;
class LevelProgress;
class PlayerStats;

namespace LevelGeneration {
struct RoomInfo;
}  // namespace LevelGeneration

namespace Tolvern::UI {
class FloatingHealthbar;
}  // namespace Tolvern::UI

class UIManager : public engine::Component {
    QUILLO_COMPONENT(UIManager)

public:
    // What the HUD shows of the hero.
    struct HeroFigures {
        bool present = false;    // there is a hero with health
        float health = 0;        // current health [0 when dead]
        float maxHealth = 0;
        int shownHealth = 0;     // current health, rounded up (a scratch of health left shows 1)
        int shownMaxHealth = 0;  // rounded up
        bool hasShield = false;  // the hero can carry a shield (maximum shield > 0)
        float shield = 0, maxShield = 0;
        bool dead = false;
    };
    // How the experience bar reads.
    struct ExperienceFigures {
        int level = 1;      // shown after "LV ": the level the experience stands at, from 1
        int start = 0;      // experience at which that level began
        int next = 0;       // experience of the next level (== start at the cap)
        float fill = 0.0f;  // progress within the level [Limit: 0..1; 1 at the cap or on a flat curve]
    };
    // One item card's lines.
    struct ItemCard {
        std::string name;
        std::string stats;  // one stat per line
    };
    // Nothing to count: the enemies line is hidden.
    static constexpr int kNoCount = -1;

    static UIManager* Instance();

    static HeroFigures FiguresOf(const Character* hero);
    static ExperienceFigures ExperienceOf(const LevelProgress* curve, int experience);
    // Enemies left in `room` while it is being cleared; kNoCount outside a room, in a cleared one,
    // or once none are left.
    static int RoomEnemies(const LevelGeneration::RoomInfo& room);
    // Horde characters not yet killed; kNoCount for a horde that made nobody.
    static int HordeEnemies(const HordeSpawner& horde);
    // "Enemies 3", "Level 2", "64 / 100".
    static std::string EnemiesText(int count);
    static std::string LevelText(int level);
    static std::string HealthText(int health, int maxHealth);
    // An item's card: its name, and for a piece of equipment one "Damage +4" line per stat it
    // changes (nothing for a stat it leaves alone).
    static ItemCard CardOf(const InventoryItem& item);

    UIManager();
    void Fields(engine::Binder& b) override;

    float bannerTime = 2.0f;  // [Units: s] [Limit: >= 0]

    // ---- operations ----
    void FlashDamage();
    void NotificationText(std::string_view message);
    // Requests the item card for this frame: `offered`, compared with `equipped` when given.
    void ShowItemCard(const ItemCard& offered, const ItemCard* equipped);
    // A floating health bar out of the pool, active under the world canvas (null when the setup
    // names no bar template).
    Tolvern::UI::FloatingHealthbar* GetHealthbar();
    // Back into the pool: released, hidden, reused by a later GetHealthbar.
    void ReturnHealthbar(Tolvern::UI::FloatingHealthbar* bar);
    // Asks through the message service to leave the run; ConfirmHome goes home.
    void TryGoHome();
    void ConfirmHome();
    void ShowNotEnoughGoldNotification();

    // ---- what is shown (tests, tools) ----
    const HeroFigures& ShownHero() const { return _hero; }
    int ShownEnemies() const { return _shownEnemies; }
    int BannerLevel() const { return _bannerLevel; }
    bool BannerShowing() const { return _bannerLeft > 0.0f; }
    float FlashStrength() const { return _currentFlashDamageTime; }
    float ShownExperience() const { return _currentExperience; }
    int TargetExperience() const { return _targetExperience; }
    bool CountingExperience() const { return _updatingExperience; }
    bool ItemCardWanted() const { return _showingPickableUi; }
    int HealthbarsOut() const;
    int HealthbarsMade() const { return static_cast<int>(_healthbars.size()); }

    // Reads the game and updates the parts (every frame).
    void Refresh(float dt);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();
    void OnExperience(int newExperience, int previousExperience);
    void OnLevelUp();
    void RefreshExperience();
    void RefreshSkillPoints();
    void RefreshHealth();
    void StepFades(float dt);
    void StepItemCard(float dt);
    int CurrentEnemies();
    void UpdateBanner(float dt);

    // health
    engine::ObjectRef<Tolvern::UI::DynamicFillBar> _healthBar;
    engine::ObjectRef<Tolvern::UI::DynamicFillBar> _shieldBar;
    engine::ObjectRef<engine::Text> _healthLabel;
    engine::ObjectRef<engine::GameObject> _shieldPanel;
    // experience
    engine::ObjectRef<engine::Image> _experienceBar;
    engine::ObjectRef<engine::Text> _level;
    std::string _levelPreText = "LV ";
    engine::ObjectRef<engine::Text> _previousExperienceText, _nextExperienceText, _currentExperienceText;
    engine::ObjectRef<engine::GameObject> _skillPointsIndicator, _noSkillPointsIndicator;
    engine::ObjectRef<engine::CanvasGroup> _levelUpIndicator;
    engine::ObjectRef<engine::CanvasGroup> _floatingExperienceCanvas;
    engine::ObjectRef<engine::Text> _floatingExperienceText, _floatingExperienceSubText;
    // flash
    engine::ObjectRef<engine::Image> _flashDamage;
    // item card
    float _pickableFade = 0.25f;  // [Units: s] [Limit: >= 0]
    engine::ObjectRef<engine::GameObject> _itemCard, _equippedCard;
    engine::ObjectRef<engine::Text> _itemCardName, _itemCardStats, _equippedCardName, _equippedCardStats;
    // floating health bars
    engine::ObjectRef<engine::GameObject> _worldCanvas;
    // room and level readouts
    engine::ObjectRef<engine::GameObject> _enemiesPanel;
    engine::ObjectRef<engine::Text> _enemies;
    engine::ObjectRef<engine::GameObject> _bannerPanel;
    engine::ObjectRef<engine::Text> _banner;
    engine::ObjectRef<engine::GameObject> _gameOver;
    engine::ObjectRef<engine::GameObject> _keysCounter;  // holds an InventoryItemUI

    // run state
    engine::Handle<engine::Component> _horde;
    bool _lookedUp = false;
    PlayerStats* _record = nullptr;  // the player record subscribed to (compared, used only while current)
    HeroFigures _hero;
    int _shownHealth = -1, _shownMaxHealth = -1;
    int _shownEnemies = kNoCount;
    int _bannerLevel = 0;
    float _bannerLeft = 0.0f;
    float _currentFlashDamageTime = 0.0f;
    bool _showingPickableUi = false;
    float _currentPickableFade = 0.0f;
    bool _updatingExperience = false;
    int _targetExperience = 0;
    float _currentExperience = 0.0f;
    int _shownFloatingNumber = -1;
    float _currentFloatingExperienceDelay = 0.0f;
    float _currentLevelUpDelay = 0.0f;
    int _shownLevel = -1, _shownStart = -1, _shownNext = -1, _shownCurrent = -1;
    std::vector<engine::Handle<engine::Component>> _healthbars;
};
