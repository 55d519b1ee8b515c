/*
 * Runs the in-run display mostly by polling: every frame Update calls Refresh, which checks the
 * subscription to the player record, reads the hero, steps the fades and the item card, then
 * updates the enemy count, the banner and the game-over object. Experience, level-ups and skill
 * points come in through handlers on the record instead; these set texts, alphas and delays that
 * later StepFades calls run down. The "_shown" members remember what was last written, so an
 * unchanged value does not touch its text. Settings come from the game manager, with built-in
 * fallbacks when it has no setup.
 */
#include "game/ui/ui_manager.h"
#include "game/ui/stats_ui.h"

#include "game/core/effects/effect_settings.h"
#include "game/ui/messages_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/ai/horde_spawner.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/ui/messages_manager.h"
#include "game/dungeon/room_info.h"
#include "game/progression/equipment_item.h"
#include "game/progression/inventory.h"
#include "game/progression/inventory_item.h"
#include "game/progression/level_progress.h"
#include "game/progression/player_stats.h"
#include "game/ui/dynamic_bar.h"
#include "game/ui/floating_healthbar.h"
#include "game/ui/i_messages.h"

namespace {

constexpr float kBannerFade = 0.5f;  // the dungeon-level banner fades out over its last half second [Units: s]
// A handler is identified by its owner and one of these tags, so Subscribe and Unsubscribe must
// use the same tag for the same event.
constexpr int kExperienceTag = 1, kLevelUpTag = 2, kSkillPointsTag = 3;

UIManager* g_instance = nullptr;
// A service installed through SetCurrent, not owned here. While it is null, IMessages::Current
// falls back to the scene's messages manager.
IMessages* g_messages = nullptr;

float Fraction(float part, float whole) {
    // Written as a negated comparison so that a NaN whole gives 0, just like a zero or negative
    // one. A part of 30 in a whole of 120 gives 0.25, and 150 in 120 is held at 1.
    if (!(whole > 0.0f)) return 0.0f;
    const float f = part / whole;
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

int RoundUp(float value) {
    // 63.2 becomes 64 and 0.1 becomes 1, so a living hero never reads as zero; negative values and
    // NaN give 0.
    return value > 0.0f ? static_cast<int>(std::ceil(value)) : 0;
}

void SetActive(engine::GameObject* object, bool active) {
    // Accepts null, so callers can pass an optional authored reference straight from Get(). An
    // object already in the wanted state is left alone, which makes this cheap to call every
    // frame.
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

// Writes a whole number into a text only when it changed (short numbers stay in the string's own
// buffer, so this allocates nothing).
void ShowNumber(engine::Text* text, int value, int& shown) {
    // The caches passed as `shown` start at -1, which makes the first non-negative number count as
    // a change. With no text the cache stays as it was.
    if (!text || value == shown) return;
    shown = value;
    // The longest 32-bit int, -2147483648, takes 11 characters, so the conversion cannot run out
    // of room and only its end pointer is used.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text->SetText(std::string(buffer, end));
}

}  // namespace

namespace {
// The scene's messages manager as the HUD's message service.
class SceneMessages final : public IMessages {
public:
    void ShowNotification(std::string_view message) override {
        if (MessagesManager* m = MessagesManager::Instance()) m->DisplayNotification(std::string(message));
    }
    // The confirm action is moved on to the popup. With no manager in the scene the question is
    // dropped and the action never runs.
    void ShowConfirm(std::string_view message, std::function<void()> onConfirm) override {
        if (MessagesManager* m = MessagesManager::Instance())
            m->DisplayPopup(std::string(message), std::move(onConfirm), nullptr);
    }
};
}  // namespace

IMessages* IMessages::Current() {
    // An installed service wins over the scene's. The static adapter holds no state and looks the
    // manager up on each call, so it can outlive any scene; null tells callers such as TryGoHome
    // to use their own fallback.
    if (g_messages) return g_messages;
    static SceneMessages scene;
    return MessagesManager::Instance() ? &scene : nullptr;
}

void IMessages::SetCurrent(IMessages* messages) {
    // Only the pointer is kept: the caller must keep the service alive while it is installed and
    // pass null before destroying it.
    g_messages = messages;
}

UIManager* UIManager::Instance() {
    return g_instance;
}

UIManager::HeroFigures UIManager::FiguresOf(const Character* hero) {
    HeroFigures f;
    const ::Health* health = hero ? hero->Health() : nullptr;
    // No hero, or a hero without health, returns the default figures, with `present` false and
    // zeros throughout.
    if (!health) return f;
    f.present = true;
    f.dead = health->Dead();
    // The maximum is floored at 0 first because std::clamp needs its upper bound to be no lower
    // than its lower one.
    f.maxHealth = std::max(0.0f, health->MaxHealth());
    f.health = f.dead ? 0.0f : std::clamp(health->CurrentHealth(), 0.0f, f.maxHealth);
    f.shownHealth = RoundUp(f.health);
    f.shownMaxHealth = RoundUp(f.maxHealth);
    f.hasShield = health->MaxShield() > 0.0f;
    f.maxShield = std::max(0.0f, health->MaxShield());
    f.shield = f.hasShield && !f.dead ? std::clamp(health->Shield(), 0.0f, f.maxShield) : 0.0f;
    return f;
}

UIManager::ExperienceFigures UIManager::ExperienceOf(const LevelProgress* curve, int experience) {
    ExperienceFigures f;
    // Without a usable curve the bar reads level 1, full, with both ends at 0.
    if (!curve || curve->LevelCap() < 1) {
        f.fill = 1.0f;
        return f;
    }
    // The curve counts levels from 0 and the display from 1. If index 1 begins at 100 and index 2
    // at 300, then 150 experience floors to index 1, shows level 2 and fills (150 - 100) / (300 -
    // 100) = 0.25.
    const int level = curve->GetLevelByExperience(experience, LevelProgress::levelRound::Floor, true);
    f.level = level + 1;
    f.start = curve->GetExperienceByLevel(level);
    // With a cap of 10 the last index is 9, and 9 + 1 >= 10 stops the curve from being asked for
    // index 10.
    const bool capped = level + 1 >= curve->LevelCap();
    f.next = capped ? f.start : curve->GetExperienceByLevel(level + 1);
    // At the cap, or where the curve does not rise, there is no span to divide: the bar is full.
    f.fill = f.next > f.start ? Fraction(static_cast<float>(experience - f.start), static_cast<float>(f.next - f.start))
                              : 1.0f;
    return f;
}

int UIManager::RoomEnemies(const LevelGeneration::RoomInfo& room) {
    if (room.node < 0 || room.cleared || room.enemiesLeft <= 0) return kNoCount;
    return room.enemiesLeft;
}

int UIManager::HordeEnemies(const HordeSpawner& horde) {
    if (horde.TotalCount() <= 0) return kNoCount;
    // A horde whose members are all killed gives 0, not kNoCount, so its line stays visible,
    // unlike that of a finished room. The floor covers a kill count above the total.
    return std::max(0, horde.TotalCount() - horde.KilledCount());
}

std::string UIManager::EnemiesText(int count) {
    return "Enemies " + std::to_string(count);
}

std::string UIManager::LevelText(int level) {
    return "Level " + std::to_string(level);
}

std::string UIManager::HealthText(int health, int maxHealth) {
    return std::to_string(health) + " / " + std::to_string(maxHealth);
}

UIManager::UIManager() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void UIManager::Fields(engine::Binder& b) {
    b("_healthBar", _healthBar);
    b("_shieldBar", _shieldBar);
    b("_healthLabel", _healthLabel);
    b("_shieldPanel", _shieldPanel);
    b("_experienceBar", _experienceBar);
    b("_level", _level);
    b("_levelPreText", _levelPreText);
    b("_previousExperienceText", _previousExperienceText);
    b("_nextExperienceText", _nextExperienceText);
    b("_currentExperienceText", _currentExperienceText);
    b("_skillPointsIndicator", _skillPointsIndicator);
    b("_noSkillPointsIndicator", _noSkillPointsIndicator);
    b("_levelUpIndicator", _levelUpIndicator);
    b("_floatingExperienceCanvas", _floatingExperienceCanvas);
    b("_floatingExperienceText", _floatingExperienceText);
    b("_floatingExperienceSubText", _floatingExperienceSubText);
    b("_flashDamage", _flashDamage);
    b("_pickableFade", _pickableFade);
    b("_itemCard", _itemCard);
    b("_equippedCard", _equippedCard);
    b("_itemCardName", _itemCardName);
    b("_itemCardStats", _itemCardStats);
    b("_equippedCardName", _equippedCardName);
    b("_equippedCardStats", _equippedCardStats);
    b("_worldCanvas", _worldCanvas);
    b("_enemiesPanel", _enemiesPanel);
    b("_enemies", _enemies);
    b("_bannerPanel", _bannerPanel);
    b("_banner", _banner);
    b("_gameOver", _gameOver);
    b("_keysCounter", _keysCounter);
    b("bannerTime", bannerTime);
    // The limits are checked only while values are being read in, not when the fields are written
    // out.
    if (b.Reading()) {
        b.RequireRange("bannerTime", bannerTime, 0.0f, 60.0f);
        b.RequireRange("_pickableFade", _pickableFade, 0.0f, 60.0f);
    }
}

void UIManager::Awake() {
    g_instance = this;
}

void UIManager::OnDestroy() {
    // The handlers capture `this`, so they have to be off the record before the object goes away.
    Unsubscribe();
    // A newer HUD may already have taken the slot in its Awake; the comparison keeps the older one
    // from clearing it.
    if (g_instance == this) g_instance = nullptr;
}

void UIManager::Start() {
    SetActive(_bannerPanel.Get(), false);
    SetActive(_enemiesPanel.Get(), false);
    SetActive(_gameOver.Get(), false);
    if (engine::CanvasGroup* group = _floatingExperienceCanvas.Get()) group->SetAlpha(0.0f);
    if (engine::Image* flash = _flashDamage.Get()) flash->SetAlpha(0.0f);
    if (engine::CanvasGroup* banner = _levelUpIndicator.Get()) SetActive(banner->gameObject(), false);
    SetActive(_itemCard.Get(), false);
    SetActive(_equippedCard.Get(), false);
    Subscribe();
    // The record's events report only later changes, so the present skill points and experience
    // have to be read once here.
    RefreshSkillPoints();
    RefreshExperience();
    // A zero step fills in the readouts without running any timer down. It comes before Settle so
    // that the bars already hold the hero's values.
    Refresh(0.0f);
    // The bars start where the hero stands, not filling up from their authored value.
    if (auto* bar = _healthBar.Get()) bar->Settle();
    if (auto* bar = _shieldBar.Get()) bar->Settle();
}

void UIManager::Subscribe() {
    // The record can be replaced (a new run) without telling anyone: the HUD asks the current
    // one whether it still holds this HUD's handlers, never touching a record it cannot see.
    PlayerStats* record = GameManager::PlayerData();
    // One tag stands for all three, since the three handlers are added and removed together. This
    // check makes the call from every Refresh cheap.
    if (record && record->OnExperience.IsSubscribed(this, kExperienceTag)) return;
    Unsubscribe();
    _record = record;
    if (!record) return;
    record->OnExperience.SubscribeOwned(this, kExperienceTag, [this](int now, int before) { OnExperience(now, before); });
    record->OnLevelUp.SubscribeOwned(this, kLevelUpTag, [this](int) { OnLevelUp(); });
    record->OnSkillPointsChange.SubscribeOwned(this, kSkillPointsTag, [this] { RefreshSkillPoints(); });
}

void UIManager::Unsubscribe() {
    // The stored pointer is only compared here: a record that is no longer the current one may be
    // gone, so it is forgotten without being dereferenced.
    if (!_record || _record != GameManager::PlayerData()) {
        _record = nullptr;
        return;
    }
    _record->OnExperience.Unsubscribe(this, kExperienceTag);
    _record->OnLevelUp.Unsubscribe(this, kLevelUpTag);
    _record->OnSkillPointsChange.Unsubscribe(this, kSkillPointsTag);
    _record = nullptr;
}

void UIManager::Update() {
    Refresh(engine::Time::FrameDelta());
}

// ---- experience, skill points, level up ----

void UIManager::OnExperience(int newExperience, int previousExperience) {
    const int gained = newExperience - previousExperience;
    // A gain that arrives during a count extends it: with 12 of 30 shown, 20 more moves the target
    // to 50 and the number goes on from 12. Otherwise the count restarts from zero.
    if (_updatingExperience) {
        _targetExperience += gained;
    } else {
        _targetExperience = gained;
        _currentExperience = 0.0f;
        // Resetting the cache makes the next number get written even if it equals the last one
        // shown. The sub-text is switched on again because NotificationText hides it.
        _shownFloatingNumber = -1;
        if (engine::Text* sub = _floatingExperienceSubText.Get()) SetActive(sub->gameObject(), true);
    }
    if (gained != 0) {
        _updatingExperience = true;
        const GameManager* manager = GameManager::Instance();
        // Each gain restarts the delay and brings the group back to full alpha, so a run of gains
        // keeps the number on screen. With no setup the delay is 0 and fading starts at the next
        // step.
        _currentFloatingExperienceDelay =
            manager && manager->HasSetup() ? manager->UISettings().FloatingExperienceFadeDelay() : 0.0f;
        if (engine::CanvasGroup* group = _floatingExperienceCanvas.Get()) group->SetAlpha(1.0f);
    }
    RefreshExperience();
}

void UIManager::RefreshExperience() {
    const PlayerStats* record = GameManager::PlayerData();
    const int experience = record ? record->Experience() : 0;
    const ExperienceFigures f = ExperienceOf(record ? record->GetContext().levelProgress : nullptr, experience);
    if (engine::Image* bar = _experienceBar.Get()) bar->SetFillAmount(f.fill);
    // The comparison is on the number alone, so the prefix and level are joined into a string only
    // when the level changes.
    if (engine::Text* level = _level.Get(); level && f.level != _shownLevel) {
        _shownLevel = f.level;
        level->SetText(_levelPreText + std::to_string(f.level));
    }
    ShowNumber(_previousExperienceText.Get(), f.start, _shownStart);
    ShowNumber(_nextExperienceText.Get(), f.next, _shownNext);
    ShowNumber(_currentExperienceText.Get(), experience, _shownCurrent);
}

void UIManager::RefreshSkillPoints() {
    const PlayerStats* record = GameManager::PlayerData();
    const int points = record ? record->SkillPoints() : 0;
    // The two conditions are opposites, so one indicator is on while the other is off; a missing
    // record counts as zero points.
    SetActive(_skillPointsIndicator.Get(), points > 0);
    SetActive(_noSkillPointsIndicator.Get(), points <= 0);
}

void UIManager::OnLevelUp() {
    engine::CanvasGroup* banner = _levelUpIndicator.Get();
    if (!banner) return;
    SetActive(banner->gameObject(), true);
    // An earlier fade leaves the alpha at 0, so it must be restored along with the active state.
    banner->SetAlpha(1.0f);
    GameManager* manager = GameManager::Instance();
    if (!manager || !manager->HasSetup()) {
        _currentLevelUpDelay = 0.0f;
        return;
    }
    manager->FreezeGame(manager->Setup().LevelUpFreezeTime());
    _currentLevelUpDelay = manager->UISettings().FloatingLevelUpFadeDelay();
    manager->AudioSettings().LevelUpAudio().Play();
}

void UIManager::NotificationText(std::string_view message) {
    if (message.empty()) return;
    if (engine::Text* text = _floatingExperienceText.Get()) text->SetText(std::string(message));
    // The message shares its text with the experience count. Ending the count stops StepFades from
    // overwriting the message, and the next gain then starts again from zero.
    _shownFloatingNumber = -1;
    _updatingExperience = false;
    const GameManager* manager = GameManager::Instance();
    _currentFloatingExperienceDelay =
        manager && manager->HasSetup() ? manager->UISettings().FloatingExperienceFadeDelay() : 0.0f;
    if (engine::CanvasGroup* group = _floatingExperienceCanvas.Get()) group->SetAlpha(1.0f);
    if (engine::Text* sub = _floatingExperienceSubText.Get()) SetActive(sub->gameObject(), false);
}

void UIManager::FlashDamage() {
    // A second hit during a flash sets the strength back to 1 instead of adding to it. Without the
    // image the strength stays 0.
    if (_flashDamage.Get()) _currentFlashDamageTime = 1.0f;
}

void UIManager::StepFades(float dt) {
    const GameManager* manager = GameManager::Instance();
    const bool tuned = manager && manager->HasSetup();
    // Damage flash.
    if (engine::Image* flash = _flashDamage.Get(); flash && _currentFlashDamageTime > 0.0f) {
        const float speed = tuned ? manager->UISettings().FlashDamageFadeSpeed() : 1.0f;
        const float opacity = tuned ? manager->UISettings().FlashDamageOpacity() : 0.5f;
        // The alpha is the product of three factors: an opacity of 0.5 at strength 0.8 with a
        // player setting of 1 gives 0.4. At a fade speed of 2 the strength falls from 1 to 0 in
        // half a second.
        flash->SetAlpha(opacity * _currentFlashDamageTime * EffectSettings::DamageFlashStrength());
        _currentFlashDamageTime = std::max(0.0f, _currentFlashDamageTime - dt * speed);
        // The alpha above came from the strength before this step, and the block is skipped once
        // the strength is 0, so the last trace has to be cleared here.
        if (_currentFlashDamageTime <= 0.0f) flash->SetAlpha(0.0f);
    }
    // Floating experience number or notification.
    if (_updatingExperience) {
        const float speed = tuned ? manager->UISettings().FloatingExperienceTextSpeed() : 1.0f;
        // The count runs as a float so that slow speeds still add up between frames; the cast
        // below drops the fraction, so 3.7 shows 3. The minimum stops it at the target.
        _currentExperience = std::min(static_cast<float>(_targetExperience), _currentExperience + speed * dt);
        ShowNumber(_floatingExperienceText.Get(), static_cast<int>(_currentExperience), _shownFloatingNumber);
    }
    // The delay goes on falling below zero; once the group is transparent, the alpha test below
    // ends the work.
    _currentFloatingExperienceDelay -= dt;
    if (engine::CanvasGroup* group = _floatingExperienceCanvas.Get();
        group && _currentFloatingExperienceDelay <= 0.0f && group->Alpha() > 0.0f) {
        const float speed = tuned ? manager->UISettings().FloatingExperineceFadeSpeed() : 1.0f;
        group->SetAlpha(std::max(0.0f, group->Alpha() - dt * speed));
        // A fully faded number closes the count, so the next gain starts a new one and does not
        // add to a total the player no longer sees.
        if (group->Alpha() <= 0.0f) _updatingExperience = false;
    }
    // Level-up banner.
    if (engine::CanvasGroup* banner = _levelUpIndicator.Get(); banner && banner->gameObject()->ActiveSelf()) {
        _currentLevelUpDelay -= dt;
        if (_currentLevelUpDelay <= 0.0f) {
            const float speed = tuned ? manager->UISettings().FloatingLevelUpFadeSpeed() : 1.0f;
            banner->SetAlpha(std::max(0.0f, banner->Alpha() - dt * speed));
            // Switching the object off also ends this block's work, since the delay and the fade
            // run only while the banner is active.
            if (banner->Alpha() <= 0.0f) banner->gameObject()->SetActive(false);
        }
    }
}

// ---- item card ----

UIManager::ItemCard UIManager::CardOf(const InventoryItem& item) {
    ItemCard card;
    card.name = item.Name();
    const auto* piece = dynamic_cast<const EquipmentItem*>(&item);
    // Anything that is not equipment gets a card with a name and an empty stats text.
    if (!piece) return card;
    const CharacterStats& s = piece->StatsBoost();
    // The order of this array is the order of the lines on the card.
    const std::pair<const char*, float> stats[] = {
        {"Health", s.Health()},          {"Shield", s.Shield()},       {"Damage", s.Damage()},
        {"Speed", s.ForwardSpeed()},     {"Shield recovery", s.ShieldRecoverySpeed()}};
    char buffer[48];
    for (const auto& [name, value] : stats) {
        if (value == 0.0f) continue;
        // "%+g" writes the sign and drops trailing zeros: 4 gives "Damage +4" and -0.5 gives
        // "Speed -0.5". The longest label has 15 characters, so a line fits the buffer easily.
        std::snprintf(buffer, sizeof buffer, "%s %+g", name, static_cast<double>(value));
        if (!card.stats.empty()) card.stats += '\n';
        card.stats += buffer;
    }
    return card;
}

void UIManager::ShowItemCard(const ItemCard& offered, const ItemCard* equipped) {
    _showingPickableUi = true;
    // Each request restarts the countdown, so a card asked for every frame stays up. The texts
    // below are compared first because those repeated calls mostly carry the same card.
    _currentPickableFade = _pickableFade;
    SetActive(_itemCard.Get(), true);
    if (engine::Text* t = _itemCardName.Get(); t && t->String() != offered.name) t->SetText(offered.name);
    if (engine::Text* t = _itemCardStats.Get(); t && t->String() != offered.stats) t->SetText(offered.stats);
    // A null `equipped` hides the comparison card at once, even if the previous request had shown
    // one.
    SetActive(_equippedCard.Get(), equipped != nullptr);
    if (!equipped) return;
    if (engine::Text* t = _equippedCardName.Get(); t && t->String() != equipped->name) t->SetText(equipped->name);
    if (engine::Text* t = _equippedCardStats.Get(); t && t->String() != equipped->stats) t->SetText(equipped->stats);
}

void UIManager::StepItemCard(float dt) {
    if (!_showingPickableUi) {
        SetActive(_itemCard.Get(), false);
        SetActive(_equippedCard.Get(), false);
        return;
    }
    _currentPickableFade -= dt;
    // Running out only clears the flag; the cards are hidden on the following step. With 0.25 s
    // and steps of 0.1 s the third step clears it and the fourth hides them. This extra step also
    // keeps a card steady with a fade time of 0 when it is requested every frame.
    if (_currentPickableFade <= 0.0f) _showingPickableUi = false;
}

// ---- floating health bars ----

Tolvern::UI::FloatingHealthbar* UIManager::GetHealthbar() {
    // There is no separate free list: an inactive bar is a free one. Code that hides a bar still
    // in use would therefore offer it to the next caller.
    for (const auto& handle : _healthbars) {
        auto* bar = static_cast<Tolvern::UI::FloatingHealthbar*>(handle.Get());
        if (bar && !bar->gameObject()->ActiveSelf()) {
            bar->gameObject()->SetActive(true);
            return bar;
        }
    }
    const GameManager* manager = GameManager::Instance();
    const engine::Template* prefab =
        manager && manager->HasSetup() ? manager->UISettings().HealthbarPrefab().Get() : nullptr;
    engine::Scene* scene = gameObject()->Scene();
    if (!prefab || !scene) return nullptr;
    // Without an authored world canvas the bars are placed under the HUD's own object.
    engine::GameObject* parent = _worldCanvas.Get() ? _worldCanvas.Get() : gameObject();
    engine::GameObject* made = engine::Instantiate(*scene, *prefab, parent->transform());
    auto* bar = made ? made->GetComponent<Tolvern::UI::FloatingHealthbar>() : nullptr;
    if (!bar) {
        engine::Log::Error("UIManager: the health bar template has no FloatingHealthbar");
        // The instance is already in the scene, so one without the component must be destroyed or
        // it would stay there unused.
        if (made) scene->Destroy(made);
        return nullptr;
    }
    SetActive(made, true);
    // Dead handles (bars destroyed with their scene) make room first.
    std::erase_if(_healthbars, [](const engine::Handle<engine::Component>& h) { return !h.Get(); });
    _healthbars.emplace_back(bar);
    return bar;
}

void UIManager::ReturnHealthbar(Tolvern::UI::FloatingHealthbar* bar) {
    if (!bar) return;
    // Release comes before the object is switched off, because being inactive is what lets
    // GetHealthbar hand the bar out again.
    bar->Release();
    SetActive(bar->gameObject(), false);
}

int UIManager::HealthbarsOut() const {
    int out = 0;
    for (const auto& handle : _healthbars)
        if (const auto* bar = handle.Get(); bar && bar->gameObject()->ActiveSelf()) ++out;
    return out;
}

// ---- going home ----

void UIManager::TryGoHome() {
    const GameManager* manager = GameManager::Instance();
    const std::string_view question =
        manager && manager->HasSetup() ? std::string_view(manager->UISettings().GoHomeMessageConfirmation()) : "";
    if (IMessages* messages = IMessages::Current()) {
        // The answer may come after this HUD is gone, so the callback captures nothing and looks
        // up the current instance when it runs.
        messages->ShowConfirm(question, [] {
            if (UIManager* hud = UIManager::Instance()) hud->ConfirmHome();
        });
        return;
    }
    engine::Log::Warning("UIManager: no message service to confirm going home; staying in the run");
}

void UIManager::ConfirmHome() {
    if (GameManager* manager = GameManager::Instance()) manager->GoHome();
}

void UIManager::ShowNotEnoughGoldNotification() {
    const GameManager* manager = GameManager::Instance();
    const std::string_view message =
        manager && manager->HasSetup() ? std::string_view(manager->UISettings().NotEnoughGoldMessage()) : "";
    // With no message service the HUD shows the message in its own floating text.
    if (IMessages* messages = IMessages::Current())
        messages->ShowNotification(message);
    else
        NotificationText(message);
}

// ---- every frame ----

int UIManager::CurrentEnemies() {
    if (!_lookedUp) {
        // Scenes place their singletons together, so one look-up when first needed finds them.
        _lookedUp = true;
        if (engine::Scene* scene = gameObject()->Scene())
            _horde = engine::Handle<engine::Component>(scene->FindObjectOfType<HordeSpawner>());
    }
    // A horde takes precedence over rooms. The downcast holds because the handle is only ever
    // filled with a HordeSpawner.
    if (const auto* horde = static_cast<const HordeSpawner*>(_horde.Get())) return HordeEnemies(*horde);
    LevelGeneration::LevelPrefabSticher* sticher = LevelGeneration::LevelPrefabSticher::Instance();
    if (!sticher) return kNoCount;
    const int node = sticher->CurrentlyClearingRoom();
    return node < 0 ? kNoCount : RoomEnemies(sticher->Room(node));
}

void UIManager::UpdateBanner(float dt) {
    engine::Text* banner = _banner.Get();
    LevelGeneration::LevelPrefabSticher* sticher = LevelGeneration::LevelPrefabSticher::Instance();
    // Waits until the dungeon has rooms. Since `_bannerLevel` starts at 0, reaching level 1
    // already counts as a change and raises the banner.
    if (sticher && sticher->RoomCount() > 0) {
        const int level = sticher->DungeonLevel();
        if (level != _bannerLevel) {
            _bannerLevel = level;
            _bannerLeft = bannerTime;
            if (banner) banner->SetText(LevelText(level));
        }
    }
    // A negative step is treated as 0 so that it cannot lengthen the banner's time.
    if (_bannerLeft > 0.0f) _bannerLeft = std::max(0.0f, _bannerLeft - std::max(dt, 0.0f));
    engine::GameObject* panel = _bannerPanel.Get();
    SetActive(panel, _bannerLeft > 0.0f);
    // With 2 s of banner time the alpha stays at 1 until 0.5 s are left; at 0.25 s it is 0.25 /
    // 0.5 = 0.5.
    if (engine::CanvasGroup* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr)
        group->SetAlpha(std::min(1.0f, _bannerLeft / kBannerFade));
}

void UIManager::RefreshHealth() {
    const GameManager* manager = GameManager::Instance();
    _hero = FiguresOf(manager ? manager->Player() : nullptr);
    if (auto* bar = _healthBar.Get()) {
        // The maximum goes in before the value, so the value is set against the present hero's
        // maximum.
        bar->SetMaxValue(_hero.maxHealth);
        bar->SetValue(_hero.health);
    }
    if (auto* bar = _shieldBar.Get()) {
        bar->SetMaxValue(_hero.maxShield);
        bar->SetValue(_hero.shield);
    }
    if (engine::Text* label = _healthLabel.Get();
        label && (_hero.shownHealth != _shownHealth || _hero.shownMaxHealth != _shownMaxHealth)) {
        _shownHealth = _hero.shownHealth;
        _shownMaxHealth = _hero.shownMaxHealth;
        // Losing the hero turns both figures to 0, which counts as a change and blanks the label.
        label->SetText(_hero.present ? HealthText(_hero.shownHealth, _hero.shownMaxHealth) : std::string());
    }
    SetActive(_shieldPanel.Get(), _hero.hasShield);
}

void UIManager::Refresh(float dt) {
    Subscribe();  // a record made after the HUD woke (or a new one) is picked up
    // Fills `_hero`, which the game-over test at the end of this method reads, so it has to run
    // first.
    RefreshHealth();
    if (InventoryItemUI* keys = _keysCounter.Get() ? _keysCounter.Get()->GetComponent<InventoryItemUI>() : nullptr) {
        const GameManager* game = GameManager::Instance();
        Character* hero = game ? game->Player() : nullptr;
        Inventory* inventory = hero ? &hero->Inventory() : nullptr;
        // Setup runs only when the hero's inventory is a different one from that being watched,
        // including null when there is no hero.
        if (keys->Watching() != inventory) keys->Setup(inventory);
    }
    StepFades(dt);
    StepItemCard(dt);

    const int enemies = CurrentEnemies();
    if (engine::Text* text = _enemies.Get(); text && enemies != _shownEnemies && enemies != kNoCount)
        text->SetText(EnemiesText(enemies));
    SetActive(_enemiesPanel.Get(), enemies != kNoCount);
    // Stored even when there is nothing to count, so a new fight that begins with the same number
    // as an earlier one writes its text again.
    _shownEnemies = enemies;

    UpdateBanner(dt);
    const GameManager* manager = GameManager::Instance();
    // Evaluated afresh each frame, so the object disappears again once the hero is alive and the
    // manager no longer reports game over.
    SetActive(_gameOver.Get(), _hero.dead || (manager && manager->IsGameOver()));
}
