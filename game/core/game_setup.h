/*
 * Keeps the game's tuning values in private members, grouped into nested settings classes, and
 * exposes them through const accessors. Values come in through the Fields methods, where a binder
 * is given the members under fixed keys and goes on into the nested classes. Strings, lists and
 * nested settings are returned as references into this object, so such a reference is good only
 * while the GameSetup lives. The animation names and EnumNames stand apart: they are constants in
 * code that Fields does not bind.
 */
#pragma once
// GameSetup: the one data asset with every global tuning value of the game (content/setup.json).
// Loaded once and never changed at run time.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/core/audio_data.h"
#include "game/core/single_layer.h"
#include "game/fight/damage_types.h"
#include "game/fight/team_settings.h"

namespace engine {
// Declarations are enough here because the header only mentions these types inside AssetRef. Code
// that works with the asset itself has to include the type's own header.
class Template;
class AudioClip;
}  // namespace engine
class LevelProgress;
class GameDatabase;

class GameSetup {
public:
    // The numbers double as positions in the array returned by EnumNames at the end of this
    // header. A new shape needs the next number here and its name at the same position there.
    enum class physicCastType { Sphere = 0, Box = 1 };

    // Clip names the character animation layer registers its general animations under.
    struct AnimationSettings {
        // Being static constexpr, these names can be used without a GameSetup instance and cannot
        // be altered from the content file.
        static constexpr const char* Attack1 = "Attack1";
        static constexpr const char* Attack2 = "Attack2";
        static constexpr const char* Attack3 = "Attack3";
        static constexpr const char* Idle = "Idle";
        static constexpr const char* Walk = "Walk";
        static constexpr const char* Hurt = "Hurt";
        static constexpr const char* Shield = "Shield";
        static constexpr const char* Knockback = "Knockback";
        // The constant and its text differ in case: KnockUp stands for "Knockup". Code that
        // compares or looks up clip names must use the text, which is why going through the
        // constant is the surer way.
        static constexpr const char* KnockUp = "Knockup";
        static constexpr const char* Juggle = "Juggle";
        static constexpr const char* Fall = "Fall";
        static constexpr const char* Down = "Down";
        static constexpr const char* Standing = "Standing";
        static constexpr const char* Pickup = "Pickup";
    };

    // Values for on-screen elements and messages. The initializers below are what a
    // default-constructed object holds before Fields binds it; the strings and asset references
    // have no preset and start out empty.
    class UISettings {
    public:
        const engine::AssetRef<engine::Template>& HealthbarPrefab() const { return _healthbarPrefab; }
        float HealthbarFadeDelay() const { return _healthbarFadeDelay; }
        float FlashDamageOpacity() const { return _flashDamageOpacity; }
        float FlashDamageFadeSpeed() const { return _flashDamageFadeSpeed; }
        const engine::AssetRef<engine::Template>& PickableComparerUi() const { return _pickableComparerUi; }
        float FloatingExperienceFadeDelay() const { return _floatingExperienceFadeDelay; }
        float FloatingExperineceFadeSpeed() const { return _floatingExperineceFadeSpeed; }
        float FloatingExperienceTextSpeed() const { return _floatingExperienceTextSpeed; }
        float FloatingLevelUpFadeDelay() const { return _floatingLevelUpFadeDelay; }
        float FloatingLevelUpFadeSpeed() const { return _floatingLevelUpFadeSpeed; }
        const std::string& GoHomeMessageConfirmation() const { return _goHomeMessageConfirmation; }
        const std::string& NotEnoughGoldMessage() const { return _notEnoughGoldMessage; }
        int UnlockableSkills() const { return _unlockableSkills; }
        const std::string& AdsIcon() const { return _adsIcon; }

        // Binds every member of this class and then requires the flash opacity to lie between 0
        // and 1.
        void Fields(engine::Binder& b);

    private:
        engine::AssetRef<engine::Template> _healthbarPrefab;
        float _healthbarFadeDelay = 1.0f;
        // Must stay within 0 to 1, which Fields enforces through RequireRange; the default of 0.5
        // lies in the middle.
        float _flashDamageOpacity = 0.5f;
        float _flashDamageFadeSpeed = 1.0f;
        engine::AssetRef<engine::Template> _pickableComparerUi;
        float _floatingExperienceFadeDelay = 5.0f;
        float _floatingExperineceFadeSpeed = 0.5f;
        float _floatingExperienceTextSpeed = 1.0f;
        float _floatingLevelUpFadeDelay = 5.0f;
        float _floatingLevelUpFadeSpeed = 1.0f;
        std::string _goHomeMessageConfirmation;
        std::string _notEnoughGoldMessage;
        int _unlockableSkills = 4;
        std::string _adsIcon;  // sprite name
    };

    // Values for items lying in the world. GameSetup owns one instance and hands it out through
    // PickableSetting().
    class PickableSettings {
    public:
        const engine::AssetRef<engine::Template>& PickableUI() const { return _pickableUI; }
        float FloatTop() const { return _floatTop; }
        float FloatBottom() const { return _floatBottom; }
        float FloatSpeed() const { return _floatSpeed; }
        float Bounciness() const { return _bounciness; }
        int MaxBounces() const { return _maxBounces; }
        float ForcesDrag() const { return _forcesDrag; }

        // Only _forcesDrag has a range requirement, 0 to 1; the other members are bound without a
        // check here.
        void Fields(engine::Binder& b);

    private:
        engine::AssetRef<engine::Template> _pickableUI;
        float _floatTop = 1.0f;
        float _floatBottom = 0.0f;
        float _floatSpeed = 1.0f;
        float _bounciness = 0.5f;
        int _maxBounces = 1;
        float _forcesDrag = 0.5f;
    };

    // One entry of the equipment level list. An entry carries no id of its own: its position in
    // the list is the id that GetEquipmentLevel takes, so reordering the content changes which
    // level an existing id means.
    class EquipmentLevel {
    public:
        const std::string& Name() const { return _name; }
        const glm::vec4& UiColor() const { return _uiColor; }
        const engine::AssetRef<engine::Template>& PickableParticles() const { return _pickableParticles; }

        void Fields(engine::Binder& b) {
            b("_name", _name);
            b("_uiColor", _uiColor);
            b("_pickableParticles", _pickableParticles);
        }

    private:
        std::string _name;
        // Four ones give white at full alpha, so a level without a colour of its own leaves a
        // tinted image unchanged.
        glm::vec4 _uiColor{1.0f, 1.0f, 1.0f, 1.0f};
        engine::AssetRef<engine::Template> _pickableParticles;
    };

    // Wraps the list in a class of its own, which adds a step to the data path:
    // _equipmentLevelSettings, then _levels, then the fields of an entry.
    class EquipmentLevelSettings {
    public:
        const std::vector<EquipmentLevel>& Levels() const { return _levels; }
        void Fields(engine::Binder& b) { b("_levels", _levels); }

    private:
        std::vector<EquipmentLevel> _levels;
    };

    // Music is held as references to single clips, while the sound effects are AudioData values
    // stored directly in this object. The accessors return both kinds by reference, without
    // copying.
    class AudioSetting {
    public:
        const std::string& AudioMixer() const { return _audioMixer; }
        const AudioData& FootSteps() const { return _footSteps; }
        const engine::AssetRef<engine::AudioClip>& NormalMusic() const { return _normalMusic; }
        const engine::AssetRef<engine::AudioClip>& BossMusic() const { return _bossMusic; }
        const AudioData& SuccessUnlockSkillAudio() const { return _successUnlockSkillAudio; }
        const AudioData& ErrorUnlockSkillAudio() const { return _errorUnlockSkillAudio; }
        const AudioData& RerollSkillsAudio() const { return _rerollSkillsAudio; }
        const AudioData& EquipSkillAudio() const { return _equipSkillAudio; }
        const AudioData& CannotEquipSkillAudio() const { return _cannotEquipSkillAudio; }
        const AudioData& UnequipSkillAudio() const { return _unequipSkillAudio; }
        const AudioData& LevelUpAudio() const { return _levelUpAudio; }
        const AudioData& PurchaseAudio() const { return _purchaseAudio; }

        void Fields(engine::Binder& b);

    private:
        std::string _audioMixer = "Main";  // the mixer whose "Sfx" and "Music" volumes settings drive
        AudioData _footSteps;
        engine::AssetRef<engine::AudioClip> _normalMusic;
        engine::AssetRef<engine::AudioClip> _bossMusic;
        AudioData _successUnlockSkillAudio;
        AudioData _errorUnlockSkillAudio;
        AudioData _rerollSkillsAudio;
        AudioData _equipSkillAudio;
        AudioData _cannotEquipSkillAudio;
        AudioData _unequipSkillAudio;
        AudioData _levelUpAudio;
        AudioData _purchaseAudio;
    };

    // ---- lookups (the index must be valid) ----
    const Tolvern::FightSystem::DamageTypes& GetDamageType(int id) const { return _damageTypes[id]; }
    // The vector's operator[] does no bounds check. With 4 death types only 0 to 3 may be passed;
    // a negative id turns into a huge unsigned index.
    const Tolvern::FightSystem::DeathTypes& GetDeathType(int id) const { return _deathTypes[id]; }
    const Tolvern::FightSystem::TeamSettings& GetTeam(int id) const { return _teams[id]; }
    // Goes through the wrapper's Levels() to reach the list; the id is the entry's position there,
    // counted from 0.
    const EquipmentLevel& GetEquipmentLevel(int id) const { return _equipmentLevelSettings.Levels()[id]; }
    // A uniformly random index in [0, number of death types).
    int GetRandomDeathIndex() const;
    // Combines GetRandomDeathIndex with a list access, so it has the same precondition: at least
    // one death type. Each call draws anew, so a caller that needs the same entry twice should
    // keep the index or the reference.
    const Tolvern::FightSystem::DeathTypes& GetRandomDeathType() const;

    // ---- read-only properties ----
    float LevelUpFreezeTime() const { return _levelUpFreezeTime; }
    const std::string& HomeScene() const { return _homeScene; }
    int PlayerStartingGold() const { return _playerStartingGold; }
    float GravityMultiplier() const { return _gravityMultiplier; }
    float MaximumGravity() const { return _maximumGravity; }
    float GlobalDrag() const { return _globalDrag; }
    float BlobShadowOffset() const { return _blobShadowOffset; }
    // Returns the asset reference, not the asset, so the caller resolves it. The same goes for
    // ShieldBreak() and Database().
    const engine::AssetRef<LevelProgress>& PlayerLevelProgress() const { return _playerLevelProgress; }
    const engine::AssetRef<engine::Template>& ShieldBreak() const { return _shieldBreak; }
    const std::vector<Tolvern::FightSystem::DamageTypes>& DamageTypes() const { return _damageTypes; }
    const std::vector<Tolvern::FightSystem::DeathTypes>& DeathTypes() const { return _deathTypes; }
    float InputLeniency() const { return _inputLeniency; }
    physicCastType AutoTargetShape() const { return _autoTargetShape; }
    float AutoTargetRadius() const { return _autoTargetRadius; }
    const glm::vec3& AutoTargetBoxSize() const { return _autoTargetBoxSize; }
    const glm::vec3& AutoTargetOffset() const { return _autoTargetOffset; }
    float InteractableInteractiongRange() const { return _interactableInteractiongRange; }
    const SingleLayer& InteractableLayer() const { return _interactableLayer; }
    std::uint32_t TerrainLayer() const { return _terrainLayer; }
    const SingleLayer& DefaultTerrainLayer() const { return _defaultTerrainLayer; }
    std::uint32_t ObstacleLayer() const { return _obstacleLayer; }
    const SingleLayer& DefaultObstacleLayer() const { return _defaultObstacleLayer; }
    std::uint32_t ProjectilesObstacle() const { return _projectilesObstacle; }
    std::uint32_t ProjectilesGroundObstacle() const { return _projectilesGroundObstacle; }
    const Tolvern::FightSystem::TeamSettingsReference& PlayerTeam() const { return _playerTeam; }
    const std::vector<Tolvern::FightSystem::TeamSettings>& Teams() const { return _teams; }
    const UISettings& UiSettings() const { return _uiSettings; }
    // The nested class already has the plural name, and a method called PickableSettings would
    // hide it inside GameSetup. EquipmentLevelSetting() follows the same pattern, and
    // AudioSettings() the reverse one, since its class is singular.
    const PickableSettings& PickableSetting() const { return _pickableSettings; }
    const EquipmentLevelSettings& EquipmentLevelSetting() const { return _equipmentLevelSettings; }
    int SkillsPerRow() const { return _skillsPerRow; }
    int SkillPointsByLevelUp() const { return _skillPointsByLevelUp; }
    const AudioSetting& AudioSettings() const { return _audioSettings; }
    const engine::AssetRef<GameDatabase>& Database() const { return _database; }

    // The key list for the whole asset. A new member needs a binding there as well, or it keeps
    // its initializer whatever the content says.
    void Fields(engine::Binder& b);

private:
    float _levelUpFreezeTime = 1.0f;
    std::string _homeScene;
    int _playerStartingGold = 0;
    // The zero default does not satisfy Fields, which wants a value above 0 when reading, so the
    // content has to supply this one.
    float _gravityMultiplier = 0.0f;
    // Expected to be negative once loaded, so code comparing fall speeds must mind the sign: -30
    // is a faster fall than -20, yet the smaller number.
    float _maximumGravity = 0.0f;
    float _globalDrag = 1.0f;
    float _blobShadowOffset = 0.05f;
    engine::AssetRef<LevelProgress> _playerLevelProgress;
    engine::AssetRef<engine::Template> _shieldBreak;
    std::vector<Tolvern::FightSystem::DamageTypes> _damageTypes;
    std::vector<Tolvern::FightSystem::DeathTypes> _deathTypes;
    // Kept between 0 and 1 by Fields; the default sits on the lower bound, which is allowed.
    float _inputLeniency = 0.0f;
    // Radius and box size are both stored and bound whichever shape is chosen, so switching the
    // shape in the content does not discard the other measure.
    physicCastType _autoTargetShape = physicCastType::Sphere;
    float _autoTargetRadius = 0.0f;
    glm::vec3 _autoTargetBoxSize{0.0f};
    glm::vec3 _autoTargetOffset{0.0f};
    float _interactableInteractiongRange = 1.0f;
    SingleLayer _interactableLayer;
    std::uint32_t _terrainLayer = 0;
    SingleLayer _defaultTerrainLayer;
    std::uint32_t _obstacleLayer = 0;
    SingleLayer _defaultObstacleLayer;
    std::uint32_t _projectilesObstacle = 0;
    std::uint32_t _projectilesGroundObstacle = 0;
    // Stores an index into _teams rather than a team, so the two belong together: removing or
    // reordering teams can make the index point at another entry. Fields reports an index outside
    // the list, but cannot tell when a valid one means a different team.
    Tolvern::FightSystem::TeamSettingsReference _playerTeam;
    std::vector<Tolvern::FightSystem::TeamSettings> _teams;
    UISettings _uiSettings;
    PickableSettings _pickableSettings;
    EquipmentLevelSettings _equipmentLevelSettings;
    int _skillsPerRow = 3;
    int _skillPointsByLevelUp = 1;
    AudioSetting _audioSettings;
    engine::AssetRef<GameDatabase> _database;
};

// The unnamed pointer parameter carries no value; its type alone selects this overload for
// physicCastType. The returned span is a view, which stays valid after the call because the array
// it refers to is static.
inline std::span<const char* const> EnumNames(GameSetup::physicCastType*) {
    // Order matters: position 0 must name Sphere and position 1 Box, matching the enumerator
    // values.
    static constexpr const char* names[] = {"Sphere", "Box"};
    return names;
}
