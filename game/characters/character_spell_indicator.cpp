// CharacterSpellIndicator: the one spell indicator a character's running move shows.
#include "game/characters/character_spell_indicator.h"

#include "engine/assets/template.h"
#include "engine/core/transform.h"
#include "game/core/effects/effects_service.h"
#include "game/core/effects/spell_indicator.h"
#include "game/core/game_manager.h"

CharacterSpellIndicator::CharacterSpellIndicator() = default;
CharacterSpellIndicator::~CharacterSpellIndicator() = default;

engine::Transform* CharacterSpellIndicator::Spawn(const engine::Template& indicator,
                                                  const glm::vec3& position, const glm::quat& facing) {
    _instance.Reset();
    _view.Reset();
    EffectsService* effects = EffectsService::Instance();
    if (!effects) return nullptr;
    _templateRotation = engine::Template::PoseSource(indicator.Root()).rotation;
    SpellIndicator* view = effects->SpawnSplat(&indicator, position, facing * _templateRotation);
    if (!view) return nullptr;
    // The pooled instance is the indicator's topmost ancestor that the pools handed out.
    engine::Transform* instance = view->transform();
    if (const GameManager* manager = GameManager::Instance())
        for (engine::Transform* up = instance; up; up = up->Parent())
            if (manager->IsSpawned(up)) {
                instance = up;
                break;
            }
    view->Hide();
    _instance = instance;
    _view = view;
    return instance;
}

void CharacterSpellIndicator::Update(engine::Transform& indicator, bool shown, float progress,
                                     const glm::vec3& position, const glm::quat& facing) {
    // Only the instance this character spawned and still holds (never a pooled object reused since).
    if (_instance.Get() != &indicator) return;
    SpellIndicator* view = _view.Get();
    if (!view) return;
    if (!shown) {
        view->Hide();
        return;
    }
    // A lane or cone shows where the attack goes: it turns with the caster (a round one looks the same).
    indicator.SetPosition(position);
    indicator.SetRotation(facing * _templateRotation);
    view->SetProgress(progress);
    view->Show();
}

void CharacterSpellIndicator::Despawn(engine::Transform& indicator) {
    if (_instance.Get() != &indicator) return;
    _instance.Reset();
    _view.Reset();
    if (GameManager* manager = GameManager::Instance()) manager->Despaw(&indicator);
}
