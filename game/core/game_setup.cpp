/*
 * Defines how a GameSetup is filled and checked, plus the lookups that are not inline in the
 * header. The Fields method of a settings class pairs content keys with private members, and
 * GameSetup::Fields passes its nested settings objects to the same binder. Range and consistency
 * checks come after the bindings, because they inspect the members those calls have filled. The
 * lookups index straight into the team and death type lists, so they rely on the content meeting
 * those checks.
 */
#include "game/core/game_setup.h"

#include "engine/core/random.h"

namespace Tolvern::FightSystem {

// GameSetup holds a TeamSettingsReference by value, so that class must be complete before
// GameSetup is. This body calls into GameSetup and therefore has to come after both definitions.
// The index is used as it is; Fields below tests only the one stored in _playerTeam.
const TeamSettings& TeamSettingsReference::Team(const GameSetup& setup) const {
    return setup.GetTeam(_index);
}

}  // namespace Tolvern::FightSystem

int GameSetup::GetRandomDeathIndex() const {
    // The upper bound is exclusive: with 3 death types the result is 0, 1 or 2. The list must not
    // be empty, since no index would then be valid.
    return engine::Random::Range(0, static_cast<int>(_deathTypes.size()));
}

const Tolvern::FightSystem::DeathTypes& GameSetup::GetRandomDeathType() const {
    // Returns a reference into _deathTypes, not a copy, so it must not outlive this GameSetup.
    return _deathTypes[GetRandomDeathIndex()];
}

void GameSetup::UISettings::Fields(engine::Binder& b) {
    b("_healthbarPrefab", _healthbarPrefab);
    b("_healthbarFadeDelay", _healthbarFadeDelay);
    b("_flashDamageOpacity", _flashDamageOpacity);
    b("_flashDamageFadeSpeed", _flashDamageFadeSpeed);
    b("_pickableComparerUi", _pickableComparerUi);
    b("_floatingExperienceFadeDelay", _floatingExperienceFadeDelay);
    // The quoted string is the key handed to the binder, so a change of spelling here has to be
    // made in the content as well.
    b("_floatingExperineceFadeSpeed", _floatingExperineceFadeSpeed);
    b("_floatingExperienceTextSpeed", _floatingExperienceTextSpeed);
    b("_floatingLevelUpFadeDelay", _floatingLevelUpFadeDelay);
    b("_floatingLevelUpFadeSpeed", _floatingLevelUpFadeSpeed);
    b("_goHomeMessageConfirmation", _goHomeMessageConfirmation);
    b("_notEnoughGoldMessage", _notEnoughGoldMessage);
    b("_unlockableSkills", _unlockableSkills);
    b("_adsIcon", _adsIcon);
    b.RequireRange("_flashDamageOpacity", _flashDamageOpacity, 0.0f, 1.0f);
}

void GameSetup::PickableSettings::Fields(engine::Binder& b) {
    b("_pickableUI", _pickableUI);
    b("_floatTop", _floatTop);
    b("_floatBottom", _floatBottom);
    b("_floatSpeed", _floatSpeed);
    b("_bounciness", _bounciness);
    b("_maxBounces", _maxBounces);
    b("_forcesDrag", _forcesDrag);
    b.RequireRange("_forcesDrag", _forcesDrag, 0.0f, 1.0f);
}

void GameSetup::AudioSetting::Fields(engine::Binder& b) {
    b("_audioMixer", _audioMixer);
    b("_footSteps", _footSteps);
    b("_normalMusic", _normalMusic);
    b("_bossMusic", _bossMusic);
    b("_successUnlockSkillAudio", _successUnlockSkillAudio);
    b("_errorUnlockSkillAudio", _errorUnlockSkillAudio);
    b("_rerollSkillsAudio", _rerollSkillsAudio);
    b("_equipSkillAudio", _equipSkillAudio);
    b("_cannotEquipSkillAudio", _cannotEquipSkillAudio);
    b("_unequipSkillAudio", _unequipSkillAudio);
    b("_levelUpAudio", _levelUpAudio);
    b("_purchaseAudio", _purchaseAudio);
}

void GameSetup::Fields(engine::Binder& b) {
    b("_levelUpFreezeTime", _levelUpFreezeTime);
    b("_homeScene", _homeScene);
    b("_playerStartingGold", _playerStartingGold);
    b("_gravityMultiplier", _gravityMultiplier);
    b("_maximumGravity", _maximumGravity);
    b("_globalDrag", _globalDrag);
    b("_blobShadowOffset", _blobShadowOffset);
    b("_playerLevelProgress", _playerLevelProgress);
    b("_shieldBreak", _shieldBreak);
    b("_damageTypes", _damageTypes);
    b("_deathTypes", _deathTypes);
    b("_inputLeniency", _inputLeniency);
    b("_autoTargetShape", _autoTargetShape);
    b("_autoTargetRadius", _autoTargetRadius);
    b("_autoTargetBoxSize", _autoTargetBoxSize);
    b("_autoTargetOffset", _autoTargetOffset);
    b("_interactableInteractiongRange", _interactableInteractiongRange);
    b("_interactableLayer", _interactableLayer);
    b("_terrainLayer", _terrainLayer);
    b("_defaultTerrainLayer", _defaultTerrainLayer);
    b("_obstacleLayer", _obstacleLayer);
    b("_defaultObstacleLayer", _defaultObstacleLayer);
    b("_projectilesObstacle", _projectilesObstacle);
    b("_projectilesGroundObstacle", _projectilesGroundObstacle);
    b("_playerTeam", _playerTeam);
    b("_teams", _teams);
    b("_uiSettings", _uiSettings);
    b("_pickableSettings", _pickableSettings);
    b("_equipmentLevelSettings", _equipmentLevelSettings);
    b("_skillsPerRow", _skillsPerRow);
    b("_skillPointsByLevelUp", _skillPointsByLevelUp);
    b("_audioSettings", _audioSettings);
    b("_database", _database);

    // Values that make characters float or never fall are content mistakes worth catching early.
    b.RequireRange("_inputLeniency", _inputLeniency, 0.0f, 1.0f);
    // These rules are tested only while values are being read in, and after all the bindings
    // above, since the team check needs both _playerTeam and _teams.
    if (b.Reading()) {
        if (_gravityMultiplier <= 0.0f) b.Problem("_gravityMultiplier", "must be greater than 0");
        // Zero counts as a problem too: -20 passes, 0 and 20 are reported.
        if (_maximumGravity >= 0.0f) b.Problem("_maximumGravity", "must be negative (a terminal fall speed)");
        // An empty list is reported once, and the else keeps the index check from adding a second
        // message about the same cause. With 2 teams, indexes 0 and 1 pass while -1 and 2 are
        // reported.
        if (_teams.empty()) b.Problem("_teams", "at least one team is needed");
        else if (_playerTeam.Index() < 0 || _playerTeam.Index() >= static_cast<int>(_teams.size()))
            b.Problem("_playerTeam", "index is not a team");
        // GetRandomDeathType needs at least one entry to pick from.
        if (_deathTypes.empty()) b.Problem("_deathTypes", "at least one death type is needed");
    }
}
