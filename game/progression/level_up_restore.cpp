/*
 * Heals the game manager's player when a change of experience crosses into a higher level of the
 * record's curve. Activate subscribes ExperienceChanged to the current player record, and
 * Deactivate drops the subscription only if that record is still the live one.
 */
#include "game/progression/level_up_restore.h"

#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/progression/level_progress.h"
#include "game/progression/player_stats.h"

namespace {
constexpr int kExperienceTag = 0;
}

void LevelUpRestore::Activate(Character* caster) {
    Skill::Activate(caster);
    _record = GameManager::PlayerData();
    if (_record)
        _record->OnExperience.SubscribeOwned(this, kExperienceTag,
                                             [this](int now, int previous) { ExperienceChanged(now, previous); });
}

void LevelUpRestore::Deactivate() {
    if (_record && _record == GameManager::PlayerData()) _record->OnExperience.Unsubscribe(this, kExperienceTag);
    _record = nullptr;
    Skill::Deactivate();
}

void LevelUpRestore::ExperienceChanged(int newExperience, int previousExperience) {
    const LevelProgress* curve = _record ? _record->GetContext().levelProgress : nullptr;
    // Gains inside one level and losses of experience both stop here. Several levels gained in one
    // change give a single heal.
    if (!curve || curve->GetLevelIncrease(previousExperience, newExperience) <= 0) return;
    GameManager* manager = GameManager::Instance();
    Character* player = manager ? manager->Player() : nullptr;
    ::Health* health = player ? player->Health() : nullptr;
    if (!health || health->Dead()) return;
    switch (_restoreMethod) {
        case restoreMethod::Full:
            health->Heal(health->MaxHealth());
            break;
        case restoreMethod::Percent:
            // With 200 maximum health and an amount of 0.25 this heals 50.
            health->Heal(health->MaxHealth() * _amount);
            break;
        case restoreMethod::Fixed:
            health->Heal(_amount);
            break;
    }
}

void LevelUpRestore::Fields(engine::Binder& b) {
    Skill::Fields(b);
    b("_restoreMethod", _restoreMethod);
    b("_amount", _amount);
    // The range serves Percent and Fixed alike, so a Percent amount above 1 passes.
    b.RequireRange("_amount", _amount, 0.0f, 1e6f);
}
